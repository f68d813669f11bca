#pragma once

#include "base/core/Database.h"
#include "config/core/NameLists.h"
#include "data/core/Lookups.h"

#include <QDate>
#include <QSet>
#include <QVector>
#include <optional>

// Table blocks and the tables in them, as the configuration dialogs keep them.
namespace TableBlockConfig
{

constexpr qint64 DefaultBlockId = 1;

struct BlockEntry {
    qint64 id = 0;
    QString name;
    bool enabled = false;
};
// Every block but the default one, by name.
QVector<BlockEntry> listBlocks(const Database& db);
void setEnabled(const Database& db, qint64 blockId, bool enabled);

struct Block {
    QString name;
    bool allDates = true;
    QDate from;
    QDate to;
    bool breakfast = true;
    bool lunch = true;
    bool dinner = true;
    int duration = 0;
};
std::optional<Block> readBlock(const Database& db, qint64 blockId);
// A new block is enabled. A name too long, or one another block has, is refused.
NameLists::Saved insertBlock(const Database& db, const Block& block);
// Leaves the block's enabled state as it is; the name is checked as on insertion.
NameLists::Saved updateBlock(const Database& db, qint64 blockId, const Block& block);
// Removes the block and its memberships; the tables stay.
void removeBlock(const Database& db, qint64 blockId);

// The blocks a table can be assigned to, the default one first.
QVector<IdName> assignableBlocks(const Database& db, const QString& defaultName);
QSet<qint64> tablesInBlock(const Database& db, qint64 blockId);
void setMember(const Database& db, qint64 tableId, qint64 blockId, bool member);

} // namespace TableBlockConfig
