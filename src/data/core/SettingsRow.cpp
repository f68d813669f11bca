#include "data/core/SettingsRow.h"

#include "data/core/Values.h"

std::optional<SettingsRow> readSettingsRow(const Database& db)
{
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT covername, dinelength, endbreakfastat, endlunchat FROM settings LIMIT 1"));
    if (!q.next())
        return std::nullopt;
    SettingsRow row;
    row.coverName = NullToText(q.value(0));
    row.dineLength = q.value(1).toInt();
    row.endBreakfastAt = fromDbTime(q.value(2));
    row.endLunchAt = fromDbTime(q.value(3));
    if (!row.endBreakfastAt.isValid())
        row.endBreakfastAt = QTime(0, 0);
    if (!row.endLunchAt.isValid())
        row.endLunchAt = QTime(0, 0);
    return row;
}
