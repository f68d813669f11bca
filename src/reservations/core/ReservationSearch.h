#pragma once

#include "base/core/Database.h"

#include <QDateTime>
#include <QVector>

struct FoundReservation {
    qint64 id = 0;
    QDateTime start;
    QDateTime end;
    QString salutation;
    QString firstName;
    QString lastName;
};

// Reservations starting on any day from `from` to `to`, both whole days included, whatever
// their status, in order of start (then of entry), read a window at a time: each window starts
// after the last reservation read (a seek in the index of start times), so its cost does not
// grow with the reservations before it.
class ReservationSearch
{
public:
    ReservationSearch(const Database& db, const QDate& from, const QDate& to);
    // The next reservations, at most count; fewer once they run out. One statement.
    QVector<FoundReservation> next(int count);

private:
    const Database& m_db;
    QString m_from;
    QString m_until;
    // Start and id of the last reservation read.
    QVariant m_afterStart;
    qint64 m_afterId = 0;
    bool m_done = false;
};

// Every reservation of the search, window by window.
QVector<FoundReservation> findReservations(const Database& db, const QDate& from, const QDate& to);
