#include "availability/core/TableBlocks.h"

#include "base/core/MealPeriods.h"

namespace TableBlocks
{

QString appliesCondition(const QString& alias, const QDate& date, const QString& period,
                         QVariantList& binds)
{
    // Block dates may be stored with or without a time of day; date() compares the days.
    const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
    binds << day << day;
    QString sql = QStringLiteral("%1.Enabled <> 0 AND (%1.AllDates <> 0 OR (date(%1.FromDate) <= "
                                 "? AND date(%1.ToDate) >= ?))")
                      .arg(alias);
    // Column names come from this fixed list, never from input.
    if (period == MealPeriods::Breakfast)
        sql += QStringLiteral(" AND %1.AvailBreak <> 0").arg(alias);
    else if (period == MealPeriods::Lunch)
        sql += QStringLiteral(" AND %1.AvailLunch <> 0").arg(alias);
    else if (period == MealPeriods::Dinner)
        sql += QStringLiteral(" AND %1.AvailDinner <> 0").arg(alias);
    return sql;
}

} // namespace TableBlocks
