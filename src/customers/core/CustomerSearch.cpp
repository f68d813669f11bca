#include "customers/core/CustomerSearch.h"

#include "base/core/SortKey.h"
#include "customers/core/CustomerList.h"

#include <algorithm>

namespace CustomerSearch
{

namespace
{

// The trigram index answers words of three characters or more.
constexpr int TrigramLength = 3;

bool indexable(const QString& key)
{
    return key.toUcs4().size() >= TrigramLength;
}

// Every SQLite-only word of the search, kept here alone so that another engine replaces just
// this: the FTS5 trigram index of the folded names (a MATCH on one of its columns) and
// instr() for "contains". instr() keeps the exact meaning (an empty word is in any name that
// is there); the index only narrows the rows it is asked of.
struct EngineSql {
    // The index's table, on its own, for counting its matches.
    QString indexTable;
    QString indexedFrom;
    QString indexCondition;
    QString indexBind;
    // "Contains the word", with %1 for the text searched.
    QString contains;
};
EngineSql sqliteSearchSql(const QString& column, const QString& key)
{
    const QString phrase = QLatin1Char('"') +
                           QString(key).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                           QLatin1Char('"');
    // CROSS JOIN keeps the index of matches in the lead rather than a walk of every name.
    return {QStringLiteral("CustomerNameSearch"),
            QStringLiteral("CustomerNameSearch s CROSS JOIN Customer c ON c.ID = s.rowid"),
            QStringLiteral("CustomerNameSearch MATCH ?"), column + QStringLiteral(" : ") + phrase,
            QStringLiteral("instr(%1, ?) > 0")};
}

// The same on a server: trigram indexes on the key columns answer LIKE '%word%'.
EngineSql serverSearchSql(const QString& column, const QString& key)
{
    QString literal = key;
    for (const char* special : {"\\", "%", "_"})
        literal.replace(QLatin1String(special), QLatin1String("\\") + QLatin1String(special));
    return {QStringLiteral("Customer c"), QStringLiteral("Customer c"),
            QStringLiteral("c.") + column + QStringLiteral(" LIKE ?"),
            QLatin1Char('%') + literal + QLatin1Char('%'), QStringLiteral("instr(%1, ?) > 0")};
}

EngineSql searchSql(const Database& db, const QString& column, const QString& key)
{
    return db.isServer() ? serverSearchSql(column, key) : sqliteSearchSql(column, key);
}

// The list's order of two rows: last name key, first name key (a missing one first, texts
// byte by byte as SQLite compares them), then id.
int compareKeys(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull());
    const QByteArray x = a.toString().toUtf8();
    const QByteArray y = b.toString().toUtf8();
    return x < y ? -1 : (y < x ? 1 : 0);
}

} // namespace

bool Matches::before(const Row& a, const Row& b)
{
    if (const int c = compareKeys(a.last, b.last))
        return c < 0;
    if (const int c = compareKeys(a.first, b.first))
        return c < 0;
    return a.id < b.id;
}

Words splitSearchText(const QString& text)
{
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    Words words;
    words.first = space < 0 ? text : text.left(space);
    words.last = space < 0 ? QString() : text.mid(space + 1);
    if (words.last.isEmpty())
        words.last = words.first;
    else if (words.first.isEmpty())
        words.first = words.last;
    return words;
}

Matches::Matches(const Database& db, const QString& text, int sortedLimit, int walkLimit)
    : m_db(db), m_sortedLimit(sortedLimit), m_walkLimit(std::max(1, walkLimit))
{
    const Words words = splitSearchText(text);
    m_sides[0].column = QStringLiteral("FirstNameKey");
    m_sides[0].key = sortKey(words.first);
    m_sides[1].column = QStringLiteral("LastNameKey");
    m_sides[1].key = sortKey(words.last);
}

Matches::Way Matches::wayFor(const Side& side, int& sortedLeft) const
{
    // A missing word is in no name.
    if (side.key.isNull())
        return Way::None;
    const bool lastName = side.column == QLatin1String("LastNameKey");
    if (!indexable(side.key))
        return lastName ? Way::WalkByLastName : Way::WalkInStretches;
    const Way walk = lastName ? Way::WalkByLastName : Way::Walk;
    const EngineSql engine = searchSql(m_db, side.column, side.key);
    const qint64 found =
        m_db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM ") + engine.indexTable +
                        QStringLiteral(" WHERE ") + engine.indexCondition +
                        QStringLiteral(" LIMIT ?) AS found"),
                    {engine.indexBind, sortedLeft + 1})
            .toLongLong();
    if (found == 0)
        return Way::None;
    if (found > sortedLeft)
        return walk;
    sortedLeft -= int(found);
    return Way::Index;
}

