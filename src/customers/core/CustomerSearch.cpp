#include "customers/core/CustomerSearch.h"

#include "customers/core/CustomerList.h"

namespace CustomerSearch
{

namespace
{

// The same as QString::toCaseFolded, without its table look-ups for the usual plain-ASCII name.
QString folded(const QString& text)
{
    QString result(text.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return text.toCaseFolded();
        *out++ = QChar(u >= u'A' && u <= u'Z' ? u + (u'a' - u'A') : u);
    }
    return result;
}

QString foldedName(const QVariant& value)
{
    // An empty name is still a name (an empty word matches it); a missing one is not.
    if (value.isNull())
        return QString();
    const QString name = folded(value.toString());
    return name.isNull() ? QString(QLatin1String("")) : name;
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
                                          "WHERE id<>? ORDER BY LastNameKey, FirstNameKey, id"),
                           {CustomerList::PlaceholderId});
    while (q.next())
        m_entries.push_back(
            {q.value(0).toLongLong(), foldedName(q.value(1)), foldedName(q.value(2))});
}

QVector<qint64> NameIndex::find(const QString& text) const
{
    const Words words = splitSearchText(text);
    const QString first = folded(words.first);
    const QString last = folded(words.last);
    QVector<qint64> ids;
    for (const Entry& e : m_entries) {
        if (contains(e.first, first) || contains(e.last, last))
            ids.push_back(e.id);
    }
    return ids;
}

} // namespace CustomerSearch
