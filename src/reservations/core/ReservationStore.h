#pragma once

#include "availability/core/TableAvailability.h"
#include "base/core/Database.h"

#include <QDateTime>
#include <QVector>
#include <optional>

// Writes to one reservation row. An id that matches no row changes nothing.
namespace ReservationStore
{

// The book refuses a stay that would book one of the reservation's tables twice.
void writeTimes(const Database& db, qint64 reservationId, const QDateTime& start,
                const QDateTime& end);

// What moving the reservation to the stay would clash with on the tables it holds.
QVector<Availability::Clash> clashesOfMove(const Database& db, qint64 reservationId,
                                           const QDateTime& start, const QDateTime& end);

// Gives up the tables and writes the stay, all or nothing.
void writeTimesReleasing(const Database& db, qint64 reservationId, const QDateTime& start,
                         const QDateTime& end, const QVector<qint64>& tableIds);

struct StoredStay {
    QDateTime start;
    QDateTime end;
};
std::optional<StoredStay> readStay(const Database& db, qint64 reservationId);

} // namespace ReservationStore
