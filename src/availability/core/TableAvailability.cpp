#include "availability/core/TableAvailability.h"

#include "base/core/MealPeriods.h"
#include "base/core/Schema.h"
#include "data/core/Values.h"

namespace Availability
{

Stay proposedStay(const QDate& date, const QTime& slot, int minutes)
{
    return {MealPeriods::stayStart(date, slot), MealPeriods::stayEnd(date, slot, minutes)};
}

QString conflictCondition(qint64 reservationId, const Stay& stay, QVariantList& binds)
{
    const QString s = toDbDateTime(stay.start);
    const QString e = toDbDateTime(stay.end);
    // The first two lines only narrow the search to the start index: a reservation that
    // overlaps the stay starts no earlier than the stay's start less the longest stay in the
    // book, and no later than its end plus the most an end lies before its start (both read
    // from an indexed expression). The clauses after them are the rule itself, every bound
    // inclusive. A table stands in one venue, so any reservation holding it counts, whatever
    // venue it names.
    binds << s << e << reservationId << s << s << e << e << s << e;
    return QStringLiteral(
        "r.ReservationDate BETWEEN datetime(julianday(?) - max(0, ifnull((SELECT "
        "max(julianday(ReservationToDate) - julianday(ReservationDate)) FROM Reservation), 0)) "
        "- 0.0001) AND datetime(julianday(?) + max(0, -ifnull((SELECT "
        "min(julianday(ReservationToDate) - julianday(ReservationDate)) FROM Reservation), 0)) "
        "+ 0.0001) "
        "AND r.ID <> ? "
        "AND r.ReservationStatusID <> 5 AND r.ReservationStatusID <> 6 "
        "AND ((? >= r.ReservationDate AND ? <= r.ReservationToDate) "
        "OR (? >= r.ReservationDate AND ? <= r.ReservationToDate) "
        "OR (r.ReservationDate >= ? AND r.ReservationToDate <= ?))");
}

bool IsTableAvailable(const Database& db, qint64 reservationId, qint64 tableId, const Stay& stay,
                      qint64 /*venueId*/, QString* result)
{
    // "+" keeps the planner on the start index: a slot's few reservations are fewer than a
    // table's whole history.
    QVariantList binds{tableId};
    const QString condition = conflictCondition(reservationId, stay, binds);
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

QSet<qint64> bookedTables(const Database& db, qint64 reservationId, const Stay& stay)
{
    QVariantList binds;
    const QString condition = conflictCondition(reservationId, stay, binds);
    QSqlQuery q = db.query(QStringLiteral("SELECT DISTINCT rt.TableID FROM Reservation r JOIN "
                                          "ReservationTable rt ON rt.ReservationID = r.ID WHERE ") +
                               condition,
                           binds);
    QSet<qint64> booked;
    while (q.next())
        booked.insert(q.value(0).toLongLong());
    return booked;
}

QVector<Clash> clashesOfHeldTables(const Database& db, qint64 reservationId, const Stay& stay)
{
    QVariantList binds{reservationId};
    const QString condition = conflictCondition(reservationId, stay, binds);
    QSqlQuery q = db.query(
        QStringLiteral("SELECT t.ID, t.Name, r.ID, c.Salutation, c.FirstName, c.LastName, "
                       "c.BusinessName, r.ReservationDate, r.ReservationToDate FROM Reservation r "
                       "JOIN ReservationTable rt ON rt.ReservationID = r.ID JOIN [table] t ON "
                       "t.ID = rt.TableID LEFT JOIN Customer c ON c.ID = r.CustomerID WHERE "
                       "rt.TableID IN (SELECT TableID FROM ReservationTable WHERE ReservationID "
                       "= ?) AND ") +
            condition + QStringLiteral(" ORDER BY t.Name, t.ID, r.ReservationDate, r.ID"),
        binds);
    QVector<Clash> clashes;
    while (q.next()) {
        Clash c;
        c.tableId = q.value(0).toLongLong();
        c.tableName = NullToText(q.value(1));
        c.reservationId = q.value(2).toLongLong();
        const QString name =
            QStringList{NullToText(q.value(3)), NullToText(q.value(4)), NullToText(q.value(5))}
                .join(QLatin1Char(' '))
                .simplified();
        c.guest = !name.isEmpty() ? name : NullToText(q.value(6)).trimmed();
        c.start = fromDbDateTime(q.value(7));
        c.end = fromDbDateTime(q.value(8));
        clashes.push_back(c);
    }
    return clashes;
}

QString clashMessage(const Clash& clash, const QLocale& locale)
{
    const QString guest =
        clash.guest.isEmpty() ? QStringLiteral("another reservation") : clash.guest;
    return QStringLiteral("Table %1 is already booked for %2 from %3 to %4.")
        .arg(clash.tableName, guest, MealPeriods::slotText(clash.start.time(), locale),
             MealPeriods::slotText(clash.end.time(), locale));
}

bool isDoubleBookingRefusal(const DbError& error)
{
    return error.description().contains(DoubleBookingRefusal);
}

} // namespace Availability
