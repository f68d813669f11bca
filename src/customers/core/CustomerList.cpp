#include "customers/core/CustomerList.h"

#include "data/core/Values.h"

#include <QHash>
#include <algorithm>

namespace CustomerList
{

namespace
{

// Columns read for a row of either grid.
struct Summary {
    QString salutation, firstName, lastName, address1, address2, postcode, phone;
};

// The columns a sort orders by, before the id that breaks ties: the sort keys of the texts
// (case and accents set aside), each indexed. Only these fixed names ever reach a statement.
QStringList sortKeys(const QString& sortColumn)
{
    if (sortColumn == SortByAddress)
        return {QStringLiteral("Address1Key")};
    if (sortColumn == SortByPostcode)
        return {QStringLiteral("PostCodeKey")};
    if (sortColumn == SortByPhone)
        return {QStringLiteral("PhoneKey")};
    return {QStringLiteral("LastNameKey"), QStringLiteral("FirstNameKey")};
}

QHash<qint64, Summary> readSummaries(const Database& db, const QVector<qint64>& ids)
{
    QHash<qint64, Summary> found;
    if (ids.isEmpty())
        return found;
    found.reserve(ids.size());
    // The grids ask for a block of rows at a time, so the id list stays short.
    constexpr int Chunk = 500;
    for (int start = 0; start < ids.size(); start += Chunk) {
        const int n = std::min<int>(Chunk, ids.size() - start);
        QVariantList binds;
        binds.reserve(n);
        for (int i = start; i < start + n; ++i)
            binds << ids[i];
        QString marks = QStringLiteral("?,").repeated(n);
        marks.chop(1);
        QSqlQuery q = db.query(QStringLiteral("SELECT id, salutation, firstname, lastname, "
                                              "address1, address2, postcode, phone FROM customer "
                                              "WHERE id IN (") +
                                   marks + QLatin1Char(')'),
                               binds);
        while (q.next()) {
            found.insert(q.value(0).toLongLong(),
                         {NullToText(q.value(1)), NullToText(q.value(2)), NullToText(q.value(3)),
                          NullToText(q.value(4)), NullToText(q.value(5)), NullToText(q.value(6)),
                          NullToText(q.value(7))});
        }
    }
    return found;
}

QString nameCell(const Summary& s)
{
    return s.salutation + QLatin1Char(' ') + s.firstName + QLatin1Char(' ') + s.lastName;
}

QString addressCell(const Summary& s)
{
    return s.address2.isEmpty() ? s.address1 : s.address1 + QStringLiteral(", ") + s.address2;
}

template <typename MakeCells>
QVector<QStringList> cellsFor(const Database& db, const QVector<qint64>& ids, MakeCells make)
{
    const QHash<qint64, Summary> found = readSummaries(db, ids);
    QVector<QStringList> cells;
    cells.reserve(ids.size());
    for (const qint64 id : ids) {
        const auto it = found.constFind(id);
        cells << (it == found.cend() ? QStringList(4, QString()) : make(*it));
    }
    return cells;
}

} // namespace

QString sortColumnForHeading(int column)
{
    switch (column) {
    case 1:
        return SortByAddress;
    case 2:
        return SortByPostcode;
    case 3:
        return SortByPhone;
    default:
        return SortByName;
    }
}

QString keysetAfter(const QStringList& columns, const QString& idColumn, const QVariantList& values,
                    qint64 id, QVariantList& binds)
{
    const bool complete =
        std::none_of(values.cbegin(), values.cend(), [](const QVariant& v) { return v.isNull(); });
    if (complete) {
        binds << values << id;
        return QLatin1Char('(') + columns.join(QStringLiteral(", ")) + QStringLiteral(", ") +
               idColumn + QStringLiteral(") > (") + QStringLiteral("?, ").repeated(columns.size()) +
               QStringLiteral("?)");
    }
    // A comparison with a missing value is unknown, so each step is spelled out: equal on
    // the columns before, then after on this one (anything present is after a missing one).
    QStringList terms;
    QString equal;
    QVariantList equalBinds;
    for (int k = 0; k < columns.size(); ++k) {
        if (values[k].isNull()) {
            terms << equal + columns[k] + QStringLiteral(" IS NOT NULL");
            binds << equalBinds;
            equal += columns[k] + QStringLiteral(" IS NULL AND ");
        } else {
            terms << equal + columns[k] + QStringLiteral(" > ?");
            binds << equalBinds << values[k];
            equal += columns[k] + QStringLiteral(" = ? AND ");
            equalBinds << values[k];
        }
    }
    terms << equal + idColumn + QStringLiteral(" > ?");
    binds << equalBinds << id;
    return QStringLiteral("((") + terms.join(QStringLiteral(") OR (")) + QStringLiteral("))");
}

qint64 listedCount(const Database& db)
{
    // Counting the whole table needs no scan; the placeholder is taken off when it is there.
    return db
        .scalar(QStringLiteral("SELECT (SELECT count(*) FROM customer) - "
                               "(SELECT count(*) FROM customer WHERE id = ?)"),
                {PlaceholderId})
        .toLongLong();
}

QVector<qint64> idsAt(const Database& db, const QString& sortColumn, qint64 first, int count)
{
    QVector<qint64> ids;
    QSqlQuery q = db.query(QStringLiteral("SELECT id FROM customer WHERE id<>? ORDER BY ") +
                               sortKeys(sortColumn).join(QStringLiteral(", ")) +
                               QStringLiteral(", id LIMIT ? OFFSET ?"),
                           {PlaceholderId, count, first});
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    return ids;
}

Pager::Pager(const Database& db, QString sortColumn) : m_db(db), m_sort(std::move(sortColumn)) {}

QVector<qint64> Pager::ids(qint64 first, int count)
{
    const QStringList keys = sortKeys(m_sort);
    const QString keyList = keys.join(QStringLiteral(", "));
    // The nearest row read at or before the one preceding the block.
    auto anchor = m_anchors.upper_bound(first - 1);
    const bool anchored = count >= 0 && anchor != m_anchors.begin();
    QString sql =
        QStringLiteral("SELECT id, ") + keyList + QStringLiteral(" FROM customer WHERE id<>? ");
    QVariantList binds{PlaceholderId};
    qint64 skip = first;
    if (anchored) {
        --anchor;
        QString marks = QStringLiteral("?, ").repeated(keys.size());
        sql += QStringLiteral("AND (") + keyList + QStringLiteral(", id) > (") + marks +
               QStringLiteral("?) ");
        binds << anchor->second.keys << anchor->second.id;
        skip = first - anchor->first - 1;
    }
    sql += QStringLiteral("ORDER BY ") + keyList + QStringLiteral(", id LIMIT ? OFFSET ?");
    binds << count << skip;
    QVector<qint64> ids;
    QSqlQuery q = m_db.query(sql, binds);
    Anchor last;
    while (q.next()) {
        ids.push_back(q.value(0).toLongLong());
        last.id = ids.back();
        last.keys.clear();
        for (int k = 0; k < keys.size(); ++k)
            last.keys << q.value(1 + k);
    }
    const bool complete =
        !ids.isEmpty() && std::none_of(last.keys.cbegin(), last.keys.cend(),
                                       [](const QVariant& v) { return v.isNull(); });
    if (complete) {
        // A few thousand anchors cover any scroll; the farthest from this block go first.
        constexpr size_t KeptAnchors = 4096;
        m_anchors[first + ids.size() - 1] = last;
        while (m_anchors.size() > KeptAnchors)
            m_anchors.erase(m_anchors.begin()->first < first ? m_anchors.begin()
                                                             : std::prev(m_anchors.end()));
    }
    return ids;
}

std::optional<qint64> positionOf(const Database& db, const QString& sortColumn, qint64 customerId)
{
    const QStringList keys = sortKeys(sortColumn);
    QSqlQuery target = db.query(QStringLiteral("SELECT ") + keys.join(QStringLiteral(", ")) +
                                    QStringLiteral(" FROM customer WHERE id = ? AND id<>?"),
                                {customerId, PlaceholderId});
    if (!target.next())
        return std::nullopt;
    QVariantList values;
    for (int k = 0; k < keys.size(); ++k)
        values << target.value(k);
    target.finish();

    // The customers sorting before the target, counted in index ranges: for each key, those
    // equal on the keys before it and lower on this one (a missing value sorts first), then
    // those equal on every key with a lower id.
    QStringList counts;
    QVariantList binds;
    QString equalSoFar;
    QVariantList equalBinds;
    auto addCount = [&](const QString& condition, const QVariantList& conditionBinds) {
        counts << QStringLiteral("(SELECT count(*) FROM customer WHERE id<>? AND ") + equalSoFar +
                      condition + QLatin1Char(')');
        binds << PlaceholderId << equalBinds << conditionBinds;
    };
    for (int k = 0; k < keys.size(); ++k) {
        if (!values[k].isNull()) {
            addCount(keys[k] + QStringLiteral(" IS NULL"), {});
            addCount(keys[k] + QStringLiteral(" < ?"), {values[k]});
        }
        equalSoFar += keys[k] + QStringLiteral(" IS ? AND ");
        equalBinds << values[k];
    }
    addCount(QStringLiteral("id < ?"), {customerId});
    return db.scalar(QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + ")), binds)
        .toLongLong();
}

QVector<QStringList> listCells(const Database& db, const QVector<qint64>& ids)
{
    return cellsFor(db, ids, [](const Summary& s) {
        return QStringList{nameCell(s), addressCell(s), s.postcode, s.phone};
    });
}

QVector<QStringList> searchCells(const Database& db, const QVector<qint64>& ids)
{
    return cellsFor(db, ids, [](const Summary& s) {
        return QStringList{nameCell(s), s.address1, s.postcode, s.phone};
    });
}

} // namespace CustomerList
