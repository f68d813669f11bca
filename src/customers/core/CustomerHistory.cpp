/*
 * Reads one customer's reservations for the history dialog. Reader pages through them in
 * start-time order by remembering the (start, id) of the last row read, then fetches table names
 * for just that page in a second query. entries drains a Reader in windows of 512. exportText
 * reads the customer's reservations, cancelled ones left out, in one query and all their table
 * names in another, then writes one text block per reservation.
 */
#include "customers/core/CustomerHistory.h"

#include "data/core/Values.h"

#include <QHash>

namespace CustomerHistory
{

namespace
{

// Only exportText uses this, to leave out reservations with this status id.
constexpr int Cancelled = 5;

// Names of the tables of each of the customer's reservations, in the order they were given.
QHash<qint64, QStringList> tableNames(const Database& db, qint64 customerId)
{
    QHash<qint64, QStringList> names;
    // Ordering by rt.id keeps each reservation's tables in the order they were given. A
    // reservation with no tables has no entry in the hash.
    QSqlQuery q =
        db.query(QStringLiteral("SELECT rt.reservationid, t.name FROM reservationtable AS rt "
                                "JOIN [table] AS t ON rt.tableid = t.id "
                                "JOIN reservation AS r ON rt.reservationid = r.id "
                                "WHERE r.customerid = ? ORDER BY rt.reservationid, rt.id"),
                 {customerId});
    while (q.next())
        names[q.value(0).toLongLong()] << NullToText(q.value(1));
    return names;
}

// Names of the tables of the reservations given, in the order they were given.
QHash<qint64, QStringList> tableNamesOf(const Database& db, const QVector<qint64>& reservationIds)
{
    QHash<qint64, QStringList> names;
    // An empty list returns before the statement is built, because "IN ()" is not valid SQL.
    if (reservationIds.isEmpty())
        return names;
    QVariantList binds;
    for (const qint64 id : reservationIds)
        binds << id;
    // For three ids this gives "?,?,?," and the chop makes it "?,?,?".
    QString marks = QStringLiteral("?,").repeated(reservationIds.size());
    marks.chop(1);
    QSqlQuery q = db.query(QStringLiteral("SELECT rt.reservationid, t.name FROM reservationtable "
                                          "AS rt JOIN [table] AS t ON rt.tableid = t.id WHERE "
                                          "rt.reservationid IN (") +
                               marks + QStringLiteral(") ORDER BY rt.reservationid, rt.id"),
                           binds);
    while (q.next())
        names[q.value(0).toLongLong()] << NullToText(q.value(1));
    return names;
}

QString joined(const QHash<qint64, QStringList>& names, qint64 reservationId)
{
    // A reservation missing from the hash yields an empty list, which joins to an empty string.
    return names.value(reservationId).join(QStringLiteral(", "));
}

} // namespace

QString title(const Database& db, qint64 customerId)
{
    QSqlQuery q = db.query(QStringLiteral("SELECT firstname, lastname FROM customer WHERE id = ?"),
                           {customerId});
    // When the customer row is gone, the placeholder title is returned.
    if (!q.next())
        return QStringLiteral("Booking history for ...");
    return QStringLiteral("Booking history for ") + NullToText(q.value(0)) + QLatin1Char(' ') +
           NullToText(q.value(1)) + QLatin1Char('.');
}

Reader::Reader(const Database& db, qint64 customerId, QLocale locale)
    : m_db(db), m_customerId(customerId), m_locale(std::move(locale))
{
}

QVector<Entry> Reader::next(int count)
{
    QVector<Entry> rows;
    // Once the end has been seen, or when count is not positive, no query is run.
    if (m_done || count <= 0)
        return rows;
    QString sql = QStringLiteral("SELECT reservation.id, reservationdate, reservationtodate, "
                                 "reservationstatus.name FROM reservation "
                                 "JOIN reservationstatus ON reservation.reservationstatusid = "
                                 "reservationstatus.id WHERE reservation.customerid = ? ");
    QVariantList binds{m_customerId};
    // On the first call m_afterStart is null, so reading starts from the oldest reservation. After
    // that, the row-value comparison resumes strictly after the last row, and id breaks ties
    // between equal start times.
    if (!m_afterStart.isNull()) {
        sql += QStringLiteral("AND (reservationdate, reservation.id) > (?, ?) ");
        binds << m_afterStart << m_afterId;
    }
    // The ORDER BY columns match the keyset columns, so the seek and the order agree.
    sql += QStringLiteral("ORDER BY reservationdate, reservation.id LIMIT ?");
    binds << count;
    const QString format = QStringLiteral("d-MMM-yyyy h:mm AP");
    QVector<qint64> ids;
    QSqlQuery q = m_db.query(sql, binds);
    while (q.next()) {
        ids << q.value(0).toLongLong();
        // Each row overwrites the cursor, so after the loop it holds the last row read.
        m_afterStart = q.value(1);
        m_afterId = ids.back();
        // The table cell is left empty until the second query fills it.
        rows.push_back(
            {ids.back(),
             {QString(), m_locale.toString(fromDbDateTime(q.value(1)), format),
              m_locale.toString(fromDbDateTime(q.value(2)), format), NullToText(q.value(3))}});
    }
    // The statement is finished before the table-name query runs.
    q.finish();
    // Fewer rows than asked means the end has been reached. With exactly 512 rows and a count of
    // 512, the first call returns 512 with m_done still false; the second call returns 0 and sets
    // it.
    m_done = rows.size() < count;
    const QHash<qint64, QStringList> names = tableNamesOf(m_db, ids);
    for (Entry& e : rows)
        e.cells[0] = joined(names, e.reservationId);
    return rows;
}

QVector<Entry> entries(const Database& db, qint64 customerId, const QLocale& locale)
{
    constexpr int Window = 512;
    Reader reader(db, customerId, locale);
    QVector<Entry> rows;
    // The loop stops at the first empty window.
    for (QVector<Entry> window = reader.next(Window); !window.isEmpty();
         window = reader.next(Window))
        rows += window;
    return rows;
}

QString exportText(const Database& db, qint64 customerId, const QLocale& locale)
{
    // The customer's table names are read once, and each printed reservation looks its names up by
    // id.
    const QHash<qint64, QStringList> names = tableNames(db, customerId);
    // The date follows the locale's short format; the times use a fixed 12-hour pattern.
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString time = QStringLiteral("hh:mm AP");
    QString text;
    AppendLine(text, QStringLiteral("Customer's Reservations."));
    AppendLine(text, QString());
    QSqlQuery q =
        db.query(QStringLiteral("SELECT reservation.id, firstname, lastname, reservationdate, "
                                "reservationtodate, noguests FROM reservation "
                                "JOIN customer ON reservation.customerid = customer.id "
                                "WHERE customer.id = ? AND reservationstatusid <> ? "
                                "ORDER BY reservationdate, reservation.id"),
                 {customerId, Cancelled});
    while (q.next()) {
        const QDateTime start = fromDbDateTime(q.value(3));
        const QDateTime end = fromDbDateTime(q.value(4));
        AppendLine(text,
                   QStringLiteral("Reservation on ") + locale.toString(start.date(), shortDate));
        AppendLine(text, QStringLiteral("From ") + locale.toString(start.time(), time) +
                             QStringLiteral(" until approx ") + locale.toString(end.time(), time));
        AppendLine(text, QStringLiteral("Guests ") + NullToText(q.value(5)));
        AppendLine(text, QStringLiteral("Under name ") + NullToText(q.value(1)) + QLatin1Char(' ') +
                             NullToText(q.value(2)));
        AppendLine(text, QString());
        // A reservation with no tables prints "Tables: " with nothing after it.
        AppendLine(text, QStringLiteral("Tables: ") + joined(names, q.value(0).toLongLong()));
        AppendLine(text, QStringLiteral("---"));
    }
    return text;
}

} // namespace CustomerHistory
