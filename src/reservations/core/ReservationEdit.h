#pragma once

#include "base/core/Database.h"

#include <QDateTime>
#include <QLocale>
#include <optional>

// Writes of the reservation form to the open reservation, as the fields change.
namespace ReservationEdit
{

struct Stored {
    qint64 venueId = 0;
    QString takenBy;
    std::optional<qint64> priceCents;
    qint64 occasionId = 1;
    qint64 mealPlanId = 1;
    QDateTime start;
    QDateTime end;
    int covers = 0;
    qint64 customerId = 1;
};

std::optional<Stored> read(const Database& db, qint64 reservationId);

// Covers are written only when the text is a whole number from 0 to 9,999; returns whether
// it was.
bool writeCovers(const Database& db, qint64 reservationId, const QString& text,
                 const QLocale& locale = QLocale());
void writeTakenBy(const Database& db, qint64 reservationId, const QString& text);
// The price as shown in the locale's currency (or a plain number); text that is not an amount
// is not written, and false is returned.
bool writePrice(const Database& db, qint64 reservationId, const QString& text,
                const QLocale& locale = QLocale());
void writeOccasion(const Database& db, qint64 reservationId, qint64 occasionId);
void writeMealPlan(const Database& db, qint64 reservationId, qint64 mealPlanId);
void writeVenue(const Database& db, qint64 reservationId, qint64 venueId);

// Attaches the customer to the reservation.
void attachCustomer(const Database& db, qint64 reservationId, qint64 customerId);
// A new customer with every text empty and the table's defaults; returns its id.
qint64 createEmptyCustomer(const Database& db);
// Replaces the placeholder guest of a stored reservation with a new customer of its own
// (salutation "Mr", the default referral and type), all or nothing; returns its id.
qint64 attachNewCustomer(const Database& db, qint64 reservationId);

} // namespace ReservationEdit
