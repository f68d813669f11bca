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

// A word as one FTS5 string: taken literally, double quotes doubled.
QString phrase(const QString& key)
{
    return QLatin1Char('"') + QString(key).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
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

NameIndex::NameIndex(const Database& db) : m_db(db) {}

int NameIndex::size() const
{
    return static_cast<int>(CustomerList::listedCount(m_db));
}

QVector<qint64> NameIndex::find(const QString& text) const
{
    const Words words = splitSearchText(text);
    const QString first = sortKey(words.first);
    const QString last = sortKey(words.last);
    // instr() keeps the exact meaning (a folded key containing the folded word, an empty word
    // in any name that is there); the trigram index only narrows the rows it is asked of.
    const QString matches = QStringLiteral("(instr(c.FirstNameKey, ?) > 0 OR "
                                           "instr(c.LastNameKey, ?) > 0)");
    const QString order = QStringLiteral(" ORDER BY c.LastNameKey, c.FirstNameKey, c.ID");
    QSqlQuery q;
    if (indexable(first) && indexable(last)) {
        // CROSS JOIN keeps the index of matches in the lead rather than a walk of every name.
        q = m_db.query(QStringLiteral("SELECT c.ID FROM CustomerNameSearch s CROSS JOIN Customer "
                                      "c ON c.ID = s.rowid WHERE CustomerNameSearch MATCH ? AND "
                                      "c.ID<>? AND ") +
                           matches + order,
                       {QStringLiteral("FirstNameKey : ") + phrase(first) +
                            QStringLiteral(" OR LastNameKey : ") + phrase(last),
                        CustomerList::PlaceholderId, first, last});
    } else {
        // One or two letters match most names: a walk of the name index, which holds the keys.
        q = m_db.query(QStringLiteral("SELECT c.ID FROM Customer c WHERE c.ID<>? AND ") + matches +
                           order,
                       {CustomerList::PlaceholderId, first, last});
    }
    QVector<qint64> ids;
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    return ids;
}

} // namespace CustomerSearch
