#include "customers/core/CustomerList.h"

#include "data/core/Values.h"

#include <QHash>
#include <algorithm>
#include <limits>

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

// Whether a sorts before b as the list orders rows: keys first (a missing one first, texts
// byte by byte as SQLite compares them), then id.
template <typename Row> bool sortsBefore(const Row& a, const Row& b)
{
    for (int k = 0; k < a.keys.size(); ++k) {
        const QVariant& x = a.keys[k];
        const QVariant& y = b.keys[k];
        if (x.isNull() != y.isNull())
            return x.isNull();
        if (x.isNull())
            continue;
        const QByteArray xs = x.toString().toUtf8();
        const QByteArray ys = y.toString().toUtf8();
        if (xs != ys)
            return xs < ys;
    }
    return a.id < b.id;
}

// How many listed customers sort before the row with these keys and id, counted in index
// ranges: for each key, those equal on the keys before it and lower on this one (a missing
// value sorts first), then those equal on every key with a lower id.
qint64 countBefore(const Database& db, const QStringList& keys, const QVariantList& values,
                   qint64 id)
{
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
    addCount(QStringLiteral("id < ?"), {id});
    return db.scalar(QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + ")), binds)
        .toLongLong();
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

qint64 changeMark(const Database& db)
{
    // SQLite's own count of the rows this connection has written; no other program writes
    // while the book is open (its lock keeps them off). On a server other terminals write
    // unseen, so nothing read earlier is trusted.
    if (db.isServer())
        return -1;
    return db.scalar(QStringLiteral("SELECT total_changes()")).toLongLong();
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

namespace
{

// A count of rows to read, -1 for every row: the largest limit, which both engines take.
QVariant limitOf(int count)
{
    return count < 0 ? std::numeric_limits<qint64>::max() : qint64(count);
}

} // namespace

QVector<qint64> idsAt(const Database& db, const QString& sortColumn, qint64 first, int count)
{
    QVector<qint64> ids;
    QSqlQuery q = db.query(QStringLiteral("SELECT id FROM customer WHERE id<>? ORDER BY ") +
                               sortKeys(sortColumn).join(QStringLiteral(", ")) +
                               QStringLiteral(", id LIMIT ? OFFSET ?"),
                           {PlaceholderId, limitOf(count), first});
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    return ids;
}

Pager::Pager(const Database& db, QString sortColumn, qint64 rungStep)
    : m_db(db), m_sort(std::move(sortColumn)), m_keys(sortKeys(m_sort)),
      m_rungStep(std::max<qint64>(1, rungStep))
{
}

bool Pager::complete(const Anchor& a)
{
    return std::none_of(a.keys.cbegin(), a.keys.cend(),
                        [](const QVariant& v) { return v.isNull(); });
}

std::optional<std::pair<qint64, Pager::Anchor>> Pager::nearestBefore(qint64 position) const
{
    std::optional<std::pair<qint64, Anchor>> best;
    auto anchor = m_anchors.upper_bound(position - 1);
    if (anchor != m_anchors.begin()) {
        --anchor;
        best = *anchor;
    }
    const qint64 rungs = std::min<qint64>(position / m_rungStep, qint64(m_rungs.size()));
    for (qint64 i = rungs - 1; i >= 0; --i) {
        const qint64 at = (i + 1) * m_rungStep - 1;
        if (best && best->first >= at)
            break;
        if (complete(m_rungs[size_t(i)])) {
            best = std::make_pair(at, m_rungs[size_t(i)]);
            break;
        }
    }
    return best;
}

QVector<qint64> Pager::read(qint64 first, int count, Anchor* last)
{
    const QString keyList = m_keys.join(QStringLiteral(", "));
    QString sql =
        QStringLiteral("SELECT id, ") + keyList + QStringLiteral(" FROM customer WHERE id<>? ");
    QVariantList binds{PlaceholderId};
    qint64 skip = first;
    if (const auto base = count >= 0 ? nearestBefore(first) : std::nullopt) {
        sql +=
            QStringLiteral("AND ") +
            keysetAfter(m_keys, QStringLiteral("id"), base->second.keys, base->second.id, binds) +
            QLatin1Char(' ');
        skip = first - base->first - 1;
    }
    sql += QStringLiteral("ORDER BY ") + keyList + QStringLiteral(", id LIMIT ? OFFSET ?");
    binds << limitOf(count) << skip;
    QVector<qint64> ids;
    QSqlQuery q = m_db.query(sql, binds);
    while (q.next()) {
        ids.push_back(q.value(0).toLongLong());
        if (last) {
            last->id = ids.back();
            last->keys.clear();
            for (int k = 0; k < m_keys.size(); ++k)
                last->keys << q.value(1 + k);
        }
    }
    return ids;
}

bool Pager::addRung()
{
    if (m_ladderComplete)
        return false;
    const qint64 at = qint64(m_rungs.size() + 1) * m_rungStep - 1;
    // Within the ladder's step the nearest row read is at most a step away.
    Anchor rung;
    if (read(at, 1, &rung).isEmpty()) {
        m_ladderComplete = true;
        return false;
    }
    m_rungs.push_back(rung);
    return true;
}

bool Pager::extendLadder(int rungs)
{
    for (int i = 0; i < rungs; ++i) {
        if (!addRung())
            return false;
    }
    return !m_ladderComplete;
}

QVector<qint64> Pager::ids(qint64 first, int count)
{
    // A far jump climbs the ladder first, so that no read skips more than a step of rows.
    while (count >= 0 && !m_ladderComplete && qint64(m_rungs.size() + 1) * m_rungStep <= first &&
           addRung()) {
    }
    Anchor last;
    QVector<qint64> ids = read(first, count, &last);
    if (!ids.isEmpty() && complete(last)) {
        // A few thousand anchors cover any scroll; the farthest from this block go first.
        constexpr size_t KeptAnchors = 4096;
        m_anchors[first + ids.size() - 1] = last;
        while (m_anchors.size() > KeptAnchors)
            m_anchors.erase(m_anchors.begin()->first < first ? m_anchors.begin()
                                                             : std::prev(m_anchors.end()));
    }
    return ids;
}

std::optional<qint64> Pager::positionOf(qint64 customerId)
{
    QSqlQuery target = m_db.query(QStringLiteral("SELECT ") + m_keys.join(QStringLiteral(", ")) +
                                      QStringLiteral(" FROM customer WHERE id = ? AND id<>?"),
                                  {customerId, PlaceholderId});
    if (!target.next())
        return std::nullopt;
    Anchor wanted{{}, customerId};
    for (int k = 0; k < m_keys.size(); ++k)
        wanted.keys << target.value(k);
    target.finish();
    // A rung that is the customer gives its position at once.
    for (size_t i = 0; i < m_rungs.size(); ++i) {
        if (m_rungs[i].id == customerId)
            return qint64(i + 1) * m_rungStep - 1;
    }
    // Otherwise the first rung after the customer bounds its stretch of the list, whose rows
    // are read in order and the customer found there. Before the ladder reaches that far the
    // customers before it are counted, at the cost of a walk to it, and the ladder is left to
    // be climbed between steps.
    auto isAfter = [&wanted](const Anchor& rung) { return sortsBefore(wanted, rung); };
    const size_t next =
        size_t(std::find_if(m_rungs.cbegin(), m_rungs.cend(), isAfter) - m_rungs.cbegin());
    if (next == m_rungs.size() && !m_ladderComplete)
        return countBefore(m_db, m_keys, wanted.keys, customerId);
    const qint64 stretchStart = qint64(next) * m_rungStep;
    const QVector<qint64> stretch = read(stretchStart, int(m_rungStep), nullptr);
    const qsizetype at = stretch.indexOf(customerId);
    if (at < 0)
        return std::nullopt;
    return stretchStart + at;
}

std::optional<qint64> positionOf(const Database& db, const QString& sortColumn, qint64 customerId)
{
    return Pager(db, sortColumn).positionOf(customerId);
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