int Matches::nameWalkLimit() const
{
    // A step to the next last name is a seek, and the name where a walk stopped is found by a
    // second walk: each name costs about as much as sixteen rows of a plain walk.
    return std::max(1, m_walkLimit / 16);
}

QString Matches::lastNameWalk(const std::optional<Row>& from)
{
    // names(k, n): the n-th last name of the walk, at most as many as bound. A walk that goes
    // on from a row counts that row's name as 0, the rest of a name already begun, so that
    // every call tests a name not tested before.
    const bool goesOn = from && !from->last.isNull();
    return QStringLiteral("WITH RECURSIVE names(k, n) AS (SELECT min(LastNameKey), ") +
           (goesOn ? QStringLiteral("0 FROM Customer WHERE LastNameKey >= ?")
                   : QStringLiteral("1 FROM Customer WHERE LastNameKey IS NOT NULL")) +
           QStringLiteral(" UNION ALL SELECT (SELECT min(LastNameKey) FROM Customer WHERE "
                          "LastNameKey > names.k), n + 1 FROM names WHERE names.k IS NOT NULL "
                          "AND n < ?) ");
}

QVariantList Matches::lastNameWalkStart(const std::optional<Row>& from)
{
    if (from && !from->last.isNull())
        return {from->last};
    return {};
}

QString Matches::after(const std::optional<Row>& from, QVariantList& binds) const
{
    if (!from)
        return QStringLiteral("1 = 1");
    return CustomerList::keysetAfter(
        {QStringLiteral("c.LastNameKey"), QStringLiteral("c.FirstNameKey")}, QStringLiteral("c.ID"),
        {from->last, from->first}, from->id, binds);
}

Matches::Reply Matches::read(const Side& side, int count) const
{
    const EngineSql engine = searchSql(m_db, side.column, side.key);
    const QString columns = QStringLiteral("c.ID, c.LastNameKey, c.FirstNameKey");
    const QString order = QStringLiteral(" ORDER BY c.LastNameKey, c.FirstNameKey, c.ID");
    // A walk goes on from where it stopped, when that is past the last match read.
    std::optional<Row> from = m_after;
    if (side.walkedTo && (!from || before(*from, *side.walkedTo)))
        from = side.walkedTo;
    QString sql;
    QVariantList binds;
    switch (side.way) {
    case Way::None:
        return {};
    case Way::Index:
        binds << engine.indexBind << side.key << CustomerList::PlaceholderId;
        sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + engine.indexedFrom +
              QStringLiteral(" WHERE ") + engine.indexCondition + QStringLiteral(" AND ") +
              engine.contains.arg(QStringLiteral("c.") + side.column) +
              QStringLiteral(" AND c.ID<>? AND ") + after(from, binds) + order +
              QStringLiteral(" LIMIT ?");
        break;
    case Way::Walk:
        // Many names hold the word, so the window is near: the list is walked up to it.
        binds << side.key << CustomerList::PlaceholderId;
        sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM Customer c WHERE ") +
              engine.contains.arg(QStringLiteral("c.") + side.column) +
              QStringLiteral(" AND c.ID<>? AND ") + after(from, binds) + order +
              QStringLiteral(" LIMIT ?");
        break;
    case Way::WalkInStretches:
        // A word too short for the index may be in few names: at most m_walkLimit rows of the
        // list, in order, and the matches among them.
        binds << CustomerList::PlaceholderId;
        sql = QStringLiteral("SELECT c.ID, c.LastNameKey, c.FirstNameKey FROM (SELECT ") + columns +
              QStringLiteral(" FROM Customer c WHERE c.ID<>? AND ") + after(from, binds) + order +
              QStringLiteral(" LIMIT ?) AS c WHERE (") +
              engine.contains.arg(QStringLiteral("c.") + side.column);
        binds << m_walkLimit << side.key;
        if (!side.alsoColumn.isEmpty()) {
            sql += QStringLiteral(" OR ") +
                   engine.contains.arg(QStringLiteral("c.") + side.alsoColumn);
            binds << side.alsoKey;
        }
        sql += QStringLiteral(") LIMIT ?");
        break;
    case Way::WalkByLastName:
        // Customers sharing a last name are neighbours in the list: the walk steps from one
        // last name to the next through the name index, tests each name once, and reads the
        // customers of those that contain the word. The names come in order and each one's
        // customers in the index's order, so the first rows are the window.
        binds << lastNameWalkStart(from) << nameWalkLimit() << side.key
              << CustomerList::PlaceholderId;
        sql = lastNameWalk(from) + QStringLiteral("SELECT ") + columns +
              QStringLiteral(" FROM names CROSS JOIN Customer c ON c.LastNameKey = names.k "
                             "WHERE ") +
              engine.contains.arg(QStringLiteral("names.k")) + QStringLiteral(" AND c.ID<>? AND ") +
              after(from, binds) + QStringLiteral(" LIMIT ?");
        break;
    }
    binds << count;
    Reply reply;
    QSqlQuery q = m_db.query(sql, binds);
    while (q.next())
        reply.rows.push_back({q.value(0).toLongLong(), q.value(1), q.value(2)});
    q.finish();
    if (side.way == Way::WalkByLastName && reply.rows.size() < count) {
        // Short of a window: the walk ran out of names or reached its limit, and then goes on
        // after the last customer of the last name it tested.
        QSqlQuery last = m_db.query(
            lastNameWalk(from) +
                QStringLiteral("SELECT c.ID, c.LastNameKey, c.FirstNameKey FROM names CROSS JOIN "
                               "Customer c ON c.LastNameKey = names.k WHERE names.n = ? AND "
                               "c.ID<>? ORDER BY c.FirstNameKey DESC, c.ID DESC LIMIT 1"),
            lastNameWalkStart(from)
                << nameWalkLimit() << nameWalkLimit() << CustomerList::PlaceholderId);
        if (last.next())
            reply.stoppedAt = Row{last.value(0).toLongLong(), last.value(1), last.value(2)};
    }
    if (side.way == Way::WalkInStretches && reply.rows.size() < count) {
        // Short of a window: the walk ran out of list or reached its limit; the row it
        // stopped at is where the next call goes on.
        QVariantList at{CustomerList::PlaceholderId};
        const QString where = after(from, at);
        at << m_walkLimit - 1;
        QSqlQuery last = m_db.query(QStringLiteral("SELECT ") + columns +
                                        QStringLiteral(" FROM Customer c WHERE c.ID<>? AND ") +
                                        where + order + QStringLiteral(" LIMIT 1 OFFSET ?"),
                                    at);
        if (last.next())
            reply.stoppedAt = Row{last.value(0).toLongLong(), last.value(1), last.value(2)};
    }
    return reply;
}

