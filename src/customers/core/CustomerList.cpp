#include "customers/core/CustomerList.h"

#include "base/core/Schema.h"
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

namespace
{

// The keys the connection's write log keeps of a customer, before and after a write: every
// sort key of a customer.
QStringList loggedKeys()
{
    QStringList keys;
    for (const KeyedColumn& c : customerKeyedColumns())
        keys << c.key;
    return keys;
}

QString loggedColumns(const QString& prefix)
{
    QStringList columns;
    for (const QString& key : loggedKeys())
        columns << prefix + key;
    return columns.join(QStringLiteral(", "));
}

QString loggedValues(const QString& row)
{
    QStringList values{row + QStringLiteral(".ID")};
    for (const QString& key : loggedKeys())
        values << row + QLatin1Char('.') + key;
    return values.join(QStringLiteral(", "));
}

// The connection's log of customer writes, for pagers to follow. It lives in the connection's
// temporary database, filled by temporary triggers, so the book file gains nothing and other
// programs' writes are not slowed. It keeps the last Pager::FollowedWrites entries after a
// first one numbered at random, so that a pager of an earlier connection does not find its
// place in it.
void logCustomerWrites(const Database& db)
{
    if (db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'trigger' "
                                 "AND name = 'customerwritesdelete'"))
            .toInt() > 0)
        return;
    const QString before = loggedColumns(QStringLiteral("old"));
    const QString after = loggedColumns(QStringLiteral("new"));
    db.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS customerwrites (seq INTEGER "
                              "PRIMARY KEY, oldID INTEGER, ") +
               before + QStringLiteral(", newID INTEGER, ") + after + QLatin1Char(')'));
    db.execute(
        QStringLiteral("INSERT INTO temp.customerwrites (seq) SELECT abs(random() % "
                       "1099511627776) WHERE NOT EXISTS (SELECT 1 FROM temp.customerwrites)"));
    const QString trim = QStringLiteral("DELETE FROM customerwrites WHERE seq < (SELECT max(seq) "
                                        "FROM customerwrites) - %1; END")
                             .arg(Pager::FollowedWrites);
    auto logged = [](const QString& columns, const QString& values) {
        return QStringLiteral("INSERT INTO customerwrites (") + columns +
               QStringLiteral(") VALUES (") + values + QStringLiteral("); ");
    };
    QStringList keyChanged{QStringLiteral("old.ID IS NOT new.ID")};
    for (const QString& key : loggedKeys())
        keyChanged << QStringLiteral("old.%1 IS NOT new.%1").arg(key);
    db.execute(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS customerwritesinsert AFTER INSERT "
                              "ON main.Customer BEGIN ") +
               logged(QStringLiteral("newID, ") + after, loggedValues(QStringLiteral("new"))) +
               trim);
    db.execute(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS customerwritesupdate AFTER UPDATE "
                              "ON main.Customer WHEN ") +
               keyChanged.join(QStringLiteral(" OR ")) + QStringLiteral(" BEGIN ") +
               logged(QStringLiteral("oldID, ") + before + QStringLiteral(", newID, ") + after,
                      loggedValues(QStringLiteral("old")) + QStringLiteral(", ") +
                          loggedValues(QStringLiteral("new"))) +
               trim);
    db.execute(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS customerwritesdelete AFTER DELETE "
                              "ON main.Customer BEGIN ") +
               logged(QStringLiteral("oldID, ") + before, loggedValues(QStringLiteral("old"))) +
               trim);
}

} // namespace

Pager::Pager(const Database& db, QString sortColumn, qint64 rungStep)
    : m_db(db), m_sort(std::move(sortColumn)), m_keys(sortKeys(m_sort)),
      m_rungStep(std::max<qint64>(1, rungStep))
{
    if (m_db.isServer() || !m_db.isOpen())
        return;
    try {
        logCustomerWrites(m_db);
        m_followedTo =
            m_db.scalar(QStringLiteral("SELECT max(seq) FROM temp.customerwrites")).toLongLong();
    } catch (const DbError&) {
        // Without the log the pager is simply not kept across writes.
        m_followedTo = -1;
    }
}

