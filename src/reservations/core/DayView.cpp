/*
 * Builds one meal period's listing of reservations for the day view, plus the text of a
 * reservation's tables and the instructions line. load reads the settings row for the meal-period
 * boundaries and turns the filter into one set of conditions, used both by a count statement and
 * by a listing statement that joins customer, status, occasion, venue, held tables and web booking
 * to each row. Each row becomes six display cells while the span of its stored times is noted; one
 * last statement over that span marks the rows that clash. Without a settings row load returns
 * nothing.
 */
#include "reservations/core/DayView.h"

#include "base/core/MealPeriods.h"
#include "base/core/Schema.h"
#include "data/core/SettingsRow.h"
#include "data/core/Values.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>

namespace DayView
{

namespace
{

constexpr qint64 NoOccasionId = 1;
constexpr int CancelledStatus = 5;

// The window, status and venue conditions on Reservation (alias r), shared by every statement
// so that the counts and the listing always agree.
struct Conditions {
    QString sql;
    QVariantList binds;
};

Conditions conditionsFor(const Filter& filter, const SettingsRow& settings)
{
    // The window comes from the period and date, bounded by the settings' end of breakfast and end
    // of lunch.
    const MealPeriods::Window window = MealPeriods::windowOf(
        filter.period, filter.date, settings.endBreakfastAt, settings.endLunchAt);
    Conditions c;
    // Binds follow their placeholders: window start and end, then the cancelled status when
    // cancelled rows are hidden, then the venue when one is chosen; a venueId of -1 means every
    // venue.
    c.sql = QStringLiteral("r.ReservationDate BETWEEN ? AND ?");
    c.binds << toDbDateTime(window.from) << toDbDateTime(window.to);
    if (!filter.showCancelled) {
        c.sql += QStringLiteral(" AND r.ReservationStatusID <> ?");
        c.binds << CancelledStatus;
    }
    if (filter.venueId != -1) {
        c.sql += QStringLiteral(" AND r.VenueID = ?");
        c.binds << filter.venueId;
    }
    return c;
}

// Clock texts of the stored start and end. Read straight from the stored text and kept per
// minute of the day: a busy day repeats the same few dozen times, and going through local
// date-times for each would cost more than the whole query.
class ClockTexts
{
public:
    explicit ClockTexts(const QLocale& locale) : m_locale(locale) {}

    QString of(const QVariant& stored)
    {
        // Texts are cached by minute of the day, so 19:30 is key 1170 and formatted once; a time
        // that cannot be read gives the empty text.
        const QTime time = timeOf(stored);
        if (!time.isValid())
            return QString();
        const int minute = time.hour() * 60 + time.minute();
        auto it = m_texts.constFind(minute);
        if (it == m_texts.constEnd())
            it = m_texts.insert(minute, m_locale.toString(time, QStringLiteral("hh:mm AP")));
        return *it;
    }

private:
    static QTime timeOf(const QVariant& stored)
    {
        const QString text = stored.toString();
        // "YYYY-MM-DD HH:MM:SS"
        if (text.size() >= 16 && text.at(10) == QLatin1Char(' ') &&
            text.at(13) == QLatin1Char(':')) {
            bool hourOk = false;
            bool minuteOk = false;
            const int h = QStringView(text).mid(11, 2).toInt(&hourOk);
            const int m = QStringView(text).mid(14, 2).toInt(&minuteOk);
            if (hourOk && minuteOk)
                return QTime(h, m);
        }
        return fromDbDateTime(stored).time();
    }

