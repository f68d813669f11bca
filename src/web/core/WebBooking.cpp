/*
 * Turns a guest's web request into a reservation. parse reads and checks the JSON body, and
 * freeTimes lists the start times any offered venue can still seat. book re-checks the settings
 * and writes the reservation, its tables and a WebBooking row under a per-day lock. find and
 * cancel work from the token book hands back. freeTimes and book read the online-booking settings
 * afresh on each call. Only the token's SHA-256 hash is stored, so find and cancel hash what the
 * guest sends and compare.
 */
#include "web/core/WebBooking.h"

#include "availability/core/DayChoices.h"
#include "availability/core/SeatingRules.h"
#include "availability/core/TableAvailability.h"
#include "availability/core/TableChoice.h"
#include "base/core/MealPeriods.h"
#include "base/core/Schema.h"
#include "data/core/SettingsRow.h"
#include "data/core/Values.h"
#include "reservations/core/NewReservation.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <sodium.h>

#include <algorithm>
#include <array>

namespace WebBooking
{

namespace
{

// Status ids written and compared below; cancel changes only rows in status 1 or 2.
constexpr int BookedStatus = 2;
constexpr int CancelledStatus = 5;
// Recorded as BookedUserID on every web reservation.
constexpr qint64 WebUserId = 1;
// 16 random bytes encode to 22 base64url characters once padding is left off (24 characters minus
// two '='), the length isToken accepts.
constexpr int TokenBytes = 16;

// Two-digit 24-hour time, used both to read the guest's time and to list free times, so a listed
// time parses back unchanged.
const QString TimeFormat = QStringLiteral("HH:mm");

QString tooLong(const QString& field, int length)
{
    return QStringLiteral("The %1 may have at most %2 characters.").arg(field).arg(length);
}

// Other_Control covers characters such as tab and NUL; Other_Format covers invisible ones such as
// zero-width and direction marks. With linesAllowed only line feed and carriage return pass, so a
// tab in the notes is still refused.
bool hasControlCharacters(const QString& text, bool linesAllowed)
{
    return std::any_of(text.begin(), text.end(), [linesAllowed](QChar c) {
        if (linesAllowed && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            return false;
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
}

// A text field: absent reads as empty; anything but a string is refused.
bool readText(const QJsonObject& object, const char* key, QString& out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // Null counts as absent, so a null notes value reads as empty; a number or object makes parse
    // report the booking unreadable.
    if (value.isUndefined() || value.isNull()) {
        out.clear();
        return true;
    }
    if (!value.isString())
        return false;
    // Trimmed before any check, so a name of only spaces counts as empty.
    out = value.toString().trimmed();
    return true;
}

// Returns the first problem found, checking name, phone, e-mail, notes and consent in that order.
// Lengths count UTF-16 units, as QString::size does.
QString checkFields(const Booking& b)
{
    static const QRegularExpression phoneShape(QStringLiteral("^[0-9 +()./-]+$"));
    static const QRegularExpression emailShape(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    if (b.name.isEmpty())
        return QStringLiteral("Please give your name.");
    if (b.name.size() > MaxNameLength)
        return tooLong(QStringLiteral("name"), MaxNameLength);
    if (hasControlCharacters(b.name, false))
        return QStringLiteral("The name holds characters that cannot be stored.");
    if (b.phone.isEmpty())
        return QStringLiteral("Please give a telephone number.");
    if (b.phone.size() > MaxPhoneLength)
        return tooLong(QStringLiteral("telephone number"), MaxPhoneLength);
    // Both tests must pass: the shape allows only digits, spaces and + ( ) . / -, and at least 6
    // digits are needed. So "+1 (23)" with 3 digits is refused, while "12 34 56" passes.
    const auto digits =
        std::count_if(b.phone.begin(), b.phone.end(), [](QChar c) { return c.isDigit(); });
    if (!phoneShape.match(b.phone).hasMatch() || digits < 6)
        return QStringLiteral("The telephone number must have at least 6 digits, and only "
                              "digits, spaces and + ( ) . / -.");
    if (b.email.isEmpty())
        return QStringLiteral("Please give an e-mail address.");
    if (b.email.size() > MaxEmailLength)
        return tooLong(QStringLiteral("e-mail address"), MaxEmailLength);
    if (!emailShape.match(b.email).hasMatch())
        return QStringLiteral("The e-mail address does not look right.");
    if (b.notes.size() > MaxNotesLength)
        return tooLong(QStringLiteral("notes"), MaxNotesLength);
    if (hasControlCharacters(b.notes, true))
        return QStringLiteral("The notes hold characters that cannot be stored.");
    if (!b.consent)
        return QStringLiteral("Please agree to our storing your details for this booking.");
    return {};
}

// Why the settings do not take a party on the date, in words for the guest; empty when they do.
QString settingsRefusal(const OnlineBooking::Settings& settings, const QDate& date, int covers,
                        const QDateTime& now)
{
    // Checks run in this order, so a closed book is reported before any problem with the party or
    // the date.
    if (!settings.open)
        return QStringLiteral("Online booking is closed at the moment; please telephone us.");
    if (covers < 1)
        return QStringLiteral("Please give the number of guests.");
    if (covers > settings.maxCovers)
        return QStringLiteral("For more than %1 guests, please telephone us.")
            .arg(settings.maxCovers);
    // The window is inclusive: with daysAhead 60, today plus 60 days is still bookable.
    const Window window = bookableDates(settings, now);
    if (date < window.first)
        return QStringLiteral("That date has passed.");
    if (date > window.last)
        return QStringLiteral("Bookings can be made up to %1 days ahead.").arg(settings.daysAhead);
    return {};
}

QString noticeText(int minutes)
{
    // 120 gives "2 hours", 60 gives "1 hour", 90 gives "90 minutes" and 0 gives "0 hours".
    if (minutes % 60 == 0)
        return minutes == 60 ? QStringLiteral("1 hour")
                             : QStringLiteral("%1 hours").arg(minutes / 60);
    return QStringLiteral("%1 minutes").arg(minutes);
}

QDateTime earliestStart(const OnlineBooking::Settings& settings, const QDateTime& now)
{
    // 120 minutes of notice puts the earliest start 7200 seconds after now.
    return now.addSecs(qint64(settings.noticeMinutes) * 60);
}

const QStringList& periods()
{
    // The order is fixed as breakfast, lunch, dinner, and it is the order periodOfStart searches.
    static const QStringList all = {MealPeriods::Breakfast, MealPeriods::Lunch,
                                    MealPeriods::Dinner};
    return all;
}

// How long the party stays: its band when lengths follow the party size, else the table
// block's length, else the book's.
int stayMinutes(const Database& db, const SeatingRules::Rules& rules, const SettingsRow& row,
                const QDate& date, const QString& period, int covers)
{
    // The length band for the party size wins when the rules give one, then the table block for
    // the date and period, then the book's dineLength.
    if (const auto band = SeatingRules::dineLengthFor(rules, covers))
        return *band;
    if (const auto block = NewReservation::blockDuration(db, date, period))
        return *block;
    return row.dineLength;
}

QVector<qint64> offeredVenues(const Database& db, const OnlineBooking::Settings& settings)
{
    QVector<qint64> venues;
    // Ordered by id, so later steps try venues from the lowest id up; any venue not in
    // closedVenues is offered.
    QSqlQuery q = db.query(QStringLiteral("SELECT ID FROM Venue ORDER BY ID"));
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (!settings.closedVenues.contains(id))
            venues.push_back(id);
    }
    return venues;
}

// The offered period whose starts hold the time; empty when none does.
QString periodOfStart(const SettingsRow& row, const OnlineBooking::Settings& settings,
                      const QTime& time)
{
    for (const QString& period : periods()) {
        // A time belongs to a period only if that period is offered and its slot list, bounded by
        // the book's end-of-breakfast and end-of-lunch times, holds the time exactly. A time
        // between slots gives no period.
        if (OnlineBooking::offersPeriod(settings, period) &&
            MealPeriods::slotsFor(period, row.endBreakfastAt, row.endLunchAt).contains(time))
            return period;
    }
    return {};
}

QString hashOf(const QString& token)
{
    // Lower-case hex of the SHA-256 digest; only this value is stored, never the token itself.
    return QString::fromLatin1(
        QCryptographicHash::hash(token.toLatin1(), QCryptographicHash::Sha256).toHex());
}

QString newToken()
{
    std::array<unsigned char, TokenBytes> bytes{};
    // libsodium's random generator fills the bytes, and the URL-safe encoding lets the token sit
    // in a link without escaping.
    randombytes_buf(bytes.data(), bytes.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()))
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The guest in the customer file, found by e-mail or telephone, or added.
qint64 customerFor(const Database& db, const Booking& booking)
{
    // Splits at the last space: "Anna Maria Lopez" gives first name "Anna Maria" and last name
    // "Lopez". A single word becomes the last name with an empty first name.
    const int split = booking.name.lastIndexOf(QLatin1Char(' '));
    const QString first = split < 0 ? QString() : booking.name.left(split).trimmed();
    const QString last = split < 0 ? booking.name : booking.name.mid(split + 1);
    const FieldList keyed = withCustomerSortKeys({{QStringLiteral("FirstName"), first},
                                                  {QStringLiteral("LastName"), last},
                                                  {QStringLiteral("Phone"), booking.phone},
                                                  {QStringLiteral("Address1"), QString()}});
    QHash<QString, QVariant> keys;
    // Column names are lower-cased so the key lookups below match however withCustomerSortKeys
    // capitalises them; a missing key gives an empty QVariant.
    for (const auto& [column, value] : keyed)
        keys.insert(column.toLower(), value);
    // The database function gets the name parts, phone, e-mail and four sort keys, one of them for
    // the empty first address line, and returns a customer id.
    return db
        .scalar(QStringLiteral("SELECT orlenza_web_customer(?, ?, ?, ?, ?, ?, ?, ?)"),
                {first, last, booking.phone, booking.email,
                 keys.value(QStringLiteral("firstnamekey")),
                 keys.value(QStringLiteral("lastnamekey")), keys.value(QStringLiteral("phonekey")),
                 keys.value(QStringLiteral("address1key"))})
        .toLongLong();
}

struct Chosen {
    qint64 venueId = -1;
    QVector<qint64> tableIds;
};

// Venues are tried in the order given, and the first whose ranked result has a best choice wins,
// even if a later venue would rank higher. nullopt means no venue can seat the party.
std::optional<Chosen> chooseTables(const Database& db, const QVector<qint64>& venues,
                                   const QDate& date, const QString& period,
                                   const Availability::Stay& stay, int covers)
{
    for (const qint64 venue : venues) {
        TableChoice::Request request;
        request.venueId = venue;
        request.date = date;
        request.period = period;
        request.stay = stay;
        request.covers = covers;
        request.automatic = true;
        const TableChoice::Result result = TableChoice::ranked(db, request);
        if (const TableChoice::Choice* best = result.best())
            return Chosen{venue, best->tableIds};
    }
    return std::nullopt;
}

// Bookings of one day are written one at a time, so that the covers per quarter hour hold and
// a guest who loses the last table hears so at once.
void lockDay(const Database& db, const QDate& date)
{
    // The advisory lock is keyed by the day's Julian day number and released at commit or
    // rollback. Bookings for the same day wait for each other, other days are not blocked, and on
    // a non-server database no lock is taken.
    if (db.isServer())
        db.execute(QStringLiteral("SELECT pg_advisory_xact_lock(1148, ?)"),
                   {static_cast<int>(date.toJulianDay())});
}

} // namespace

std::optional<QDate> dateFrom(const QString& text)
{
    // The shape demands exactly YYYY-MM-DD; isValid then refuses impossible days such as a 31st in
    // a 30-day month.
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<int> coversFrom(const QString& text)
{
    // One to three digits, so "007" gives 7; the range is not checked here.
    static const QRegularExpression shape(QStringLiteral("^\\d{1,3}$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

Parsed parse(const QByteArray& json)
{
    Parsed parsed;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Anything but a well-formed JSON object, such as an array or broken text, is refused before
    // any field is read.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        parsed.error = QStringLiteral("The booking could not be read.");
        return parsed;
    }
    const QJsonObject object = document.object();
    Booking b;
    if (!readText(object, "website", b.website)) {
        parsed.error = QStringLiteral("The booking could not be read.");
        return parsed;
    }
    // A filled website field marks a honeypot hit: neither error nor booking is set, so the caller
    // can tell it apart from a guest's mistake.
    if (!b.website.isEmpty()) {
        parsed.honeypot = true;
        return parsed;
    }
    const QJsonValue date = object.value(QLatin1String("date"));
    const auto day = date.isString() ? dateFrom(date.toString()) : std::nullopt;
    if (!day) {
        parsed.error = QStringLiteral("Please choose a date.");
        return parsed;
    }
    b.date = *day;
    const QJsonValue time = object.value(QLatin1String("time"));
    // The size test refuses "9:30" before parsing, so only two-digit forms such as "09:30" are
    // read; "25:00" fails isValid.
    b.time = time.isString() && time.toString().size() == 5
                 ? QTime::fromString(time.toString(), TimeFormat)
                 : QTime();
    if (!b.time.isValid()) {
        parsed.error = QStringLiteral("Please choose a time.");
        return parsed;
    }
    const QJsonValue covers = object.value(QLatin1String("covers"));
    const double count = covers.toDouble(-1);
    if (!covers.isDouble() || count != static_cast<int>(count) || count < 1 ||
        count > OnlineBooking::MaxCovers) {
        parsed.error = QStringLiteral("Please give the number of guests as a whole number.");
        return parsed;
    }
    b.covers = static_cast<int>(count);
    const std::pair<const char*, QString*> texts[] = {
        {"name", &b.name}, {"phone", &b.phone}, {"email", &b.email}, {"notes", &b.notes}};
    for (const auto& [key, field] : texts) {
        if (!readText(object, key, *field)) {
            parsed.error = QStringLiteral("The booking could not be read.");
            return parsed;
        }
    }
    const QJsonValue consent = object.value(QLatin1String("consent"));
    // Only a JSON true counts as consent; the string "true" or the number 1 does not.
    b.consent = consent.isBool() && consent.toBool();
    parsed.error = checkFields(b);
    // booking is set only when every field check passes; otherwise error carries the first
    // message.
    if (parsed.error.isEmpty())
        parsed.booking = b;
    return parsed;
}

Window bookableDates(const OnlineBooking::Settings& settings, const QDateTime& now)
{
    // Runs from now's calendar date through that date plus daysAhead.
    return {now.date(), now.date().addDays(settings.daysAhead)};
}

Times freeTimes(const Database& db, const QDate& date, int covers, const QDateTime& now)
{
    Times result;
    const OnlineBooking::Settings settings = OnlineBooking::read(db);
    result.error = settingsRefusal(settings, date, covers, now);
    const auto row = readSettingsRow(db);
    // A settings refusal comes back as the error; a missing settings row gives an empty list with
    // no error.
    if (!result.error.isEmpty() || !row)
        return result;
    const SeatingRules::Rules rules = SeatingRules::read(db);
    const QDateTime earliest = earliestStart(settings, now);
    DayChoices::DayRequest request;
    request.date = date;
    request.covers = covers;
    request.rules = rules;
    for (const QString& period : periods()) {
        if (!OnlineBooking::offersPeriod(settings, period))
            continue;
        DayChoices::Meal meal;
        meal.period = period;
        for (const QTime& slot :
             MealPeriods::slotsFor(period, row->endBreakfastAt, row->endLunchAt)) {
            // Slots starting before now plus the notice are dropped, and a period left with no
            // slots is skipped.
            if (MealPeriods::stayStart(date, slot) >= earliest)
                meal.starts.push_back(slot);
        }
        if (meal.starts.isEmpty())
            continue;
        // Stay length is worked out per period, since a table block's length may differ between
        // meals.
        meal.stayMinutes = stayMinutes(db, rules, *row, date, period, covers);
        request.meals.push_back(std::move(meal));
    }
    if (request.meals.isEmpty())
        return result;
    QVector<QTime> found;
    for (const qint64 venue : offeredVenues(db, settings)) {
        request.venueId = venue;
        // Times from every offered venue are pooled; sort then unique leaves each time once, in
        // ascending order.
        found += DayChoices::seatable(db, request);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (const QTime& time : found)
        result.times << time.toString(TimeFormat);
    return result;
}

Result book(const Database& db, const Booking& booking, const QDateTime& now)
{
    Result result;
    const OnlineBooking::Settings settings = OnlineBooking::read(db);
    // Every check freeTimes makes is made again, since book does not rely on the guest having
    // chosen from that list.
    result.error = settingsRefusal(settings, booking.date, booking.covers, now);
    const auto row = readSettingsRow(db);
    if (!result.error.isEmpty())
        return result;
    // Without a settings row the period is empty and the booking is refused here, which also
    // guarantees *row is valid below.
    const QString period = row ? periodOfStart(*row, settings, booking.time) : QString();
    if (period.isEmpty()) {
        result.error = QStringLiteral("Please choose one of the times offered.");
        return result;
    }
    // The notice is checked against the exact start: with 120 minutes of notice, a 19:00 start is
    // refused after 17:00 on that day.
    if (MealPeriods::stayStart(booking.date, booking.time) < earliestStart(settings, now)) {
        result.error = QStringLiteral("Bookings must be made at least %1 ahead.")
                           .arg(noticeText(settings.noticeMinutes));
        return result;
    }
    const Availability::Stay stay = Availability::proposedStay(
        booking.date, booking.time,
        stayMinutes(db, SeatingRules::read(db), *row, booking.date, period, booking.covers));
    const QVector<qint64> venues = offeredVenues(db, settings);
    // Made before the transaction, so the same value is hashed into WebBooking and returned to the
    // guest.
    const QString token = newToken();

    bool taken = false;
    qint64 reservationId = -1;
    try {
        // Lock, table choice and all inserts share one transaction, so a failure leaves no
        // reservation without its tables or WebBooking row.
        db.transaction([&] {
            taken = false;
            lockDay(db, booking.date);
            const auto chosen =
                chooseTables(db, venues, booking.date, period, stay, booking.covers);
            // No venue can seat the party: nothing is written and taken reports the loss.
            if (!chosen) {
                taken = true;
                return;
            }
            // The reservation gets the chosen venue, the web user, the booked status, fixed ids,
            // empty payment fields, and a customer found or added in the same transaction.
            reservationId =
                db.insert(QStringLiteral("Reservation"),
                          {{QStringLiteral("ReservationDate"), toDbDateTime(stay.start)},
                           {QStringLiteral("ReservationToDate"), toDbDateTime(stay.end)},
                           {QStringLiteral("BookedUserID"), WebUserId},
                           {QStringLiteral("CustomerID"), customerFor(db, booking)},
                           {QStringLiteral("Notes"), booking.notes},
                           {QStringLiteral("NoGuests"), booking.covers},
                           {QStringLiteral("PaymentMethod"), QString()},
                           {QStringLiteral("CreditCardNo"), QString()},
                           {QStringLiteral("CreditCardExpiry"), QString()},
                           {QStringLiteral("CreditCardType"), QString()},
                           {QStringLiteral("ReservationStatusID"), BookedStatus},
                           {QStringLiteral("SpecialOccassionID"), 1},
                           {QStringLiteral("MealPlanID"), 1},
                           {QStringLiteral("price"), 0},
                           {QStringLiteral("takenby"), TakenBy},
                           {QStringLiteral("VenueID"), chosen->venueId}});
            QVector<qint64> tables = chosen->tableIds;
            // In ascending order, as every writer takes the tables' locks.
            std::sort(tables.begin(), tables.end());
            for (const qint64 table : tables)
                db.execute(QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) "
                                          "VALUES (?, ?)"),
                           {reservationId, table});
            // Stores the token's hash and the booking time; find and cancel reach the reservation
            // only through this row.
            db.execute(QStringLiteral("INSERT INTO WebBooking (ReservationID, TokenHash, "
                                      "BookedAt) VALUES (?, ?, ?)"),
                       {reservationId, hashOf(token), toDbDateTime(now)});
        });
    } catch (const DbError& error) {
        // A terminal took a table between the choice and the write.
        if (!Availability::isDoubleBookingRefusal(error))
            throw;
        taken = true;
    }
    if (taken) {
        result.outcome = Result::Outcome::Taken;
        result.error = QStringLiteral("Sorry, that time has just been taken.");
        // Free times are read again so the guest can pick another start on the same day straight
        // away.
        result.times = freeTimes(db, booking.date, booking.covers, now).times;
        return result;
    }
    result.outcome = Result::Outcome::Booked;
    result.error.clear();
    // The reference is W followed by the reservation id, and this is the only place the plain
    // token leaves.
    result.reference = referenceOf(reservationId);
    result.token = token;
    return result;
}

QString referenceOf(qint64 reservationId)
{
    // Id 42 gives "W42".
    return QStringLiteral("W%1").arg(reservationId);
}

bool isToken(const QString& token)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]{22}$"));
    return shape.match(token).hasMatch();
}

std::optional<Found> find(const Database& db, const QString& token)
{
    // Malformed tokens are turned away without a query; well-formed ones are looked up by their
    // hash.
    if (!isToken(token))
        return std::nullopt;
    QSqlQuery q = db.query(QStringLiteral("SELECT r.ID, r.ReservationDate, r.NoGuests, "
                                          "r.ReservationStatusID FROM WebBooking w JOIN "
                                          "Reservation r ON r.ID = w.ReservationID WHERE "
                                          "w.TokenHash = ?"),
                           {hashOf(token)});
    if (!q.next())
        return std::nullopt;
    Found found;
    found.reference = referenceOf(q.value(0).toLongLong());
    found.start = fromDbDateTime(q.value(1));
    found.covers = q.value(2).toInt();
    const int status = q.value(3).toInt();
    found.cancelled = status == CancelledStatus;
    // Any status other than cancelled, booked or 1 counts as underway, which cancel treats as too
    // late.
    found.underway = status != CancelledStatus && status != BookedStatus && status != 1;
    return found;
}

Cancelled cancel(const Database& db, const QString& token, const QDateTime& now)
{
    Cancelled outcome = Cancelled::Unknown;
    db.transaction([&] {
        const auto found = find(db, token);
        if (!found) {
            outcome = Cancelled::Unknown;
            return;
        }
        if (found->cancelled) {
            outcome = Cancelled::Already;
            return;
        }
        // A booking that is underway, has an unreadable start, or starts at or before now can no
        // longer be cancelled.
        if (found->underway || !found->start.isValid() || found->start <= now) {
            outcome = Cancelled::TooLate;
            return;
        }
        // Only while it is still as read: a terminal may have seated the party meanwhile.
        const int changed = db.execute(
            QStringLiteral("UPDATE Reservation SET ReservationStatusID = ? WHERE ID = (SELECT "
                           "ReservationID FROM WebBooking WHERE TokenHash = ?) AND "
                           "ReservationStatusID IN (1, 2)"),
            {CancelledStatus, hashOf(token)});
        // Zero changed rows is reported as too late.
        outcome = changed > 0 ? Cancelled::Now : Cancelled::TooLate;
    });
    return outcome;
}

} // namespace WebBooking
