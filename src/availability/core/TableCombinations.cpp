/*
 * Loads one venue's joinable table combinations in a single joined query, ordered by combination
 * ID so each combination's rows arrive together. It drops any combination with fewer than two
 * tables in the venue, then orders members and combinations by name. removeTable keeps the stored
 * data in the same shape: it deletes a table's memberships, then any combination left below two
 * tables.
 */
#include "availability/core/TableCombinations.h"

#include "availability/core/SeatingRules.h"
#include "base/core/Settings.h"
#include "base/core/SortKey.h"
#include "data/core/Values.h"

#include <algorithm>

namespace TableCombinations
{

QVector<qint64> Combination::tableIds() const
{
    QVector<qint64> ids;
    for (const Member& m : members)
        ids.push_back(m.tableId);
    return ids;
}

QStringList Combination::tableNames() const
{
    QStringList names;
    for (const Member& m : members)
        names << m.name;
    return names;
}

QVector<Combination> forVenue(const Database& db, qint64 venueId)
{
    QVector<Combination> combinations;
    // One statement: each combination with its tables, only the venue's own (a table another
    // tool moved to another venue cannot be joined with these).
    QSqlQuery q = db.query(
        QStringLiteral("SELECT c.ID, c.Name, c.MinCovers, c.MaxCovers, t.ID, t.Name, "
                       "t.TotalCovers FROM TableCombination c LEFT JOIN TableCombinationTable ct "
                       "ON ct.CombinationID = c.ID LEFT JOIN [table] t ON t.ID = ct.TableID AND "
                       "t.VenueID = c.VenueID WHERE c.VenueID = ? ORDER BY c.ID, t.ID"),
        {venueId});
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        // Rows of one combination are adjacent because of ORDER BY c.ID, so a changed ID starts
        // the next combination.
        if (combinations.isEmpty() || combinations.last().id != id) {
            Combination combination;
            combination.id = id;
            combination.name = NullToText(q.value(1));
            combination.venueId = venueId;
            combination.minCovers = StoredValue::integer(q.value(2), 1, SeatingRules::MaxCovers, 1);
            // Unreadable, the combination seats nobody rather than everybody.
            combination.maxCovers = StoredValue::integer(q.value(3), 1, SeatingRules::MaxCovers, 0);
            combinations.push_back(std::move(combination));
        }
        // A combination with no tables, or whose table now sits in another venue, gives a null
        // table ID through the LEFT JOINs. The combination is still created, just without that
        // member.
        if (!q.value(4).isNull())
            combinations.last().members.push_back({q.value(4).toLongLong(), NullToText(q.value(5)),
                                                   StoredValue::integer(q.value(6), 0, 9999, 0)});
    }
    QVector<Combination> kept;
    for (Combination& combination : combinations) {
        if (combination.members.size() < 2)
            continue;
        // Stable, so members with equal names keep their table ID order from the query.
        std::stable_sort(
            combination.members.begin(), combination.members.end(),
            [](const Member& a, const Member& b) { return sortsBefore(a.name, b.name); });
        // A least of 6 with a most of 4 becomes 4, and an unreadable most of 0 makes the least 0
        // too.
        combination.minCovers = std::min(combination.minCovers, combination.maxCovers);
        kept.push_back(std::move(combination));
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Combination& a, const Combination& b) {
        return sortsBefore(a.name, b.name);
    });
    return kept;
}

void removeTable(const Database& db, qint64 tableId)
{
    db.execute(QStringLiteral("DELETE FROM TableCombinationTable WHERE TableID = ?"), {tableId});
    // Runs after the first delete so the count no longer includes the removed table. It prunes any
    // combination, in any venue, left with under two tables.
    db.execute(QStringLiteral("DELETE FROM TableCombination WHERE (SELECT count(*) FROM "
                              "TableCombinationTable ct WHERE ct.CombinationID = "
                              "TableCombination.ID) < 2"));
}

} // namespace TableCombinations