    QLocale m_locale;
    QHash<int, QString> m_texts;
};

struct NameParts {
    QString salutation;
    QString first;
    QString last;
    QString business;
    QVariant occasionId;
    QVariant occasionFound;
    QString occasion;
    QVariant venueFound;
    QString venue;
};

QString nameCell(const NameParts& p, const Filter& filter)
{
    QString text;
    // A personal name comes first; the occasion is added on a second line only when asked for,
    // when the occasion id is not NoOccasionId (1) and when the joined occasion row exists.
    if (!p.first.isEmpty() || !p.last.isEmpty()) {
        text = p.salutation + QLatin1Char(' ') + p.first + QLatin1Char(' ') + p.last;
        if (filter.showOccasion && p.occasionId.toLongLong() != NoOccasionId &&
            !p.occasionFound.isNull())
            text += QStringLiteral("\r\n(") + p.occasion + QLatin1Char(')');
    } else if (!p.business.isEmpty()) {
        text = p.business;
    } else {
        text = QStringLiteral("No Reservation");
    }
    // When every venue is listed and the venue row exists, its name leads, as in "Terrace - Mr A
    // B".
    if (filter.venueId == -1 && !p.venueFound.isNull())
        text = p.venue + QStringLiteral(" - ") + text;
    return text;
}

// "YYYY-MM-DD HH:MM:SS", told cheaply: every listed row passes here twice.
bool isStoredTime(const QString& t)
{
    static const QString shape = QStringLiteral("0000-00-00 00:00:00");
    if (t.size() != shape.size())
        return false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // Each '0' of the shape takes any digit and every other character must match exactly, so a
        // value with fractions of a second or a 'T' separator fails on its length or its
        // separator.
        if (shape[i] == QLatin1Char('0') ? !t[i].isDigit() : t[i] != shape[i])
            return false;
    }
    return true;
}

// The stored times the listed rows reach, as text (ISO times sort as text); a time that cannot
// be read widens nothing.
struct Span {
    QString first;
    QString last;
    void take(const QString& start, const QString& end)
    {
        // Start and end both count; ISO text sorts like time, so plain string comparison finds the
        // earliest and the latest.
        for (const QString& t : {start, end}) {
            if (!isStoredTime(t))
                continue;
            // An empty first means nothing readable yet; last needs no such test, as any time
            // sorts after the empty text.
            if (first.isEmpty() || t < first)
                first = t;
            if (t > last)
                last = t;
        }
    }
};

// One statement for all the rows, whatever their number.
void markDoubleBookings(const Database& db, const Span& span, QVector<Row>& rows)
{
    QSet<qint64> clashing;
    // With no rows, or no readable time among them, every row's doubleBooked stays as the row was
    // made.
    if (rows.isEmpty() || span.first.isEmpty())
        return;
    QVariantList binds;
    // clashingReservationsNear builds the statement for the span and fills its binds.
    const QString sql = clashingReservationsNear(db.engine(), span.first, span.last, binds);
    QSqlQuery q = db.query(sql, binds);
    const int columns = q.record().count();
    while (q.next()) {
        // Every column of every result row is taken as a reservation id, so a row naming two
        // reservations marks both.
        for (int c = 0; c < columns; ++c)
            clashing.insert(q.value(c).toLongLong());
    }
    for (Row& row : rows)
        row.doubleBooked = clashing.contains(row.id);
}

QString statusText(const QString& stored)
{
    // The stored spelling "Canceled" is shown as "Cancelled"; any other status shows as stored.
    return stored == QLatin1String("Canceled") ? QStringLiteral("Cancelled") : stored;
}

} // namespace

