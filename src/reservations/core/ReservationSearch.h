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
// their status, in the book's own order.
QVector<FoundReservation> findReservations(const Database& db, const QDate& from, const QDate& to);
