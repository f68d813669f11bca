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

} // namespace ReservationStore
