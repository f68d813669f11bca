#include "customers/core/CustomerSearch.h"

#include "base/core/SortKey.h"
#include "customers/core/CustomerList.h"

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

// The search in SQLite's own words, kept here alone so that another engine replaces only
// this: the FTS5 trigram index of the folded names as the leading table when both words can
// use it, and instr() for "contains". instr() keeps the exact meaning (an empty word is in any
// name that is there); the index only narrows the rows it is asked of.
struct EngineText {
    QString from;
    QString condition;
    QVariantList binds;
};
EngineText sqliteNameMatch(const QString& first, const QString& last)
{
    const QString contains = QStringLiteral("(instr(c.FirstNameKey, ?) > 0 OR "
                                            "instr(c.LastNameKey, ?) > 0)");
    if (!indexable(first) || !indexable(last)) {
        // One or two letters match most names: a walk of the name index in its order.
        return {QStringLiteral("Customer c"), contains, {first, last}};
    }
    auto phrase = [](const QString& key) {
        return QLatin1Char('"') + QString(key).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
               QLatin1Char('"');
    };
    // CROSS JOIN keeps the index of matches in the lead rather than a walk of every name.
    return {QStringLiteral("CustomerNameSearch s CROSS JOIN Customer c ON c.ID = s.rowid"),
            QStringLiteral("CustomerNameSearch MATCH ? AND ") + contains,
            {QStringLiteral("FirstNameKey : ") + phrase(first) +
                 QStringLiteral(" OR LastNameKey : ") + phrase(last),
             first, last}};
}

} // namespace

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

Matches::Matches(const Database& db, const QString& text) : m_db(db)
{
    const Words words = splitSearchText(text);
    m_first = sortKey(words.first);
    m_last = sortKey(words.last);
}

QVector<qint64> Matches::next(int count)
{
    QVector<qint64> ids;
    if (m_done || count <= 0)
        return ids;
    const EngineText engine = sqliteNameMatch(m_first, m_last);
    QString sql = QStringLiteral("SELECT c.ID, c.LastNameKey, c.FirstNameKey FROM ") + engine.from +
                  QStringLiteral(" WHERE ") + engine.condition + QStringLiteral(" AND c.ID<>?");
    QVariantList binds = engine.binds;
    binds << CustomerList::PlaceholderId;
    if (m_after) {
        sql += QStringLiteral(" AND ") +
               CustomerList::keysetAfter(
                   {QStringLiteral("c.LastNameKey"), QStringLiteral("c.FirstNameKey")},
                   QStringLiteral("c.ID"), {m_after->last, m_after->first}, m_after->id, binds);
    }
    sql += QStringLiteral(" ORDER BY c.LastNameKey, c.FirstNameKey, c.ID LIMIT ?");
    binds << count;
    QSqlQuery q = m_db.query(sql, binds);
    while (q.next()) {
        ids.push_back(q.value(0).toLongLong());
        m_after = Key{q.value(1), q.value(2), ids.back()};
    }
    m_done = ids.size() < count;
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
