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
    // Up to sortedLimit index matches of the two words together are sorted into the list's
    // order (at about 1.5 microseconds each); a word that matches more names is found by
    // walking the list's order, where its matches lie close.
    // A word too short for the index is looked for at most walkLimit names at a time, and a
    // walk from one last name to the next tests at most a sixteenth as many, so that a word in
    // few names keeps each call short.
    static constexpr int SortedLimit = 8000;
    static constexpr int WalkLimit = 32768;
    Matches(const Database& db, const QString& text, int sortedLimit = SortedLimit,
            int walkLimit = WalkLimit);
    // The next matches, at most count; fewer when a walk reached its limit first (more may
    // follow) or once they run out. The first call runs at most six statements, every later
    // one at most four.
    QVector<qint64> next(int count);
    // Whether every match has been read.
    bool atEnd() const { return m_done; }

private:
    struct Row {
        qint64 id = 0;
        QVariant last;
        QVariant first;
    };
    // How one word's side is read: not at all (no name can hold it), through the index and
    // sorted (few names hold it), by a walk of the list's order (many do), by such a walk in
    // stretches (too short for the index), or for last names by a walk from one last name to
    // the next.
    enum class Way { None, Index, Walk, WalkInStretches, WalkByLastName };
    struct Side {
        QString column;
        QString key;
        Way way = Way::None;
        // A walk in stretches may also look for a word in another column: the last names'
        // word, when it is too short for the index as well.
        QString alsoColumn;
        QString alsoKey;
        // The last row a walk read when it stopped at its limit: it goes on from there.
        std::optional<Row> walkedTo;
    };
    // A side's matches after the last match read, and where its walk stopped short of them.
    struct Reply {
        QVector<Row> rows;
        std::optional<Row> stoppedAt;
    };
    static bool before(const Row& a, const Row& b);
    // Sorted index matches are taken while sortedLeft lasts; those taken are counted off it.
    Way wayFor(const Side& side, int& sortedLeft) const;
    Reply read(const Side& side, int count) const;
    QString after(const std::optional<Row>& from, QVariantList& binds) const;
    // How many last names a walk by last name tests in one call.
    int nameWalkLimit() const;
    // The walk's names, from the last name of the row it goes on from, else from the first
    // last name of the list; and the values that statement takes first.
    static QString lastNameWalk(const std::optional<Row>& from);
    static QVariantList lastNameWalkStart(const std::optional<Row>& from);

    const Database& m_db;
    int m_sortedLimit;
    int m_walkLimit;
    Side m_sides[2];
    // The last match read: the next window starts after it.
    std::optional<Row> m_after;
    bool m_started = false;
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
