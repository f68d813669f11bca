/*
 * Reads and writes the stay of one reservation. clashesOfMove asks Availability what a new stay
 * would clash with on the tables the reservation holds. writeTimesReleasing drops the chosen
 * assignments and writes the times in one transaction.
 */
#include "reservations/core/ReservationStore.h"

#include "data/core/Values.h"

namespace ReservationStore
{

void writeTimes(const Database& db, qint64 reservationId, const QDateTime& start,
                const QDateTime& end)
{
    db.execute(QStringLiteral("UPDATE reservation SET reservationdate = ?, reservationtodate = ? "
                              "WHERE id = ?"),
               {toDbDateTime(start), toDbDateTime(end), reservationId});
}

QVector<Availability::Clash> clashesOfMove(const Database& db, qint64 reservationId,
                                           const QDateTime& start, const QDateTime& end)
{
    return Availability::clashesOfHeldTables(db, reservationId, {start, end});
}

void writeTimesReleasing(const Database& db, qint64 reservationId, const QDateTime& start,
                         const QDateTime& end, const QVector<qint64>& tableIds)
{
    // The tables are released before writeTimes, because the book refuses a stay that double-books
    // a held table. Releasing first lets the write pass for those tables.
    db.transaction([&] {
        for (const qint64 table : tableIds)
            db.execute(QStringLiteral(
                           "DELETE FROM ReservationTable WHERE ReservationID = ? AND TableID = ?"),
                       {reservationId, table});
        writeTimes(db, reservationId, start, end);
    });
}

std::optional<StoredStay> readStay(const Database& db, qint64 reservationId)
{
    QSqlQuery q = db.query(QStringLiteral("SELECT ReservationDate, ReservationToDate FROM "
                                          "Reservation WHERE ID = ?"),
                           {reservationId});
    // A missing row gives nullopt, not a stay of invalid times.
    if (!q.next())
        return std::nullopt;
    return StoredStay{fromDbDateTime(q.value(0)), fromDbDateTime(q.value(1))};
}

} // namespace ReservationStore
