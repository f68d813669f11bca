/*
 * Checks and stores table combinations: a name, a venue, a cover range and at least two tables of
 * that venue. save first merges repeated table ids, then in one transaction runs refusal, writes
 * the combination row and replaces its table links; on a refusal it returns before anything is
 * written. remove deletes the links, then the row. venueTables lists the tables a combination may
 * join, by name.
 */
#include "config/core/TableCombinationConfig.h"

#include "availability/core/SeatingRules.h"
#include "base/core/Settings.h"
#include "base/core/SortKey.h"
#include "data/core/Values.h"

#include <QStringList>
#include <algorithm>

namespace TableCombinationConfig
{

namespace
{

QVector<qint64> distinctIds(QVector<qint64> ids)
{
    // {7, 3, 7} becomes {3, 7}, so a table picked twice counts once toward the two-table minimum
    // and gets one link.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Whether every one of the tables stands in the venue.
bool allInVenue(const Database& db, qint64 venueId, const QVector<qint64>& ids)
{
    // One placeholder per id, bound after the venue: ids {3, 7} give "IN (?, ?)" with the venue, 3
    // and 7, and a count of 2 equal to the size means true. The ids must be distinct for the count
    // to match; refusal calls this only with two or more.
    QStringList marks;
    QVariantList binds{venueId};
    for (const qint64 id : ids) {
        marks << QStringLiteral("?");
        binds << id;
    }
    return db.scalar(QStringLiteral("SELECT count(*) FROM [table] WHERE VenueID = ? AND ID IN (%1)")
                         .arg(marks.join(QStringLiteral(", "))),
                     binds)
               .toInt() == ids.size();
}

QVector<IdName> venueCombinations(const Database& db, qint64 venueId)
{
    QSqlQuery q = db.query(
        QStringLiteral("SELECT ID, Name FROM TableCombination WHERE VenueID = ?"), {venueId});
    QVector<IdName> rows;
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), NullToText(q.value(1))});
    return rows;
}

QString refusal(const Database& db, const Draft& draft, const QVector<qint64>& tables)
{
    // A name of spaces alone counts as empty.
    if (draft.name.trimmed().isEmpty())
        return QStringLiteral("Please enter a name for the table combination.");
    // Editing a combination that was deleted meanwhile is refused before any UPDATE or link
    // insert.
    if (draft.id != NameLists::NewRow &&
        db.scalar(QStringLiteral("SELECT count(*) FROM TableCombination WHERE ID = ?"), {draft.id})
                .toInt() == 0)
        return QStringLiteral("This table combination no longer exists.");
    // The venue name is used only in the message; an unknown venue gives empty text, and the
    // message then names no venue.
    const QString venue = NullToText(
        db.scalar(QStringLiteral("SELECT Name FROM Venue WHERE ID = ?"), {draft.venueId}));
    // The name is compared only with combinations of the same venue; the draft's own row is
    // skipped by its id.
    if (const auto why = NameLists::refusal(NameLists::Kind::TableCombination, draft.name, draft.id,
                                            venueCombinations(db, draft.venueId), venue))
        return *why;
    // Counted after repeats are merged.
    if (tables.size() < 2)
        return QStringLiteral("Please choose at least two tables to join.");
    if (!allInVenue(db, draft.venueId, tables))
        return QStringLiteral("Each table of a combination must be in the combination's venue.");
    // The checks run in this order, so only the first failing one is reported.
    if (draft.minCovers < 1)
        return QStringLiteral("The least covers must be at least 1.");
    if (draft.maxCovers < draft.minCovers)
        return QStringLiteral("The most covers cannot be fewer than the least covers.");
    // Joined tables may seat more than apart (a guest at each end), so their own covers set no
    // bound.
    if (draft.maxCovers > SeatingRules::MaxCovers)
        return QStringLiteral("The most covers can be at most %1.").arg(SeatingRules::MaxCovers);
    return {};
}

} // namespace

QVector<TableCombinations::Member> venueTables(const Database& db, qint64 venueId)
{
    QSqlQuery q = db.query(
        QStringLiteral("SELECT ID, Name, TotalCovers FROM [table] WHERE VenueID = ? ORDER BY ID"),
        {venueId});
    QVector<TableCombinations::Member> tables;
    while (q.next())
        tables.push_back({q.value(0).toLongLong(), NullToText(q.value(1)),
                          StoredValue::integer(q.value(2), 0, 9999, 0)});
    // Tables whose names sort alike keep their id order.
    std::stable_sort(tables.begin(), tables.end(),
                     [](const TableCombinations::Member& a, const TableCombinations::Member& b) {
                         return sortsBefore(a.name, b.name);
                     });
    return tables;
}

NameLists::Saved save(const Database& db, const Draft& draft)
{
    const QVector<qint64> tables = distinctIds(draft.tableIds);
    NameLists::Saved saved;
    db.transaction([&] {
        // An edited combination keeps its id; a new one gets the inserted id below.
        saved = {draft.id, QString()};
        saved.refused = refusal(db, draft, tables);
        // An empty refusal means the draft may be stored.
        if (!saved)
            return;
        const FieldList fields{{QStringLiteral("Name"), draft.name},
                               {QStringLiteral("VenueID"), draft.venueId},
                               {QStringLiteral("MinCovers"), draft.minCovers},
                               {QStringLiteral("MaxCovers"), draft.maxCovers}};
        if (draft.id == NameLists::NewRow) {
            saved.id = db.insert(QStringLiteral("TableCombination"), fields);
        } else {
            db.execute(QStringLiteral("UPDATE TableCombination SET Name = ?, VenueID = ?, "
                                      "MinCovers = ?, MaxCovers = ? WHERE ID = ?"),
                       {draft.name, draft.venueId, draft.minCovers, draft.maxCovers, draft.id});
            // The old links are dropped, so the chosen tables replace them rather than join them.
            db.execute(QStringLiteral("DELETE FROM TableCombinationTable WHERE CombinationID = ?"),
                       {draft.id});
        }
        // saved.id is the id just inserted or the edited draft's own.
        for (const qint64 table : tables)
            db.execute(QStringLiteral("INSERT INTO TableCombinationTable (CombinationID, TableID) "
                                      "VALUES (?, ?)"),
                       {saved.id, table});
    });
    return saved;
}

bool remove(const Database& db, qint64 id)
{
    bool removed = false;
    db.transaction([&] {
        // The links go first, so none is left pointing at a removed combination.
        db.execute(QStringLiteral("DELETE FROM TableCombinationTable WHERE CombinationID = ?"),
                   {id});
        // True only when a combination row with this id was deleted.
        removed = db.execute(QStringLiteral("DELETE FROM TableCombination WHERE ID = ?"), {id}) > 0;
    });
    return removed;
}

} // namespace TableCombinationConfig
