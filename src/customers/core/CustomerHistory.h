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
// Every reservation of the customer, of every status, oldest first.
QVector<Entry> entries(const Database& db, qint64 customerId, const QLocale& locale = QLocale());

// The text listing of the customer's reservations, cancelled ones left out; lines end in
// CR LF.
QString exportText(const Database& db, qint64 customerId, const QLocale& locale = QLocale());

} // namespace CustomerHistory
