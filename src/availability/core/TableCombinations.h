#pragma once

#include "base/core/Database.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Tables of one venue that can be joined for a larger party, with the least and most covers
// the joined tables seat.
namespace TableCombinations
{

struct Member {
    qint64 tableId = 0;
    QString name;
    int totalCovers = 0;
};

struct Combination {
    qint64 id = 0;
    QString name;
    qint64 venueId = -1;
    int minCovers = 1;
    int maxCovers = 1;
    // By table name.
    QVector<Member> members;

    QVector<qint64> tableIds() const;
    QStringList tableNames() const;
};

// The venue's combinations by name, each with the tables it still has in that venue; a
// combination left with fewer than two tables there is left out. Covers another tool stored
// out of range read as seating nobody: a least above the most is the most.
// One statement, whatever the number of combinations.
QVector<Combination> forVenue(const Database& db, qint64 venueId);

// Takes the table out of every combination, and removes the combinations that are left with
// fewer than two tables. Runs in the caller's transaction.
void removeTable(const Database& db, qint64 tableId);

} // namespace TableCombinations
