#include "availability/core/TableCombinations.h"

#include "availability/core/SeatingRules.h"
#include "base/core/Settings.h"
#include "base/core/SortKey.h"
#include "data/core/Values.h"

#include <QHash>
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
    QHash<qint64, int> at;
    QSqlQuery c = db.query(QStringLiteral("SELECT ID, Name, MinCovers, MaxCovers FROM "
                                          "TableCombination WHERE VenueID = ? ORDER BY ID"),
                           {venueId});
    while (c.next()) {
        Combination combination;
        combination.id = c.value(0).toLongLong();
        combination.name = NullToText(c.value(1));
        combination.venueId = venueId;
        combination.minCovers = StoredValue::integer(c.value(2), 1, SeatingRules::MaxCovers, 1);
        // Unreadable, the combination seats nobody rather than everybody.
        combination.maxCovers = StoredValue::integer(c.value(3), 1, SeatingRules::MaxCovers, 0);
        at.insert(combination.id, static_cast<int>(combinations.size()));
        combinations.push_back(std::move(combination));
    }
    // Only the venue's own tables count: a table moved to another venue by another tool
    // cannot be joined with these.
    QSqlQuery m = db.query(
        QStringLiteral("SELECT ct.CombinationID, t.ID, t.Name, t.TotalCovers FROM "
                       "TableCombinationTable ct JOIN TableCombination c ON c.ID = "
                       "ct.CombinationID JOIN [table] t ON t.ID = ct.TableID WHERE c.VenueID = ? "
                       "AND t.VenueID = ? ORDER BY ct.CombinationID, t.ID"),
        {venueId, venueId});
    while (m.next()) {
        const auto it = at.constFind(m.value(0).toLongLong());
        if (it == at.constEnd())
            continue;
        combinations[*it].members.push_back({m.value(1).toLongLong(), NullToText(m.value(2)),
                                             StoredValue::integer(m.value(3), 0, 9999, 0)});
    }
    QVector<Combination> kept;
    for (Combination& combination : combinations) {
        if (combination.members.size() < 2)
            continue;
        std::stable_sort(
            combination.members.begin(), combination.members.end(),
            [](const Member& a, const Member& b) { return sortsBefore(a.name, b.name); });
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
    db.execute(QStringLiteral("DELETE FROM TableCombination WHERE (SELECT count(*) FROM "
                              "TableCombinationTable ct WHERE ct.CombinationID = "
                              "TableCombination.ID) < 2"));
}

} // namespace TableCombinations
