#include "customers/core/CustomerSearch.h"

#include "customers/core/CustomerList.h"

namespace CustomerSearch
{

namespace
{

QString folded(const QVariant& value)
{
    if (value.isNull())
        return QString();
    // An empty name is still a name: an empty word matches it.
    const QString text = value.toString().toCaseFolded();
    return text.isNull() ? QString(QLatin1String("")) : text;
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
    QSqlQuery q = db.query(QStringLiteral("SELECT id, firstname, lastname FROM customer "
                                          "WHERE id<>? ORDER BY lastname, firstname, id"),
                           {CustomerList::PlaceholderId});
    while (q.next())
        m_entries.push_back({q.value(0).toLongLong(), folded(q.value(1)), folded(q.value(2))});
}

QVector<qint64> NameIndex::find(const QString& text) const
{
    const Words words = splitSearchText(text);
    const QString first = words.first.toCaseFolded();
    const QString last = words.last.toCaseFolded();
    QVector<qint64> ids;
    for (const Entry& e : m_entries) {
        if (contains(e.first, first) || contains(e.last, last))
            ids.push_back(e.id);
    }
    return ids;
}

} // namespace CustomerSearch
