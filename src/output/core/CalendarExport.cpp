/*
 * Builds an iCalendar text from the reservations starting in a date range that are neither
 * cancelled nor departed. count and write share one WHERE clause and its binds, so the progress
 * total matches the rows write reads. write emits the calendar header, then one VEVENT per row.
 * Free text in a line goes through escapeText, and every line goes through foldLine for CR LF
 * endings and folding. The buffer goes to the sink whenever it reaches a piece, and once more at
 * the end; calendar runs write and gathers its output in memory.
 */
#include "output/core/CalendarExport.h"

#include "base/core/Database.h"
#include "base/core/MealPeriods.h"
#include "base/core/Progress.h"
#include "data/core/Values.h"

namespace CalendarExport
{

namespace
{

// These two status ids are left out by LiveInRange, bound as its last two placeholders.
constexpr int Cancelled = 5;
constexpr int Departed = 6;
constexpr int MaxOctets = 75;

const QString LiveInRange =
    QStringLiteral("r.ReservationDate BETWEEN ? AND ? AND r.ReservationStatusID NOT IN (?, ?)");

// The range runs from midnight of `from` to 23:59:59 of `to`, each passed through
// MealPeriods::wallClock and toDbDateTime; with from equal to to, this is that one day. The order
// matches LiveInRange's four placeholders.
QVariantList rangeBinds(const QDate& from, const QDate& to)
{
    return {toDbDateTime(MealPeriods::wallClock(from, QTime(0, 0))),
            toDbDateTime(MealPeriods::wallClock(to, QTime(23, 59, 59))), Cancelled, Departed};
}

// No zone and no trailing Z, which makes the time floating: 19:30:05 is written as the eight date
// digits, T, then 193005.
QString floating(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

// The trim removes the joining space when a part is empty: no first name and last name Smith gives
// "Smith". Both empty gives the business name, or "Reservation" when that is empty too.
QString guestName(const QString& first, const QString& last, const QString& business)
{
    QString name = (first + QLatin1Char(' ') + last).trimmed();
    if (!name.isEmpty())
        return name;
    return business.isEmpty() ? QStringLiteral("Reservation") : business;
}

void addLine(QByteArray& out, const QString& line)
{
    out += foldLine(line);
}

} // namespace

int count(const Database& db, const QDate& from, const QDate& to)
{
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM Reservation r WHERE ") + LiveInRange,
                rangeBinds(from, to))
        .toInt();
}

QByteArray calendar(const Database& db, const QDate& from, const QDate& to, const QDateTime& stamp,
                    const QString& coverName)
{
    return OutputFile::gathered([&](const OutputFile::Sink& out, Progress& progress) {
        return write(db, from, to, stamp, coverName, out, progress);
    });
}

bool write(const Database& db, const QDate& from, const QDate& to, const QDateTime& stamp,
           const QString& coverName, const OutputFile::Sink& sink, Progress& progress)
{
    progress.start(QStringLiteral("Exporting the calendar..."), count(db, from, to));
    // The plural is made by adding s: a coverName of "Cover" gives "Covers", an empty one
    // "Guests".
    const QString guests =
        (coverName.isEmpty() ? QStringLiteral("Guest") : coverName) + QLatin1Char('s');
    // The last column holds each reservation's table names joined by ", " in ReservationTable id
    // order. Rows come in start order, ties broken by id, so repeated exports list events the same
    // way.
    QSqlQuery q = db.query(
        QStringLiteral(
            "SELECT r.ID, r.ReservationDate, r.ReservationToDate, r.NoGuests, c.FirstName, "
            "c.LastName, c.BusinessName, v.Name, (SELECT group_concat(Name, ', ') FROM "
            "(SELECT t.Name AS Name FROM ReservationTable rt JOIN [table] t ON t.ID = "
            "rt.TableID WHERE rt.ReservationID = r.ID ORDER BY rt.ID) AS held) "
            "FROM Reservation r LEFT JOIN Customer c ON c.ID = r.CustomerID "
            "LEFT JOIN Venue v ON v.ID = r.VenueID WHERE ") +
            LiveInRange + QStringLiteral(" ORDER BY r.ReservationDate, r.ID"),
        rangeBinds(from, to));

    QByteArray out;
    qint64 rows = 0;
    addLine(out, QStringLiteral("BEGIN:VCALENDAR"));
    addLine(out, QStringLiteral("VERSION:2.0"));
    addLine(out, QStringLiteral("PRODID:-//Orlenza//Reservations//EN"));
    addLine(out, QStringLiteral("CALSCALE:GREGORIAN"));
    addLine(out, QStringLiteral("METHOD:PUBLISH"));
    // One stamp, in UTC with a Z, serves every event, unlike the floating start and end.
    const QString stampText =
        stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss")) + QLatin1Char('Z');
    while (q.next()) {
        // rows counts every row read, skipped ones too, and progress is told at each RowsPerStep
        // row. On a stop, pieces already given to the sink stay sent and no END:VCALENDAR follows.
        if (++rows % OutputFile::RowsPerStep == 0 && !progress.advance(rows))
            return false;
        const QDateTime start = fromDbDateTime(q.value(1));
        const QDateTime end = fromDbDateTime(q.value(2));
        if (!start.isValid())
            continue;
        const QString name =
            guestName(NullToText(q.value(4)), NullToText(q.value(5)), NullToText(q.value(6)));
        const QString covers = NullToText(q.value(3));
        const QString venue = NullToText(q.value(7));
        const QString tables = NullToText(q.value(8));

        addLine(out, QStringLiteral("BEGIN:VEVENT"));
        addLine(out, QStringLiteral("UID:") + uid(q.value(0).toLongLong()));
        addLine(out, QStringLiteral("DTSTAMP:") + stampText);
        addLine(out, QStringLiteral("DTSTART:") + floating(start));
        // An end that is not after the start would make the event invalid; without one it
        // is an event of no length.
        if (end.isValid() && end > start)
            addLine(out, QStringLiteral("DTEND:") + floating(end));
        addLine(out, QStringLiteral("SUMMARY:") +
                         escapeText(name + QStringLiteral(" (") + covers + QLatin1Char(' ') +
                                    guests + QLatin1Char(')')));
        if (!venue.isEmpty())
            addLine(out, QStringLiteral("LOCATION:") + escapeText(venue));
        addLine(out, QStringLiteral("DESCRIPTION:") +
                         escapeText(QStringLiteral("Guest: ") + name + QLatin1Char('\n') + guests +
                                    QStringLiteral(": ") + covers + QLatin1Char('\n') +
                                    QStringLiteral("Tables: ") + tables + QLatin1Char('\n') +
                                    QStringLiteral("Venue: ") + venue));
        addLine(out, QStringLiteral("END:VEVENT"));
        // The buffer is handed on only between events, so a piece always ends with a whole line.
        if (out.size() >= OutputFile::PieceBytes) {
            sink(out);
            out.clear();
        }
    }
    addLine(out, QStringLiteral("END:VCALENDAR"));
    sink(out);
    // The last piece is sent before the final advance, so a stop asked for here still leaves a
    // complete file with the sink.
    return progress.advance(rows);
}

// Backslash, semicolon and comma get a backslash before them, and each line break becomes
// backslash n: "a;b" CR LF "c" gives a\;b\nc. Tab is kept.
QString escapeText(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char(';') || c == QLatin1Char(',')) {
            escaped += QLatin1Char('\\');
            escaped += c;
        } else if (c == QLatin1Char('\r')) {
            // CR LF and a lone CR are one line break each.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            escaped += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\n')) {
            escaped += QStringLiteral("\\n");
        } else if (c.unicode() < 0x20 && c != QLatin1Char('\t')) {
            // Other control characters are not allowed in a TEXT value.
            continue;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// Continuation bytes (10xxxxxx) are taken with their lead byte, so a fold never splits a
// character. A fold writes CR LF and a space, and that space counts as the new line's first octet:
// 80 ASCII characters give 75, then a space and 5. An empty line gives CR LF alone.
QByteArray foldLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    QByteArray out;
    int lineOctets = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        // One character: a lead byte and its continuation bytes.
        qsizetype next = i + 1;
        while (next < bytes.size() && (static_cast<quint8>(bytes.at(next)) & 0xC0) == 0x80)
            ++next;
        const int size = static_cast<int>(next - i);
        if (lineOctets + size > MaxOctets) {
            out += "\r\n ";
            lineOctets = 1;
        }
        out += bytes.mid(i, size);
        lineOctets += size;
        i = next;
    }
    out += "\r\n";
    return out;
}

QString uid(qint64 reservationId)
{
    return QStringLiteral("reservation-%1@orlenza").arg(reservationId);
}

} // namespace CalendarExport
