/*
 * Keeps the restaurant's tables in the database: it lists them for display, checks and adds a new
 * one, counts the reservations that hold one, and removes one along with every row that refers to
 * it. listTables sorts in memory with sortsBefore rather than in SQL. venueTables supplies the
 * names that addTable checks a new name against. addTable and removeTable each do all their reads
 * and writes inside a single db.transaction call.
 */
#include "config/core/TableConfig.h"

#include "availability/core/TableCombinations.h"
#include "base/core/SortKey.h"
#include "data/core/Values.h"

#include <algorithm>

namespace TableConfig
{

QVector<IdName> listTables(const Database& db)
{
    // The inner join leaves out tables whose venue row is missing. ORDER BY t.ID gives the stable
    // sort a fixed starting order, so rows that sortsBefore ranks equal stay in ID order.
    QSqlQuery q = db.query(QStringLiteral("SELECT t.ID, t.Name, v.Name FROM [table] t JOIN Venue v "
                                          "ON v.ID = t.VenueID ORDER BY t.ID"));
    struct Row {
        qint64 id;
        QString table;
        QString venue;
    };
    QVector<Row> rows;
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), NullToText(q.value(1)), NullToText(q.value(2))});
    // By venue, then table, as people read the names.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        // The venue decides first, and the table name decides only between rows of the same venue.
        if (a.venue != b.venue)
            return sortsBefore(a.venue, b.venue);
        return sortsBefore(a.table, b.table);
    });
    QVector<IdName> tables;
    for (const Row& r : rows)
        tables.push_back({r.id, tableEntry(r.table, r.venue)});
    return tables;
}

QString tableEntry(const QString& table, const QString& venue)
{
    // An empty venue name still gets its brackets, so table "12" gives "12 ()".
    return table + QStringLiteral(" (") + venue + QStringLiteral(")");
}

std::optional<int> parseCovers(const QString& text)
{
    bool ok = false;
    // Trimming lets " 4 " parse. Empty text, "4.5", "abc" or a number too big for int leave ok
    // false. "0" and "1000" fail the range check, and "999" is returned as 999.
    const int covers = text.trimmed().toInt(&ok);
    if (!ok || covers < MinCovers || covers > MaxCovers)
        return std::nullopt;
    return covers;
}

NameLists::Saved addTable(const Database& db, const QString& name, const QString& notes, int covers,
                          qint64 venueId)
{
    NameLists::Saved saved;
    db.transaction([&] {
        // Cleared at the start of the body so the result holds only what this run of the body set,
        // and a refusal returns with only refused filled.
        saved = {};
        // The venue's name and its current tables are what refusal checks the new name against.
        const QString venue =
            NullToText(db.scalar(QStringLiteral("SELECT Name FROM Venue WHERE ID = ?"), {venueId}));
        if (const auto why = NameLists::refusal(NameLists::Kind::Table, name, NameLists::NewRow,
                                                venueTables(db, venueId), venue)) {
            saved.refused = *why;
            return;
        }
        // The new row's ID is kept both for the caller and for the block link inserted next.
        saved.id = db.insert(QStringLiteral("table"), {{QStringLiteral("Name"), name},
                                                       {QStringLiteral("Comments"), notes},
                                                       {QStringLiteral("TotalCovers"), covers},
                                                       {QStringLiteral("VenueID"), venueId}});
        // This link to block 1 is made in the same transaction as the insert, so the new table
        // goes into block 1 as part of the same call.
        db.insert(QStringLiteral("Table_TableBlock"),
                  {{QStringLiteral("TableID"), saved.id}, {QStringLiteral("TableBlockID"), 1}});
    });
    return saved;
}

QVector<IdName> venueTables(const Database& db, qint64 venueId)
{
    // No ORDER BY, because the result is only used for checking names, not for display.
    QSqlQuery q =
        db.query(QStringLiteral("SELECT ID, Name FROM [table] WHERE VenueID = ?"), {venueId});
    QVector<IdName> tables;
    while (q.next())
        tables.push_back({q.value(0).toLongLong(), NullToText(q.value(1))});
    return tables;
}

Use tableUse(const Database& db, qint64 tableId, const QDate& today)
{
    // Midnight of today, so a reservation at 00:00 today counts in fromToday and one at 23:59
    // yesterday counts in beforeToday.
    const QString dayStart = today.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    // count over a CASE with no ELSE counts only non-null results, so each link row goes into at
    // most one column, and a row with a NULL date goes into neither. The counts are of
    // ReservationTable links, not of distinct reservations.
    QSqlQuery q = db.query(QStringLiteral("SELECT count(CASE WHEN r.ReservationDate >= ? THEN 1 "
                                          "END), count(CASE WHEN r.ReservationDate < ? THEN 1 "
                                          "END) FROM ReservationTable rt JOIN Reservation r ON "
                                          "r.ID = rt.ReservationID WHERE rt.TableID = ?"),
                           {dayStart, dayStart, tableId});
    Use use;
    // If the query yields no row, both counts stay 0.
    if (q.next()) {
        use.fromToday = q.value(0).toInt();
        use.beforeToday = q.value(1).toInt();
    }
    return use;
}

void removeTable(const Database& db, qint64 tableId)
{
    db.transaction([&] {
        // Every reservation ID is read out before anything is deleted, and finish then releases
        // the select before the deletes touch the same table.
        QVector<qint64> reservations;
        QSqlQuery q = db.query(
            QStringLiteral("SELECT DISTINCT ReservationID FROM ReservationTable WHERE TableID = ?"),
            {tableId});
        while (q.next())
            reservations << q.value(0).toLongLong();
        q.finish();
        // The reservations go whole, so their links to other tables go with them.
        for (const qint64 id : reservations) {
            // A reservation's table links are deleted before the reservation row itself.
            db.execute(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID = ?"),
                       {id});
            db.execute(QStringLiteral("DELETE FROM Reservation WHERE ID = ?"), {id});
        }
        // The block links, the floor-plan outline and the combinations all refer to the table by
        // ID and go first; the table row itself goes last.
        db.execute(QStringLiteral("DELETE FROM Table_TableBlock WHERE TableID = ?"), {tableId});
        db.execute(QStringLiteral("DELETE FROM visuallayout WHERE tableid = ?"), {tableId});
        TableCombinations::removeTable(db, tableId);
        db.execute(QStringLiteral("DELETE FROM [table] WHERE ID = ?"), {tableId});
    });
}

} // namespace TableConfig
