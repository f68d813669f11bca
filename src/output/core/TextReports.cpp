/*
 * Builds the two plain-text reports from the book's database: a booking confirmation for one
 * reservation, and a listing of the reservations that fall in a day view's date, meal period and
 * venue. Both reports pass each reservation through appendStay, so its date, clock times, guest
 * count and customer name read the same in either one. The listing needs the settings row to turn
 * the meal period into a time window. It also fetches each reservation's table names inside its
 * one query.
 */
#include "output/core/TextReports.h"

#include "base/core/Database.h"
#include "base/core/MealPeriods.h"
#include "data/core/SettingsRow.h"
#include "data/core/Values.h"
#include "reservations/core/DayView.h"

namespace TextReports
{

namespace
{

// Compared with ReservationStatusID through a bound parameter, so rows with this status are
// dropped from the listing.
constexpr int Cancelled = 5;
// Hours on a 12-hour clock with the locale's AM/PM text, e.g. 19:30 becomes "07:30 PM" in an
// English locale.
const QString ClockFormat = QStringLiteral("hh:mm AP");

// The lines every report gives of one reservation, up to its guest's name.
void appendStay(QString& text, const QVariant& start, const QVariant& end, const QVariant& covers,
                const QVariant& first, const QVariant& last, const QLocale& locale)
{
    // Only the start's date is printed, so a stay that runs past midnight shows the day it began
    // on.
    const QDateTime from = fromDbDateTime(start);
    const QDateTime to = fromDbDateTime(end);
    AppendLine(text, QStringLiteral("Reservation on ") +
                         locale.toString(from.date(), locale.dateFormat(QLocale::ShortFormat)));
    AppendLine(text, QStringLiteral("From ") + locale.toString(from.time(), ClockFormat) +
                         QStringLiteral(" until approx ") +
                         locale.toString(to.time(), ClockFormat));
    AppendLine(text, QStringLiteral("Guests ") + NullToText(covers));
    AppendLine(text, QStringLiteral("Under name ") + NullToText(first) + QLatin1Char(' ') +
                         NullToText(last));
}

} // namespace

// The heading and blank line are written before the query, so an id with no row, or one whose
// customer row the JOIN drops, still returns the heading.
QString bookingConfirmation(const Database& db, qint64 reservationId, const QLocale& locale)
{
    QString text;
    AppendLine(text, QStringLiteral("Booking Confirmation"));
    AppendLine(text, QString());
    QSqlQuery q = db.query(
        QStringLiteral("SELECT c.FirstName, c.LastName, r.ReservationDate, r.ReservationToDate, "
                       "r.NoGuests FROM Reservation r JOIN Customer c ON c.ID = r.CustomerID "
                       "WHERE r.ID = ?"),
        {reservationId});
    if (!q.next())
        return text;
    // The SELECT lists the names first, so columns 2, 3 and 4 (from, to, guests) come before
    // columns 0 and 1 (first and last name) in appendStay's argument order.
    appendStay(text, q.value(2), q.value(3), q.value(4), q.value(0), q.value(1), locale);
    AppendLine(text, QString());
    // The tables come from a separate look-up by reservation id, after the stay lines.
    AppendLine(text, QStringLiteral("Tables: ") + DayView::reservedTableList(db, reservationId));
    return text;
}

std::optional<QString> displayedReservations(const Database& db, const Shown& shown,
                                             const QLocale& locale)
{
    // Without the settings row there are no end-of-breakfast or end-of-lunch times to bound a meal
    // period, so the caller gets nothing rather than an empty listing.
    const std::optional<SettingsRow> settings = readSettingsRow(db);
    if (!settings)
        return std::nullopt;
    const MealPeriods::Window window = MealPeriods::windowOf(
        shown.period, shown.date, settings->endBreakfastAt, settings->endLunchAt);

    // BETWEEN includes both ends, so a reservation starting exactly at window.to is listed.
    QString where =
        QStringLiteral("r.ReservationDate BETWEEN ? AND ? AND r.ReservationStatusID <> ?");
    QVariantList binds = {toDbDateTime(window.from), toDbDateTime(window.to), Cancelled};
    // The clause and its bind are added together, so the placeholders and binds stay in the same
    // order.
    if (shown.venueId != -1) {
        where += QStringLiteral(" AND r.VenueID = ?");
        binds << shown.venueId;
    }
    // The tables come with each row rather than one look-up per reservation.
    QSqlQuery q = db.query(
        QStringLiteral(
            "SELECT v.Name, c.FirstName, c.LastName, r.ReservationDate, r.ReservationToDate, "
            "r.NoGuests, (SELECT group_concat(Name, ', ') FROM (SELECT t.Name AS Name "
            "FROM ReservationTable rt JOIN [table] t ON t.ID = rt.TableID "
            "WHERE rt.ReservationID = r.ID ORDER BY rt.ID) AS held) "
            "FROM Reservation r JOIN Customer c ON c.ID = r.CustomerID "
            "JOIN Venue v ON v.ID = r.VenueID WHERE %1 ORDER BY r.ReservationDate, r.ID")
            .arg(where),
        binds);

    QString text;
    // The heading always uses dd-MMM-yyyy, with the locale's month abbreviation, whatever short
    // date format the stays below use.
    AppendLine(text, QStringLiteral("Displayed Reservations ") +
                         locale.toString(shown.date, QStringLiteral("dd-MMM-yyyy")) +
                         QLatin1Char(' ') + shown.venueText);
    AppendLine(text, QString());
    // Each reservation adds its stay lines, its venue, a blank line, its tables and a "---"
    // separator. When no row matches, only the heading and a blank line are returned.
    while (q.next()) {
        // The indexes are one higher than in bookingConfirmation because column 0 here is the
        // venue name.
        appendStay(text, q.value(3), q.value(4), q.value(5), q.value(1), q.value(2), locale);
        AppendLine(text, QStringLiteral("Venue ") + NullToText(q.value(0)));
        AppendLine(text, QString());
        AppendLine(text, QStringLiteral("Tables: ") + NullToText(q.value(6)));
        AppendLine(text, QStringLiteral("---"));
    }
    return text;
}

} // namespace TextReports
