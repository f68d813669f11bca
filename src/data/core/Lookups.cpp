/*
 * Reads small lookup tables as id and name pairs for drop-down lists. Each list function runs one
 * fixed query through readIdNames, reading rows in id order, and the referrals are sorted again by
 * name.
 */
#include "data/core/Lookups.h"

#include "base/core/SortKey.h"
#include "data/core/Values.h"

#include <algorithm>

namespace
{

// Column 0 is read as the id and column 1 as the name; a null name becomes an empty string through
// NullToText.
QVector<IdName> readIdNames(const Database& db, const QString& sql)
{
    QVector<IdName> rows;
    QSqlQuery q = db.query(sql);
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), NullToText(q.value(1))});
    return rows;
}

} // namespace

QVector<IdName> listVenues(const Database& db)
{
    return readIdNames(db, QStringLiteral("SELECT id, name FROM Venue ORDER BY id"));
}

QVector<IdName> listMealPlans(const Database& db)
{
    return readIdNames(db, QStringLiteral("SELECT id, name FROM MealPlan ORDER BY id"));
}

QVector<IdName> listReferrals(const Database& db)
{
    // Read in id order, sorted here as people read the names; equal names keep the id order.
    QVector<IdName> rows =
        readIdNames(db, QStringLiteral("SELECT id, name FROM referral ORDER BY id"));
    // A stable sort keeps ids in order among names that sortsBefore treats as equal. Rows (1,
    // "Zoe") and (2, "Adam") come out as Adam first, then Zoe.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const IdName& a, const IdName& b) { return sortsBefore(a.name, b.name); });
    return rows;
}

QVector<IdName> listCustomerTypes(const Database& db)
{
    return readIdNames(db, QStringLiteral("SELECT id, name FROM customertype ORDER BY id"));
}

QVector<IdName> listSpecialOccasions(const Database& db)
{
    return readIdNames(db, QStringLiteral("SELECT id, name FROM specialoccassion ORDER BY id"));
}
