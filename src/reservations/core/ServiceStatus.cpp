#include "reservations/core/ServiceStatus.h"

#include "base/core/MealPeriods.h"
#include "data/core/Values.h"

namespace ServiceStatus
{

namespace
{

QTime toMinute(const QTime& t)
{
    return QTime(t.hour(), t.minute());
}

} // namespace

void setStatus(const Database& db, qint64 reservationId, int status)
{
    db.execute(QStringLiteral("UPDATE Reservation SET ReservationStatusID = ? WHERE ID = ?"),
               {status, reservationId});
}

QDateTime departureEnd(const QDateTime& start, const QDateTime& plannedEnd, const QTime& leftAt)
{
    const QTime left = toMinute(leftAt);
    if (left < toMinute(plannedEnd.time()))
        return QDateTime(start.date(), toMinute(start.time()));
    const QTime latest(23, 45);
    QTime rounded = latest;
    if (left < latest) {
        rounded = MealPeriods::nextQuarterHour(left);
        if (rounded == QTime(0, 0))
            rounded = QTime(0, 15);
    }
    // A stay that ran past midnight ends on the day after its start, never before the start.
    QDateTime end(start.date(), rounded);
    if (end < start)
        end = end.addDays(1);
    return end;
}

void markDeparted(const Database& db, qint64 reservationId, const QTime& leftAt)
{
    db.transaction([&] {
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

QTime walkInSlot(const QTime& now)
{
    return MealPeriods::nextQuarterHour(now);
}

} // namespace ServiceStatus
