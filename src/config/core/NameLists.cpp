#include "config/core/NameLists.h"

#include "data/core/Values.h"

namespace NameLists
{

namespace
{

// Table names come from this fixed list, never from input.
QString tableOf(List which)
{
    switch (which) {
    case List::Venue:
        return QStringLiteral("Venue");
    case List::Referral:
        return QStringLiteral("Referral");
    case List::SpecialOccasion:
        return QStringLiteral("specialoccassion");
    }
    return {};
}

} // namespace

QVector<IdName> list(const Database& db, List which)
{
    const bool occasions = which == List::SpecialOccasion;
    QSqlQuery q = db.query(
        QStringLiteral("SELECT ID, Name FROM [%1] WHERE ID <> ? ORDER BY ID").arg(tableOf(which)),
        {occasions ? NoOccasionId : qint64(-1)});
    QVector<IdName> rows;
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), NullToText(q.value(1))});
    return rows;
}

std::optional<QString> readName(const Database& db, List which, qint64 id)
{
    QSqlQuery q =
        db.query(QStringLiteral("SELECT Name FROM [%1] WHERE ID = ?").arg(tableOf(which)), {id});
    if (!q.next())
        return std::nullopt;
    return NullToText(q.value(0));
}

qint64 insertName(const Database& db, List which, const QString& name)
{
    return db.insert(tableOf(which), {{QStringLiteral("Name"), name}});
}

void updateName(const Database& db, List which, qint64 id, const QString& name)
{
    db.execute(QStringLiteral("UPDATE [%1] SET Name = ? WHERE ID = ?").arg(tableOf(which)),
               {name, id});
}

bool removeRow(const Database& db, List which, qint64 id)
{
    try {
        db.execute(QStringLiteral("DELETE FROM [%1] WHERE ID = ?").arg(tableOf(which)), {id});
    } catch (const DbError&) {
        return false;
    }
    return true;
}

int customersWithReferral(const Database& db, qint64 referralId)
{
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM Customer WHERE ReferralID = ?"), {referralId})
        .toInt();
}

int reservationsWithOccasion(const Database& db, qint64 occasionId)
{
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM Reservation WHERE SpecialOccassionID = ?"),
                {occasionId})
        .toInt();
}

} // namespace NameLists
