#pragma once

#include "base/core/Database.h"

#include <QDateTime>

// Writes to one reservation row. An id that matches no row changes nothing.
namespace ReservationStore
{

void writeTimes(const Database& db, qint64 reservationId, const QDateTime& start,
                const QDateTime& end);

} // namespace ReservationStore