std::optional<Listing> load(const Database& db, const Filter& filter, const QLocale& locale)
{
    // Without the settings row there are no meal-period bounds, so nothing is listed.
    const std::optional<SettingsRow> settings = readSettingsRow(db);
    if (!settings)
        return std::nullopt;
    const Conditions where = conditionsFor(filter, *settings);

    Listing listing;
    {
        // The conditions appear twice in this statement, so their binds are passed twice in the
        // same order. The first count joins each held table, so a reservation holding three tables
        // adds three to tablesAllocated; the second counts reservations.
        QSqlQuery counts = db.query(
            QStringLiteral("SELECT (SELECT count(*) FROM Reservation r JOIN ReservationTable rt "
                           "ON rt.ReservationID = r.ID WHERE %1), "
                           "(SELECT count(*) FROM Reservation r WHERE %1)")
                .arg(where.sql),
            where.binds + where.binds);
        // If the statement yields no row both counts stay at their defaults.
        if (counts.next()) {
            listing.tablesAllocated = counts.value(0).toInt();
            listing.count = counts.value(1).toInt();
        }
    }

    // Venue, occasion and tables come with each row instead of one look-up per row.
    QSqlQuery q = db.query(
        QStringLiteral(
            "SELECT r.ID, r.ReservationDate, r.ReservationToDate, r.NoGuests, "
            "c.Salutation, c.FirstName, c.LastName, c.BusinessName, c.Preferences, s.Name, "
            "r.SpecialOccassionID, o.ID, o.Name, v.ID, v.Name, "
            "(SELECT group_concat(Name, ', ') FROM (SELECT t.Name AS Name "
            "FROM ReservationTable rt JOIN [table] t ON t.ID = rt.TableID "
            "WHERE rt.ReservationID = r.ID ORDER BY rt.ID) AS held), "
            "EXISTS (SELECT 1 FROM WebBooking w WHERE w.ReservationID = r.ID) "
            "FROM Reservation r "
            "JOIN Customer c ON c.ID = r.CustomerID "
            "JOIN ReservationStatus s ON s.ID = r.ReservationStatusID "
            "LEFT JOIN specialoccassion o ON o.ID = r.SpecialOccassionID "
            "LEFT JOIN Venue v ON v.ID = r.VenueID "
            "WHERE %1 ORDER BY r.ReservationDate, r.ID")
            .arg(where.sql),
        where.binds);
    // The count uses the same conditions as the listing, so it sizes the vector ahead.
    listing.rows.reserve(listing.count);
    ClockTexts clock(locale);
    Span spanOfRows;
    while (q.next()) {
        NameParts name;
        name.salutation = NullToText(q.value(4));
        name.first = NullToText(q.value(5));
        name.last = NullToText(q.value(6));
        name.business = NullToText(q.value(7));
        name.occasionId = q.value(10);
        name.occasionFound = q.value(11);
        name.occasion = NullToText(q.value(12));
        name.venueFound = q.value(13);
        name.venue = NullToText(q.value(14));

        Row row;
        row.id = q.value(0).toLongLong();
        // Cells in order: start and end on two lines, name, guests, table names, status,
        // preferences. Column 15 holds the held tables' names joined by ", " in rt.ID order, the
        // same order reservedTableList gives.
        row.cells = {clock.of(q.value(1)) + QStringLiteral("\r\n") + clock.of(q.value(2)),
                     nameCell(name, filter),
                     NullToText(q.value(3)),
                     NullToText(q.value(15)),
                     statusText(NullToText(q.value(9))),
                     NullToText(q.value(8))};
        // Column 16 is true when a WebBooking row points at the reservation.
        row.fromWeb = q.value(16).toBool();
        spanOfRows.take(q.value(1).toString(), q.value(2).toString());
        listing.rows.push_back(std::move(row));
    }
    // The listing statement is finished before the clash statement runs on the same database.
    q.finish();
    markDoubleBookings(db, spanOfRows, listing.rows);
    return listing;
}

QString reservedTableList(const Database& db, qint64 reservationId)
{
    QSqlQuery q = db.query(QStringLiteral("SELECT t.Name FROM ReservationTable rt "
                                          "JOIN [table] t ON t.ID = rt.TableID "
                                          "WHERE rt.ReservationID = ? ORDER BY rt.ID"),
                           {reservationId});
    QStringList names;
    while (q.next())
        names << NullToText(q.value(0));
    // A reservation holding no tables gives the empty text.
    return names.join(QStringLiteral(", "));
}

QString instructions(const QString& period, const QDate& date, const QLocale& locale)
{
    // The date is written as a two-digit day, the month's abbreviation and a four-digit year in
    // the given locale.
    return QStringLiteral("Instructions - you are currently viewing ") + period +
           QStringLiteral(" reservations for ") +
           locale.toString(date, QStringLiteral("dd-MMM-yyyy")) +
           QStringLiteral(". To view reservations on another date, click Date. You can view the "
                          "details of a reservation by clicking the title and then clicking "
                          "View/Edit Reservation.");
}

} // namespace DayView
