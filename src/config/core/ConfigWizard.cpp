/*
 * Reads the settings row, the first venue and every table into a Choices value that the wizard
 * then edits in memory, checks each name typed for a new table against that in-memory list, and at
 * the end writes the whole of it in one transaction. Call load first; addRefusal reads only the
 * choices, while finish checks the names again against the book as it is then. A Refused value
 * carries a refusal out of the transaction lambda to the caller.
 */
#include "config/core/ConfigWizard.h"

#include "base/core/SortKey.h"
#include "config/core/NameLists.h"
#include "config/core/RestaurantSettings.h"
#include "config/core/TableConfig.h"
#include "data/core/SettingsRow.h"
#include "data/core/Values.h"

#include <algorithm>

namespace ConfigWizard
{

std::optional<Choices> load(const Database& db)
{
    // Without a settings row the wizard gets nothing, not a half-filled Choices.
    const auto row = readSettingsRow(db);
    if (!row)
        return std::nullopt;
    Choices c;
    c.dineLength = row->dineLength;
    c.endBreakfastAt = row->endBreakfastAt;
    c.endLunchAt = row->endLunchAt;
    QSqlQuery venue = db.query(QStringLiteral("SELECT ID, Name FROM Venue ORDER BY ID"));
    // Only the first venue by id is read; with no venue row, venueId keeps 0 and venueName stays
    // empty.
    if (venue.next()) {
        c.venueId = venue.value(0).toLongLong();
        c.venueName = NullToText(venue.value(1));
    }
    // Only the first venue row is wanted, so its result set is released before the table query
    // runs.
    venue.finish();
    QSqlQuery q =
        db.query(QStringLiteral("SELECT ID, Name, TotalCovers, VenueID FROM [table] ORDER BY ID"));
    while (q.next())
        c.tables.push_back({q.value(0).toLongLong(), false, NullToText(q.value(1)),
                            q.value(2).toInt(), q.value(3).toLongLong()});
    // Tables whose names sort alike keep their id order.
    std::stable_sort(
        c.tables.begin(), c.tables.end(),
        [](const TableEntry& a, const TableEntry& b) { return sortsBefore(a.name, b.name); });
    return c;
}

QString tableEntryText(const TableEntry& entry)
{
    // A table "Window 1" with 4 covers gives "Window 1 (4 covers)".
    return QStringLiteral("%1 (%2 covers)").arg(entry.name).arg(entry.covers);
}

std::optional<int> parseCovers(const QString& text)
{
    // The same rule the table settings use, so both accept the same text.
    return TableConfig::parseCovers(text);
}

std::optional<QString> addRefusal(const Choices& choices, const QString& name)
{
    QVector<IdName> rows;
    for (const TableEntry& t : choices.tables) {
        // Removed tables drop out, so their names can be taken again; stored tables of other
        // venues drop out, since names need differ only within a venue; tables added in this run
        // count whatever their venueId, because finish puts them in the first venue.
        if (!t.removed && (t.id == -1 || t.venueId == choices.venueId))
            rows.push_back({t.id == -1 ? NameLists::NewRow : t.id, t.name});
    }
    // With NewRow as ownId no listed row counts as the name's own, so every one is compared.
    return NameLists::refusal(NameLists::Kind::Table, name, NameLists::NewRow, rows,
                              choices.venueName);
}

namespace
{

// Thrown out of the transaction, so that nothing of the run is kept.
struct Refused {
    QString why;
};

} // namespace

std::optional<QString> finish(const Database& db, const QString& coverName, const Choices& choices)
{
    try {
        db.transaction([&] {
            RestaurantSettings::Values values;
            values.coverName = coverName;
            values.dineLength = choices.dineLength;
            values.endBreakfastAt = choices.endBreakfastAt;
            values.endLunchAt = choices.endLunchAt;
            // New tables stand in the default venue, the first one.
            const qint64 venue =
                db.scalar(QStringLiteral("SELECT min(ID) FROM Venue")).toLongLong();
            // The tables removed first, so that a name they free can be taken again.
            for (const TableEntry& t : choices.tables) {
                // A table added and removed in the same run was never stored, so there is nothing
                // to delete.
                if (t.removed && t.id != -1)
                    TableConfig::removeTable(db, t.id);
            }
            for (const TableEntry& t : choices.tables) {
                // Stored tables are not written again here; only the new ones are added.
                if (t.removed || t.id != -1)
                    continue;
                // addTable checks the name against the book after the removals; its refusal throws
                // Refused, so the removals and any tables added before it are not kept.
                const auto saved = TableConfig::addTable(db, t.name, QString(), t.covers, venue);
                if (!saved)
                    throw Refused{saved.refused};
            }
            // The settings are written only after every new table has been accepted.
            RestaurantSettings::write(db, values);
        });
    } catch (const Refused& refused) {
        return refused.why;
    }
    return std::nullopt;
}

} // namespace ConfigWizard
