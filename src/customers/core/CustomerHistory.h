#pragma once

#include "base/core/Database.h"

#include <QLocale>
#include <QStringList>
#include <QVector>

// One customer's reservations, as the history dialog lists and exports them.
namespace CustomerHistory
{

// "Booking history for First Last.", or "Booking history for ..." when the customer is gone.
QString title(const Database& db, qint64 customerId);

struct Entry {
    qint64 reservationId = 0;
    // Table(s), arrival, departure, status.
    QStringList cells;
};
// The customer's reservations, of every status, oldest first, read a window at a time: each
// window starts after the last reservation read (a seek in the customer's index of start
// times), so its cost does not grow with the reservations before it.
class Reader
{
public:
    Reader(const Database& db, qint64 customerId, QLocale locale = QLocale());
    // The next reservations, at most count; fewer once they run out. Two statements: the
    // reservations, then their tables.
    QVector<Entry> next(int count);

private:
    const Database& m_db;
    qint64 m_customerId;
    QLocale m_locale;
    // Start and id of the last reservation read.
    QVariant m_afterStart;
    qint64 m_afterId = 0;
    bool m_done = false;
};

// Every reservation of the customer, window by window.
QVector<Entry> entries(const Database& db, qint64 customerId, const QLocale& locale = QLocale());

// The text listing of the customer's reservations, cancelled ones left out; lines end in
// CR LF.
QString exportText(const Database& db, qint64 customerId, const QLocale& locale = QLocale());

} // namespace CustomerHistory
