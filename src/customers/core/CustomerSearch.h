#pragma once

#include "base/core/Database.h"

#include <QVector>

// Finding a customer by name while the user types.
namespace CustomerSearch
{

// The two words a search text stands for: the text before its first space is looked for in
// first names, the rest (further spaces included) in last names. A single word, whichever
// side of a stray space it stands, is looked for in both.
struct Words {
    QString first;
    QString last;
};
Words splitSearchText(const QString& text);

// The names of every customer but the placeholder, read once when a search dialog opens and
// searched on every keystroke. A modal dialog changes nothing while it is open, so one read
// serves the whole search; 100,000 names are searched in a few milliseconds.
class NameIndex
{
public:
    explicit NameIndex(const Database& db);

    // Customers whose first name contains the first word or whose last name contains the last
    // word, with case and accents set aside as the lists sort them (SortKey.h); every other
    // character is taken literally. In the customer list's order (last name, first name). A
    // name that is not there at all matches nothing.
    QVector<qint64> find(const QString& text) const;
    int size() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry {
        qint64 id;
        // Sort keys; null for a missing name.
        QString first;
        QString last;
    };
    QVector<Entry> m_entries;
};

} // namespace CustomerSearch
