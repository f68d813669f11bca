#include "config/core/ConfigWizard.h"

#include "base/core/SortKey.h"
#include "config/core/RestaurantSettings.h"
#include "config/core/TableConfig.h"
#include "data/core/SettingsRow.h"
#include "data/core/Values.h"

#include <algorithm>

namespace ConfigWizard
{

std::optional<Choices> load(const Database& db)
{
    const auto row = readSettingsRow(db);
    if (!row)
        return std::nullopt;
    Choices c;
    c.dineLength = row->dineLength;
    c.endBreakfastAt = row->endBreakfastAt;
    c.endLunchAt = row->endLunchAt;
    QSqlQuery q = db.query(QStringLiteral("SELECT ID, Name, TotalCovers FROM [table] ORDER BY ID"));
    while (q.next())
        c.tables.push_back(
            {q.value(0).toLongLong(), false, NullToText(q.value(1)), q.value(2).toInt()});
    std::stable_sort(
        c.tables.begin(), c.tables.end(),
        [](const TableEntry& a, const TableEntry& b) { return sortsBefore(a.name, b.name); });
    return c;
}

QString tableEntryText(const TableEntry& entry)
{
    return QStringLiteral("%1 (%2 covers)").arg(entry.name).arg(entry.covers);
}

std::optional<int> parseCovers(const QString& text)
{
    return TableConfig::parseCovers(text);
}

void finish(const Database& db, const QString& coverName, const Choices& choices)
{
    db.transaction([&] {
        RestaurantSettings::Values values;
        values.coverName = coverName;
        values.dineLength = choices.dineLength;
        values.endBreakfastAt = choices.endBreakfastAt;
        values.endLunchAt = choices.endLunchAt;
        // New tables stand in the default venue, the first one.
        const qint64 venue = db.scalar(QStringLiteral("SELECT min(ID) FROM Venue")).toLongLong();
        for (const TableEntry& t : choices.tables) {
            if (t.removed && t.id != -1)
                TableConfig::removeTable(db, t.id);
            else if (!t.removed && t.id == -1)
                TableConfig::addTable(db, t.name, QString(), t.covers, venue);
        }
        RestaurantSettings::write(db, values);
    });
}

} // namespace ConfigWizard
