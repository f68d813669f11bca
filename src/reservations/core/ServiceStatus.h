#pragma once

#include "availability/core/TableAvailability.h"
#include "base/core/Database.h"

#include <QDateTime>

// A reservation's way through the service, as the status codes of the book.
namespace ServiceStatus
{

enum Code : int {
    Booked = 2,
    Arrived = 3,
    BeingMade = 4,
    Cancelled = 5,
    Departed = 6,
    Seated = 7,
    AtBar = 8,
};

// Whether a reservation of this status holds its tables.
bool isLive(int status);

// Any status may follow any other; an id that matches no row changes nothing.
void setStatus(const Database& db, qint64 reservationId, int status);

// Sets the status unless it brings a cancelled or departed reservation back onto tables that
// others now hold for its stay: then nothing changes and the clashes are returned.
QVector<Availability::Clash> changeStatus(const Database& db, qint64 reservationId, int status);

// The end a stay gets when the party leaves at `leftAt` (time of day, to the minute): leaving
// before the planned end ends the stay at its start; otherwise the end is the departure
// rounded up to the quarter hour (12:15 AM at the earliest, 11:45 PM at the latest), on the
// reservation's own date, or the day after when that would end the stay before it began.
QDateTime departureEnd(const QDateTime& start, const QDateTime& plannedEnd, const QTime& leftAt);

// Marks the reservation departed and ends its stay as departureEnd says.
void markDeparted(const Database& db, qint64 reservationId, const QTime& leftAt);

} // namespace ServiceStatus
