#include "customers/core/CustomerSearch.h"

#include "base/core/SortKey.h"
#include "customers/core/CustomerList.h"

namespace CustomerSearch
{

namespace
{

QString keyOf(const QVariant& value)
{
    // An empty name is still a name (an empty word matches it); a missing one is not.
    if (value.isNull())
        return QString();
    const QString key = value.toString();
    return key.isNull() ? QString(QLatin1String("")) : key;
}

bool contains(const QString& name, const QString& word)
{
    return !name.isNull() && name.contains(word);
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

NameIndex::NameIndex(const Database& db)
{
    // The stored keys come straight from the name index, already folded and in list order.
    QSqlQuery q = db.query(QStringLiteral("SELECT id, FirstNameKey, LastNameKey FROM customer "
                                          "WHERE id<>? ORDER BY LastNameKey, FirstNameKey, id"),
                           {CustomerList::PlaceholderId});
    while (q.next())
        m_entries.push_back({q.value(0).toLongLong(), keyOf(q.value(1)), keyOf(q.value(2))});
}

QVector<qint64> NameIndex::find(const QString& text) const
{
    const Words words = splitSearchText(text);
    const QString first = sortKey(words.first);
    const QString last = sortKey(words.last);
    QVector<qint64> ids;
    for (const Entry& e : m_entries) {
        if (contains(e.first, first) || contains(e.last, last))
            ids.push_back(e.id);
    }
    return ids;
}

} // namespace CustomerSearch
