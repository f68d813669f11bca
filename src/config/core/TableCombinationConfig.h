#pragma once

#include "availability/core/TableCombinations.h"
#include "base/core/Database.h"
#include "config/core/NameLists.h"

#include <QString>
#include <QVector>

// Table combinations as the configuration dialog keeps them: two or more tables of one venue
// that are joined for a larger party, with the least and most covers they seat together.
namespace TableCombinationConfig
{

struct Draft {
    qint64 id = NameLists::NewRow;
    QString name;
    qint64 venueId = -1;
    int minCovers = 1;
    int maxCovers = 1;
    QVector<qint64> tableIds;
};

// The venue's tables by name, with the covers each seats: what a combination may join.
QVector<TableCombinations::Member> venueTables(const Database& db, qint64 venueId);

// Inserts the draft (id NewRow) or updates it, its tables replaced, in one transaction. A
// draft that cannot be stored is refused in one sentence and nothing is written.
NameLists::Saved save(const Database& db, const Draft& draft);

// Removes the combination and its table links in one transaction; the tables stay. False
// when there was no such combination.
bool remove(const Database& db, qint64 id);

} // namespace TableCombinationConfig
