/*
 * Stores and checks the names of the short lists (venues, referrals and special occasions) and
 * supplies the name rule that the table, block and combination settings also use. refusal is that
 * rule: a row's own unchanged name passes at once, then the length limit of its kind is checked,
 * then any other row whose name matches up to case and surrounding spaces. insertName and
 * updateName read every row and check the name inside the same transaction as the write. SQL table
 * names come only from tableOf's fixed list; every value goes as a bound parameter.
 */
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

// As the dialogs call one row of the kind.
QString nounOf(Kind kind)
{
    switch (kind) {
    case Kind::Table:
        return QStringLiteral("table");
    case Kind::Venue:
        return QStringLiteral("venue");
    case Kind::Referral:
        return QStringLiteral("referral");
    case Kind::SpecialOccasion:
        return QStringLiteral("special occassion");
    case Kind::TableBlock:
        return QStringLiteral("Table Block");
    case Kind::TableCombination:
        return QStringLiteral("table combination");
    }
    return {};
}

// Every row of the list, the "no occasion" one too: the reservation form offers it beside
// the others.
QVector<IdName> allRows(const Database& db, List which)
{
    // Unlike list, no row is left out here, so insertName and updateName refuse a name that
    // clashes with the "no occasion" row too.
    QSqlQuery q = db.query(QStringLiteral("SELECT ID, Name FROM [%1]").arg(tableOf(which)));
    QVector<IdName> rows;
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), NullToText(q.value(1))});
    return rows;
}

} // namespace

Kind kindOf(List which)
{
    switch (which) {
    case List::Venue:
        return Kind::Venue;
    case List::Referral:
        return Kind::Referral;
    case List::SpecialOccasion:
        return Kind::SpecialOccasion;
    }
    return Kind::Venue;
}

// A 31-character table name is too long, while a venue name of 50 characters passes.
int maxLength(Kind kind)
{
    // A table's name is shown beside its venue's in lists and on the floor plan.
    return kind == Kind::Table ? 30 : 50;
}

bool sameName(const QString& a, const QString& b)
{
    // Only outer spaces are dropped: " Patio" and "patio " are the same name, but "Patio 1" and
    // "Patio  1" are not.
    return QString::compare(a.trimmed(), b.trimmed(), Qt::CaseInsensitive) == 0;
}

std::optional<QString> refusal(Kind kind, const QString& name, qint64 ownId,
                               const QVector<IdName>& rows, const QString& venue)
{
    // With NewRow as ownId no row is its own, so a new name is compared with every row.
    const auto own = [ownId](const IdName& row) { return ownId != NewRow && row.id == ownId; };
    for (const IdName& row : rows) {
        // This check comes before the length check, so a stored name longer than the limit can be
        // saved again unchanged; any change, even of case alone, goes through both checks.
        if (own(row) && row.name == name)
            return std::nullopt;
    }
    const int limit = maxLength(kind);
    // Counted in QString units. A 35-character table name gives "A table name can be at most 30
    // characters long; this one has 35."
    if (name.size() > limit) {
        return QStringLiteral("A %1 name can be at most %2 characters long; this one has %3. "
                              "Please shorten it to continue.")
            .arg(nounOf(kind))
            .arg(limit)
            .arg(name.size());
    }
    for (const IdName& row : rows) {
        // The row's own name is skipped, so renaming "patio" to "Patio" does not clash with
        // itself.
        if (own(row) || !sameName(row.name, name))
            continue;
        const bool perVenue = kind == Kind::Table || kind == Kind::TableCombination;
        // The message quotes the stored spelling of the clashing row, not the typed one, and names
        // the venue only for tables and combinations when the caller gives one.
        const QString where = perVenue && !venue.isEmpty()
                                  ? QStringLiteral(" in the venue \"%1\"").arg(venue)
                                  : QString();
        return QStringLiteral("There is already a %1 named \"%2\"%3. Please enter another name "
                              "to continue.")
            .arg(nounOf(kind), row.name, where);
    }
    return std::nullopt;
}

QVector<IdName> list(const Database& db, List which)
{
    const bool occasions = which == List::SpecialOccasion;
    // For occasions the "no occasion" row is left out; for the other lists NewRow's -1 is bound,
    // and it matches no row.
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
    // Nothing only when no row has that id.
    if (!q.next())
        return std::nullopt;
    return NullToText(q.value(0));
}

Saved insertName(const Database& db, List which, const QString& name)
{
    Saved saved;
    // The rows compared and the insert share one transaction.
    db.transaction([&] {
        saved = {};
        // No venue is passed, so these messages never name one.
        if (const auto why = refusal(kindOf(which), name, NewRow, allRows(db, which)))
            saved.refused = *why;
        else
            saved.id = db.insert(tableOf(which), {{QStringLiteral("Name"), name}});
    });
    return saved;
}

Saved updateName(const Database& db, List which, qint64 id, const QString& name)
{
    Saved saved;
    db.transaction([&] {
        saved = {id, QString()};
        // The id stays in saved even when the name is refused; passing it as ownId keeps the row
        // from clashing with its own name.
        if (const auto why = refusal(kindOf(which), name, id, allRows(db, which)))
            saved.refused = *why;
        else
            db.execute(QStringLiteral("UPDATE [%1] SET Name = ? WHERE ID = ?").arg(tableOf(which)),
                       {name, id});
    });
    return saved;
}

bool removeRow(const Database& db, List which, qint64 id)
{
    try {
        // Any database error counts as a refusal and returns false.
        db.execute(QStringLiteral("DELETE FROM [%1] WHERE ID = ?").arg(tableOf(which)), {id});
    } catch (const DbError&) {
        return false;
    }
    return true;
}

int customersWithReferral(const Database& db, qint64 referralId)
{
    // Zero when no customer has this referral.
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
