#include "availability/core/TableAvailability.h"

#include "base/core/MealPeriods.h"
#include "data/core/Values.h"

namespace Availability
{

Stay proposedStay(const QDate& date, const QTime& slot, int minutes)
{
    return {MealPeriods::stayStart(date, slot), MealPeriods::stayEnd(date, slot, minutes)};
}

QString conflictCondition(qint64 reservationId, qint64 venueId, const Stay& stay,
                          QVariantList& binds)
{
    const QString s = toDbDateTime(stay.start);
    const QString e = toDbDateTime(stay.end);
    // The first two lines only narrow the search to the start index: a reservation that
    // overlaps the stay starts no earlier than the stay's start less the longest stay in the
    // book, and no later than its end plus the most an end lies before its start (both read
    // from an indexed expression). The clauses after them are the rule itself, every bound
    // inclusive.
    binds << s << e << reservationId << venueId << s << s << e << e << s << e;
    return QStringLiteral(
        "r.ReservationDate BETWEEN datetime(julianday(?) - max(0, ifnull((SELECT "
        "max(julianday(ReservationToDate) - julianday(ReservationDate)) FROM Reservation), 0)) "
        "- 0.0001) AND datetime(julianday(?) + max(0, -ifnull((SELECT "
        "min(julianday(ReservationToDate) - julianday(ReservationDate)) FROM Reservation), 0)) "
        "+ 0.0001) "
        "AND r.ID <> ? AND r.VenueID = ? "
        "AND r.ReservationStatusID <> 5 AND r.ReservationStatusID <> 6 "
        "AND ((? >= r.ReservationDate AND ? <= r.ReservationToDate) "
        "OR (? >= r.ReservationDate AND ? <= r.ReservationToDate) "
        "OR (r.ReservationDate >= ? AND r.ReservationToDate <= ?))");
}

bool IsTableAvailable(const Database& db, qint64 reservationId, qint64 tableId, const Stay& stay,
                      qint64 venueId, QString* result)
{
    // "+" keeps the planner on the start index: a slot's few reservations are fewer than a
    // table's whole history.
    QVariantList binds{tableId};
    const QString condition = conflictCondition(reservationId, venueId, stay, binds);
    const QVariant hit =
        db.scalar(QStringLiteral("SELECT r.ID FROM Reservation r JOIN ReservationTable rt "
                                 "ON rt.ReservationID = r.ID WHERE +rt.TableID = ? AND ") +
                      condition + QStringLiteral(" LIMIT 1"),
                  binds);
    const bool free = !hit.isValid();
    if (result)
        *result = free ? Available : Booked;
    return free;
}

QSet<qint64> bookedTables(const Database& db, qint64 reservationId, qint64 venueId,
                          const Stay& stay)
{
    QVariantList binds;
    const QString condition = conflictCondition(reservationId, venueId, stay, binds);
    QSqlQuery q = db.query(QStringLiteral("SELECT DISTINCT rt.TableID FROM Reservation r JOIN "
                                          "ReservationTable rt ON rt.ReservationID = r.ID WHERE ") +
                               condition,
                           binds);
    QSet<qint64> booked;
    while (q.next())
        booked.insert(q.value(0).toLongLong());
    return booked;
}

} // namespace Availability
