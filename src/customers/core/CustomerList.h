#pragma once

#include "base/core/Database.h"

#include <QStringList>
#include <QVector>
#include <map>
#include <optional>

// The customer list: every customer but the placeholder, in the order a heading click chose.
// The list is read by position, a block of rows at a time as it is shown, so a refresh of
// 100,000 customers reads only their number.
namespace CustomerList
{

// The customer every unfinished reservation points to; never listed.
constexpr qint64 PlaceholderId = 1;

// The sort columns a heading click may choose; empty means last name, then first name.
inline const QString SortByName;
inline const QString SortByAddress = QStringLiteral("address1");
inline const QString SortByPostcode = QStringLiteral("postcode");
inline const QString SortByPhone = QStringLiteral("phone");
// The sort column chosen by a click on the heading of grid column 0 to 3.
QString sortColumnForHeading(int column);

// The condition "after this row" in the order of columns, then idColumn, with a missing
// value sorting first; its values are appended to binds. Without a missing value it is one
// row-value comparison, which an index on the columns answers by a seek.
QString keysetAfter(const QStringList& columns, const QString& idColumn, const QVariantList& values,
                    qint64 id, QVariantList& binds);

// How many customers the list holds.
qint64 listedCount(const Database& db);
// Ids of the listed customers from 0-based position first on, at most count (all with -1),
// ascending by the sort column (an unknown column sorts by name) as people read it, ignoring
// case and accents; ties keep the order in which the customers were added.
QVector<qint64> idsAt(const Database& db, const QString& sortColumn, qint64 first, int count);
// Reads the list block by block as it is scrolled: a block that follows one already read
// starts from that block's last row in the index (keyset), so its cost does not grow with its
// position. Positions far from any row read are reached through a ladder: the keys of every
// rungStep-th row, each rung found from the one before, so that a jump or a position costs at
// most rungStep rows once the ladder reaches it. The ladder grows as far as a read needs, or
// ahead of time through extendLadder(). On a book file the pager follows the customers its
// connection writes (followWrites()), so that the ladder outlives an edit.
class Pager
{
public:
    static constexpr qint64 RungStep = 4096;
    // How many customer writes a pager may fall behind and still follow them.
    static constexpr int FollowedWrites = 512;
    Pager(const Database& db, QString sortColumn, qint64 rungStep = RungStep);
    const QString& sortColumn() const { return m_sort; }
    // Takes in the customers added, changed and deleted since the last call (or since the
    // pager was made): the rungs move with them and the rows read are forgotten; too many of
    // them and the ladder starts again. False on a server, where other terminals write
    // unseen, so that the caller starts a new pager.
    bool followWrites();
    // As idsAt().
    QVector<qint64> ids(qint64 first, int count);
    // As positionOf(): from the stretch of rows between two rungs once the ladder reaches the
    // customer, else counted from the list's start.
    std::optional<qint64> positionOf(qint64 customerId);
    // Adds at most rungs rungs to the ladder, one statement each; false once it is complete.
    bool extendLadder(int rungs);

private:
    struct Anchor {
        QVariantList keys;
        qint64 id = 0;
    };
    struct Rung {
        Anchor row;
        qint64 position = 0;
    };
    // The row nearest before position, from the rows read and the rungs; nothing when the
    // list's start is nearer.
    std::optional<std::pair<qint64, Anchor>> nearestBefore(qint64 position) const;
    // Ids from position first on, at most count (all with -1), with the keys of the last one.
    QVector<qint64> read(qint64 first, int count, Anchor* last);
    bool addRung();
    qint64 nextRungPosition() const;
    void restartLadder();
    // One written customer: the row before (when it was listed) and after (when it is).
    void takeWrite(const std::optional<Anchor>& before, const std::optional<Anchor>& after);
    // Cuts the ladder where a stretch between rungs has grown past twice the step.
    void trimLadder();
    static bool complete(const Anchor& a);

    const Database& m_db;
    QString m_sort;
    QStringList m_keys;
    qint64 m_rungStep;
    // The last row of each block read, by position; only rows without a missing key, since a
    // row-value comparison with a null is unknown.
    std::map<qint64, Anchor> m_anchors;
    // Rows about m_rungStep apart, the first at m_rungStep - 1, in list order; a rung with a
    // missing key is kept (it marks the ladder's progress) but never read from.
    std::vector<Rung> m_rungs;
    bool m_ladderComplete = false;
    // The last entry of the connection's write log taken in; -1 when not followed.
    qint64 m_followedTo = -1;
};

// The 0-based position of a customer in that order; nothing when the customer is not listed.
// Counted from the list's start: a Pager kept for the list, its ladder climbed, answers at far
// less cost.
std::optional<qint64> positionOf(const Database& db, const QString& sortColumn, qint64 customerId);

// The list's cells for each id, in the order given: name, address (line 2 joined with ", "
// when present), postcode, phone. An id no longer on file gets empty cells.
QVector<QStringList> listCells(const Database& db, const QVector<qint64>& ids);
// The search dialog's cells: name, address line 1, postcode, phone.
QVector<QStringList> searchCells(const Database& db, const QVector<qint64>& ids);

} // namespace CustomerList