QVector<qint64> Matches::next(int count)
{
    QVector<qint64> ids;
    if (m_done || count <= 0)
        return ids;
    if (!m_started) {
        int sortedLeft = m_sortedLimit;
        for (Side& side : m_sides)
            side.way = wayFor(side, sortedLeft);
        // Both words too short for the index: the walk of the list tests the last name of each
        // row it reads as well, at no further cost, rather than walking the last names apart.
        Side& firsts = m_sides[0];
        Side& lasts = m_sides[1];
        if (firsts.way == Way::WalkInStretches && lasts.way == Way::WalkByLastName &&
            !indexable(lasts.key)) {
            firsts.alsoColumn = lasts.column;
            firsts.alsoKey = lasts.key;
            lasts.way = Way::None;
        }
        m_started = true;
    }
    // The window is the first rows of both sides together, a customer on both sides once,
    // up to where a walk stopped short: past it that side is still to be read.
    QVector<Row> rows;
    std::optional<Row> bound;
    bool stopped[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        Reply reply = read(m_sides[i], count);
        rows += reply.rows;
        stopped[i] = reply.stoppedAt.has_value();
        if (reply.stoppedAt && (!bound || before(*reply.stoppedAt, *bound)))
            bound = reply.stoppedAt;
    }
    // Both walks go on from the nearer stop: the matches one found past it are dropped below
    // and read again.
    for (int i = 0; i < 2; ++i) {
        if (stopped[i])
            m_sides[i].walkedTo = bound;
    }
    std::sort(rows.begin(), rows.end(), before);
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const Row& a, const Row& b) { return a.id == b.id; }),
               rows.end());
    if (bound)
        rows.erase(std::upper_bound(rows.begin(), rows.end(), *bound, before), rows.end());
    if (rows.size() > count)
        rows.resize(count);
    for (const Row& r : rows)
        ids.push_back(r.id);
    if (!rows.isEmpty())
        m_after = rows.back();
    else if (bound)
        m_after = bound;
    m_done = rows.size() < count && !bound;
    return ids;
}

NameIndex::NameIndex(const Database& db) : m_db(db) {}

int NameIndex::size() const
{
    return static_cast<int>(CustomerList::listedCount(m_db));
}

QVector<qint64> NameIndex::find(const QString& text) const
{
    constexpr int Window = 512;
    Matches found = matches(text);
    QVector<qint64> ids;
    while (!found.atEnd())
        ids += found.next(Window);
    return ids;
}

} // namespace CustomerSearch
