#pragma once

#include "base/core/Database.h"
#include "web/core/OnlineBooking.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <optional>

// Bookings guests make on the web page, into a book on a server: the free times of a day, the
// booking itself (tables chosen for the party, the guest found in the customer file or added),
// and its cancelling by the token only the guest holds.
namespace WebBooking
{

// Who took the booking, and the referral of a guest first met on the page.
inline const QString TakenBy = QStringLiteral("Web");

constexpr int MaxNameLength = 100;
constexpr int MaxPhoneLength = 30;
constexpr int MaxEmailLength = 100;
constexpr int MaxNotesLength = 500;

struct Booking {
    QDate date;
    QTime time;
    int covers = 0;
    QString name;
    QString phone;
    QString email;
    QString notes;
    bool consent = false;
    // The field people never see; a program that fills it is answered as if booked.
    QString website;
};

// The page's JSON read and checked: every field of its type and length, or the reason for the
// guest in one sentence.
struct Parsed {
    std::optional<Booking> booking;
    QString error;
    // The hidden field was filled: nothing else is read, and nothing is to be stored.
    bool honeypot = false;
};
Parsed parse(const QByteArray& json);

// A date as the page sends it (YYYY-MM-DD), and covers as typed; nothing when unreadable.
std::optional<QDate> dateFrom(const QString& text);
std::optional<int> coversFrom(const QString& text);

// The day's free starts for the party ("19:30"), from now on by the restaurant's clock, or why
// the settings do not take such a booking.
struct Times {
    QStringList times;
    QString error;
};
Times freeTimes(const Database& db, const QDate& date, int covers, const QDateTime& now);

// The page's dates: today to the last day bookable.
struct Window {
    QDate first;
    QDate last;
};
Window bookableDates(const OnlineBooking::Settings& settings, const QDateTime& now);

struct Result {
    enum class Outcome { Booked, Taken, Refused };
    Outcome outcome = Outcome::Refused;
    QString reference;
    // Shown once, in the cancel link; the book keeps only its hash.
    QString token;
    QString error;
    // When the time was taken: the day's free times now.
    QStringList times;
};
// In one transaction: the guest, the reservation (Booked, taken by "Web") and its tables.
Result book(const Database& db, const Booking& booking, const QDateTime& now);

// The booking's reference as the guest and the staff read it.
QString referenceOf(qint64 reservationId);
// Whether the text has the shape of a cancel token (the book is not asked otherwise).
bool isToken(const QString& token);

struct Found {
    QString reference;
    QDateTime start;
    int covers = 0;
    bool cancelled = false;
    // Arrived, seated or gone: no longer the guest's to cancel.
    bool underway = false;
};
std::optional<Found> find(const Database& db, const QString& token);

enum class Cancelled { Now, Already, TooLate, Unknown };
// A stay that has begun is no longer the guest's to cancel.
Cancelled cancel(const Database& db, const QString& token, const QDateTime& now);

} // namespace WebBooking
