#include "reservations/core/ReservationSearch.h"

#include "base/core/MealPeriods.h"
#include "data/core/Values.h"

QVector<FoundReservation> findReservations(const Database& db, const QDate& from, const QDate& to)
{
    QVector<FoundReservation> rows;
    if (!from.isValid() || !to.isValid() || from > to)
        return rows;
    // Up to, not including, the midnight after the last day.
    QSqlQuery q = db.query(
        QStringLiteral("SELECT reservation.id, reservationdate, reservationtodate, salutation, "
                       "firstname, lastname FROM customer, reservation "
                       "WHERE reservation.customerid = customer.id "
                       "AND reservationdate >= ? AND reservationdate < ? ORDER BY reservation.id"),
        {toDbDateTime(MealPeriods::wallClock(from, QTime(0, 0))),
         toDbDateTime(MealPeriods::wallClock(to.addDays(1), QTime(0, 0)))});
    while (q.next()) {
        rows.push_back({q.value(0).toLongLong(), fromDbDateTime(q.value(1)),
                        fromDbDateTime(q.value(2)), NullToText(q.value(3)), NullToText(q.value(4)),
                        NullToText(q.value(5))});
    }
    return rows;
}
