/*
 * Reads the first settings row into a SettingsRow. A cover name or dine length that cannot be used
 * falls back to what a new book's settings row holds, found by searching firstRows, and an
 * unreadable time falls back to midnight.
 */
#include "data/core/SettingsRow.h"

#include "base/core/Schema.h"
#include "base/core/Settings.h"
#include "data/core/Values.h"

namespace
{

// What a new book's settings row holds.
QVariant newBookValue(const QString& column)
{
    // Every first row for the settings table is searched, and the first field with the column's
    // name wins. When none matches, an invalid QVariant comes back, which reads as an empty string
    // or 0.
    for (const FirstRow& row : firstRows()) {
        if (row.table != QLatin1String("settings"))
            continue;
        for (const auto& [name, value] : row.fields) {
            if (name == column)
                return value;
        }
    }
    return {};
}

} // namespace

std::optional<SettingsRow> readSettingsRow(const Database& db)
{
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT covername, dinelength, endbreakfastat, endlunchat FROM settings LIMIT 1"));
    if (!q.next())
        return std::nullopt;
    // Static, so both defaults are looked up once, on the first call that finds a row, and reused
    // after that.
    static const QString defaultCoverName = newBookValue(QStringLiteral("covername")).toString();
    static const int defaultDineLength = newBookValue(QStringLiteral("dinelength")).toInt();
    SettingsRow row;
    row.coverName = StoredValue::text(q.value(0), defaultCoverName, MaxCoverNameLength);
    // The allowed range is 1 to MaxDineLength, 1440 minutes; a stored 2000 would read as the new
    // book's dine length.
    row.dineLength = StoredValue::integer(q.value(1), 1, MaxDineLength, defaultDineLength);
    row.endBreakfastAt = fromDbTime(q.value(2));
    row.endLunchAt = fromDbTime(q.value(3));
    // A time that fromDbTime could not read becomes midnight.
    if (!row.endBreakfastAt.isValid())
        row.endBreakfastAt = QTime(0, 0);
    if (!row.endLunchAt.isValid())
        row.endLunchAt = QTime(0, 0);
    return row;
}
