#pragma once

#include "base/core/Database.h"
#include "customers/core/CustomerStore.h"

#include <QDateTime>
#include <QString>
#include <optional>

// A reservation from its first row (status 4, the placeholder guest) to its completion.
namespace NewReservation
{

// Inserts the reservation with every column set: the placeholder customer, 2 covers, no
// occasion, the first meal plan, no price. Returns its id.
qint64 create(const Database& db, qint64 userId, qint64 venueId, const QDateTime& start,
              const QDateTime& end, int status);

// The dine length a table block of the date and period asks for: the last applying block
// with a duration that is one of the dine length choices, else nothing.
std::optional<int> blockDuration(const Database& db, const QDate& date, const QString& period);

// Throws a reservation still being made away, with its table assignments, all or nothing.
void discard(const Database& db, qint64 reservationId);

// Stores the guest on the customer (no customer: -1 changes none), turns a reservation being
// made into a booked one (any other status stays) and writes its final start and end; all
// or nothing. With the details as they were shown, only what differs from them is stored;
// without, every detail is. An invalid start keeps the stored times.
void complete(const Database& db, qint64 reservationId, qint64 customerId,
              const std::optional<CustomerRecord>& shown, const CustomerRecord& guest,
              const QDateTime& start, const QDateTime& end);

} // namespace NewReservation
