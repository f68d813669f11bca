/*
 * Moves a reservation through the status codes and sets its end when the party leaves.
 * changeStatus reads the current status and times in one transaction and checks held tables for
 * clashes only when a cancelled or departed reservation turns live. markDeparted sets Departed,
 * then rewrites the end through departureEnd.
 */
#include "reservations/core/ServiceStatus.h"

#include "base/core/MealPeriods.h"
#include "data/core/Values.h"

namespace ServiceStatus
{

namespace
{

QTime toMinute(const QTime& t)
{
    // Seconds and milliseconds are dropped, so all the comparisons below are to the minute.
    return QTime(t.hour(), t.minute());
}

} // namespace

void setStatus(const Database& db, qint64 reservationId, int status)
{
    db.execute(QStringLiteral("UPDATE Reservation SET ReservationStatusID = ? WHERE ID = ?"),
               {status, reservationId});
}

bool isLive(int status)
{
    return status != Cancelled && status != Departed;
}

QVector<Availability::Clash> changeStatus(const Database& db, qint64 reservationId, int status)
{
    QVector<Availability::Clash> clashes;
    db.transaction([&] {
        QSqlQuery q = db.query(QStringLiteral("SELECT ReservationStatusID, ReservationDate, "
                                              "ReservationToDate FROM Reservation WHERE ID = ?"),
                               {reservationId});
        // A missing row skips the clash check. setStatus then matches no row.
        if (q.next() && !isLive(q.value(0).toInt()) && isLive(status))
            clashes = Availability::clashesOfHeldTables(
                db, reservationId, {fromDbDateTime(q.value(1)), fromDbDateTime(q.value(2))});
        // The reading statement is released before the UPDATE that runs in the same transaction.
        q.finish();
        if (clashes.isEmpty())
            setStatus(db, reservationId, status);
    });
    return clashes;
}

QDateTime departureEnd(const QDateTime& start, const QDateTime& plannedEnd, const QTime& leftAt)
{
    const QTime left = toMinute(leftAt);
    // Example: planned end 20:00 and left at 19:40, so the stay ends at its own start.
    if (left < toMinute(plannedEnd.time()))
        return MealPeriods::wallClock(start.date(), toMinute(start.time()));
    const QTime latest(23, 45);
    QTime rounded = latest;
    // Example: left at 21:05 rounds up to 21:15. From 23:45 on, the end stays 23:45. A result of
    // midnight becomes 00:15.
    if (left < latest) {
        rounded = MealPeriods::nextQuarterHour(left);
        if (rounded == QTime(0, 0))
            rounded = QTime(0, 15);
    }
    // A stay that ran past midnight ends on the day after its start, never before the start.
    QDateTime end = MealPeriods::wallClock(start.date(), rounded);
    // Example: start 22:00, planned end 00:30, left at 00:40. That rounds to 00:45 on the start
    // date, which is before the start, so one day is added.
    if (end < start)
        end = end.addDays(1);
    return end;
}

void markDeparted(const Database& db, qint64 reservationId, const QTime& leftAt)
{
    db.transaction([&] {
        // The status is set first. If the row is then missing, the early return leaves an update
        // that matched nothing.
        setStatus(db, reservationId, Departed);
        QSqlQuery q = db.query(QStringLiteral("SELECT ReservationDate, ReservationToDate FROM "
                                              "Reservation WHERE ID = ?"),
                               {reservationId});
        if (!q.next())
            return;
        const QDateTime start = fromDbDateTime(q.value(0));
        const QDateTime end = fromDbDateTime(q.value(1));
        q.finish();
        db.execute(QStringLiteral("UPDATE Reservation SET ReservationToDate = ? WHERE ID = ?"),
                   {toDbDateTime(departureEnd(start, end, leftAt)), reservationId});
    });
}

} // namespace ServiceStatus