bool Pager::followWrites()
{
    if (m_followedTo < 0)
        return false;
    QString columns = QStringLiteral("seq");
    for (const QString& side : {QStringLiteral("old"), QStringLiteral("new")}) {
        columns += QStringLiteral(", ") + side + QStringLiteral("ID");
        for (const QString& key : m_keys)
            columns += QStringLiteral(", ") + side + key;
    }
    try {
        QSqlQuery q = m_db.query(QStringLiteral("SELECT ") + columns +
                                     QStringLiteral(" FROM temp.customerwrites WHERE seq >= ? "
                                                    "ORDER BY seq"),
                                 {m_followedTo});
        const bool inStep = q.next() && q.value(0).toLongLong() == m_followedTo;
        const int width = 1 + int(m_keys.size());
        auto side = [&q, width](int column) -> std::optional<Anchor> {
            const QVariant id = q.value(column);
            if (id.isNull() || id.toLongLong() == PlaceholderId)
                return std::nullopt;
            Anchor a{{}, id.toLongLong()};
            for (int k = 1; k < width; ++k)
                a.keys << q.value(column + k);
            return a;
        };
        bool wrote = false;
        while (q.next()) {
            m_followedTo = q.value(0).toLongLong();
            wrote = true;
            if (inStep)
                takeWrite(side(1), side(1 + width));
        }
        if (!inStep) {
            // Fallen behind the log's memory: the writes since are unknown.
            restartLadder();
            if (!wrote)
                m_followedTo = m_db.scalar(QStringLiteral("SELECT max(seq) FROM "
                                                          "temp.customerwrites"))
                                   .toLongLong();
        } else if (wrote) {
            // Positions of the rows read have moved; the ladder answers for them.
            m_anchors.clear();
            trimLadder();
        }
        return true;
    } catch (const DbError&) {
        // The log has gone with its connection (the book opened again).
        restartLadder();
        m_followedTo = -1;
        return false;
    }
}

void Pager::restartLadder()
{
    m_rungs.clear();
    m_anchors.clear();
    m_ladderComplete = false;
}

void Pager::takeWrite(const std::optional<Anchor>& before, const std::optional<Anchor>& after)
{
    if (before) {
        if (!m_rungs.empty() && m_rungs.back().row.id == before->id)
            m_ladderComplete = false;
        m_rungs.erase(std::remove_if(m_rungs.begin(), m_rungs.end(),
                                     [&](const Rung& r) { return r.row.id == before->id; }),
                      m_rungs.end());
        for (Rung& r : m_rungs) {
            if (sortsBefore(*before, r.row))
                --r.position;
        }
    }
    if (after) {
        if (m_rungs.empty() || sortsBefore(m_rungs.back().row, *after))
            m_ladderComplete = false;
        for (Rung& r : m_rungs) {
            if (sortsBefore(*after, r.row))
                ++r.position;
        }
    }
}

void Pager::trimLadder()
{
    // A stretch read whole (a position) stays within a few steps of rows.
    qint64 previous = -1;
    for (size_t i = 0; i < m_rungs.size(); ++i) {
        if (m_rungs[i].position - previous > 2 * m_rungStep) {
            m_rungs.resize(i);
            m_ladderComplete = false;
            return;
        }
        previous = m_rungs[i].position;
    }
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
    const auto end =
        std::partition_point(m_rungs.cbegin(), m_rungs.cend(),
                             [position](const Rung& r) { return r.position < position; });
    for (auto r = std::make_reverse_iterator(end); r != m_rungs.crend(); ++r) {
        if (best && best->first >= r->position)
            break;
        if (complete(r->row)) {
            best = std::make_pair(r->position, r->row);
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
    const qint64 at = nextRungPosition();
    // Within the ladder's step the nearest row read is at most a step away.
    Anchor rung;
    if (read(at, 1, &rung).isEmpty()) {
        m_ladderComplete = true;
        return false;
    }
    m_rungs.push_back({rung, at});
    return true;
}

qint64 Pager::nextRungPosition() const
{
    return (m_rungs.empty() ? -1 : m_rungs.back().position) + m_rungStep;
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
    while (count >= 0 && !m_ladderComplete && nextRungPosition() < first && addRung()) {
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
    for (const Rung& r : m_rungs) {
        if (r.row.id == customerId)
            return r.position;
    }
    // Otherwise the first rung after the customer bounds its stretch of the list, whose rows
    // are read in order and the customer found there.
    auto isAfter = [&wanted](const Rung& rung) { return sortsBefore(wanted, rung.row); };
    size_t next =
        size_t(std::find_if(m_rungs.cbegin(), m_rungs.cend(), isAfter) - m_rungs.cbegin());
    // A ladder that a write cut short is most often a rung or two from its end.
    for (int climb = 0;
         climb < 2 && next == m_rungs.size() && !m_rungs.empty() && !m_ladderComplete && addRung();
         ++climb) {
        if (m_rungs.back().row.id == customerId)
            return m_rungs.back().position;
        if (isAfter(m_rungs.back()))
            next = m_rungs.size() - 1;
    }
    // Before the ladder reaches that far the customers before it are counted, at the cost of a
    // walk to it, and the ladder is left to be climbed between steps.
    if (next == m_rungs.size() && !m_ladderComplete)
        return countBefore(m_db, m_keys, wanted.keys, customerId);
    const qint64 stretchStart = next == 0 ? 0 : m_rungs[next - 1].position + 1;
    const qint64 stretchRows =
        next < m_rungs.size() ? m_rungs[next].position - stretchStart + 1 : m_rungStep;
    const QVector<qint64> stretch = read(stretchStart, int(stretchRows), nullptr);
    const qsizetype at = stretch.indexOf(customerId);
    // Not where the ladder places it: counted instead, so that a position is never wrong.
    if (at < 0)
        return countBefore(m_db, m_keys, wanted.keys, customerId);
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
