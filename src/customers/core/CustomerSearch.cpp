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
    return {QStringLiteral("CustomerNameSearch s CROSS JOIN Customer c ON c.ID = s.rowid"),
            QStringLiteral("CustomerNameSearch MATCH ?"), column + QStringLiteral(" : ") + phrase,
            QStringLiteral("instr(%1, ?) > 0")};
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

Matches::Matches(const Database& db, const QString& text, int sortedLimit)
    : m_db(db), m_sortedLimit(sortedLimit)
{
    const Words words = splitSearchText(text);
    m_sides[0].column = QStringLiteral("FirstNameKey");
    m_sides[0].key = sortKey(words.first);
    m_sides[1].column = QStringLiteral("LastNameKey");
    m_sides[1].key = sortKey(words.last);
}

Matches::Way Matches::wayFor(const Side& side) const
{
    // A missing word is in no name.
    if (side.key.isNull())
        return Way::None;
    if (!indexable(side.key))
        return Way::Walk;
    const EngineSql engine = sqliteSearchSql(side.column, side.key);
    const qint64 found =
        m_db.scalar(
                QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM CustomerNameSearch WHERE ") +
                    engine.indexCondition + QStringLiteral(" LIMIT ?)"),
                {engine.indexBind, m_sortedLimit + 1})
            .toLongLong();
    return found == 0 ? Way::None : (found > m_sortedLimit ? Way::Walk : Way::Index);
}

QVector<Matches::Row> Matches::read(const Side& side, int count) const
{
    QString from = QStringLiteral("Customer c");
    QStringList conditions;
    QVariantList binds;
    const EngineSql engine = sqliteSearchSql(side.column, side.key);
    QString sql;
    if (side.way == Way::Index) {
        from = engine.indexedFrom;
        conditions << engine.indexCondition;
        binds << engine.indexBind;
    }
    const bool byLastName = side.way == Way::Walk && side.column == QLatin1String("LastNameKey");
    // A walk by last name tests each last name once, before reading its customers.
    conditions << engine.contains.arg(byLastName ? QStringLiteral("names.k")
                                                 : QStringLiteral("c.") + side.column)
               << QStringLiteral("c.ID<>?");
    binds << side.key << CustomerList::PlaceholderId;
    if (m_after) {
        conditions << CustomerList::keysetAfter(
            {QStringLiteral("c.LastNameKey"), QStringLiteral("c.FirstNameKey")},
            QStringLiteral("c.ID"), {m_after->last, m_after->first}, m_after->id, binds);
    }
    const QString where = conditions.join(QStringLiteral(" AND "));
    if (byLastName) {
        // Customers sharing a last name are neighbours in the list: the walk steps from one
        // last name to the next through the name index, and reads the customers of those that
        // contain the word. The names come in order and each one's customers in the index's
        // order, so the first rows are the window.
        QString start = QStringLiteral("SELECT min(LastNameKey) FROM Customer WHERE LastNameKey ");
        QVariantList names;
        if (m_after && !m_after->last.isNull()) {
            start += QStringLiteral(">= ?");
            names << m_after->last;
        } else {
            start += QStringLiteral("IS NOT NULL");
        }
        sql = QStringLiteral("WITH RECURSIVE names(k) AS (") + start +
              QStringLiteral(" UNION ALL SELECT (SELECT min(LastNameKey) FROM Customer WHERE "
                             "LastNameKey > names.k) FROM names WHERE names.k IS NOT NULL) "
                             "SELECT c.ID, c.LastNameKey, c.FirstNameKey FROM names CROSS JOIN "
                             "Customer c ON c.LastNameKey = names.k WHERE ") +
              where + QStringLiteral(" LIMIT ?");
        binds = names + binds;
    } else {
        sql = QStringLiteral("SELECT c.ID, c.LastNameKey, c.FirstNameKey FROM ") + from +
              QStringLiteral(" WHERE ") + where +
              QStringLiteral(" ORDER BY c.LastNameKey, c.FirstNameKey, c.ID LIMIT ?");
    }
    binds << count;
    QVector<Row> rows;
    QSqlQuery q = m_db.query(sql, binds);
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), q.value(1), q.value(2)});
    return rows;
}

QVector<qint64> Matches::next(int count)
{
    QVector<qint64> ids;
    if (m_done || count <= 0)
        return ids;
    if (!m_started) {
        for (Side& side : m_sides)
            side.way = wayFor(side);
        m_started = true;
    }
    // The window is the first rows of both sides together; a customer on both sides once.
    QVector<Row> rows;
    for (const Side& side : m_sides) {
        if (side.way != Way::None)
            rows += read(side, count);
    }
    std::sort(rows.begin(), rows.end(), before);
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const Row& a, const Row& b) { return a.id == b.id; }),
               rows.end());
    if (rows.size() > count)
        rows.resize(count);
    for (const Row& r : rows)
        ids.push_back(r.id);
    if (!rows.isEmpty())
        m_after = rows.back();
    m_done = rows.size() < count;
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
    for (QVector<qint64> window = found.next(Window); !window.isEmpty();
         window = found.next(Window))
        ids += window;
    return ids;
}

} // namespace CustomerSearch
