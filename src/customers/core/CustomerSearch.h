#pragma once

#include "base/core/Database.h"

#include <QVector>
#include <optional>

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

// The customers one search text matches, read a window at a time in the customer list's order
// (last name, first name): each window starts after the last match read (keyset), so its cost
// does not grow with the matches already read, and the matches past it are never read.
class Matches
{
public:
    Matches(const Database& db, const QString& text);
    // The next matches, at most count; fewer once they run out.
    QVector<qint64> next(int count);

private:
    struct Key {
        QVariant last;
        QVariant first;
        qint64 id = 0;
    };
    const Database& m_db;
    QString m_first;
    QString m_last;
    std::optional<Key> m_after;
    bool m_done = false;
};

// Customer names searched while the user types. Nothing is read up front: each search asks
// the book, through a trigram index of the folded names for words of three letters or more.
class NameIndex
{
public:
    explicit NameIndex(const Database& db);

    // Customers whose first name contains the first word or whose last name contains the last
    // word, with case and accents set aside as the lists sort them (SortKey.h); every other
    // character is taken literally. In the customer list's order (last name, first name). A
    // name that is not there at all matches nothing.
    Matches matches(const QString& text) const { return Matches(m_db, text); }
    // Every match at once, window by window.
    QVector<qint64> find(const QString& text) const;
    // How many customers a search may find.
    int size() const;

private:
    const Database& m_db;
};

} // namespace CustomerSearch
