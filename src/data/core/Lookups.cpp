#include "data/core/Lookups.h"

#include "data/core/Values.h"

namespace
{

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
    return readIdNames(db, QStringLiteral("SELECT id, name FROM referral ORDER BY name, id"));
}

QVector<IdName> listCustomerTypes(const Database& db)
{
    return readIdNames(db, QStringLiteral("SELECT id, name FROM customertype ORDER BY id"));
}

QVector<IdName> listSpecialOccasions(const Database& db)
{
    return readIdNames(db, QStringLiteral("SELECT id, name FROM specialoccassion ORDER BY id"));
}
