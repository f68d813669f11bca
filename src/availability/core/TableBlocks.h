#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

// When a table block applies: enabled, open for the meal period, and either for all dates or
// with the date inside its range, the first and the last date both included.
namespace TableBlocks
{

// Condition over the table block aliased `alias`; appends its values to binds in order.
QString appliesCondition(const QString& alias, const QDate& date, const QString& period,
                         QVariantList& binds);

} // namespace TableBlocks
