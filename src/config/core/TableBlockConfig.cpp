/*
 * Reads and writes table blocks and the tables that belong to them. The default block,
 * DefaultBlockId, is left out of listing and name checks, yet assignableBlocks puts it first,
 * under the name the caller gives. insertBlock and updateBlock check the name against listBlocks
 * in the same transaction as the write and report through NameLists::Saved. Dates are stored as
 * yyyy-MM-dd text and flags as 0 or 1; the enabled flag is written only on insertion and by
 * setEnabled.
 */
#include "config/core/TableBlockConfig.h"

#include "base/core/SortKey.h"
#include "data/core/Values.h"

#include <algorithm>

namespace TableBlockConfig
{

namespace
{

QString dayText(const QDate& date)
{
    // An invalid date, as for a block on all dates, is stored as empty text.
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate dayOf(const QVariant& value)
{
    // The time part of the stored value is dropped.
    return fromDbDateTime(value).date();
}

} // namespace

QVector<BlockEntry> listBlocks(const Database& db)
{
    QSqlQuery q = db.query(
        QStringLiteral("SELECT ID, Name, Enabled FROM TableBlock WHERE ID <> ? ORDER BY ID"),
        {DefaultBlockId});
    QVector<BlockEntry> blocks;
    while (q.next())
        blocks.push_back({q.value(0).toLongLong(), NullToText(q.value(1)),
                          !q.value(2).isNull() && q.value(2).toInt() != 0});
    // Blocks whose names sort alike keep their id order.
    std::stable_sort(blocks.begin(), blocks.end(), [](const BlockEntry& a, const BlockEntry& b) {
        return sortsBefore(a.name, b.name);
    });
    return blocks;
}

void setEnabled(const Database& db, qint64 blockId, bool enabled)
{
    db.execute(QStringLiteral("UPDATE TableBlock SET Enabled = ? WHERE ID = ?"),
               {enabled ? 1 : 0, blockId});
}

std::optional<Block> readBlock(const Database& db, qint64 blockId)
{
    QSqlQuery q = db.query(QStringLiteral("SELECT Name, FromDate, ToDate, AllDates, AvailBreak, "
                                          "AvailLunch, AvailDinner, Duration FROM TableBlock "
                                          "WHERE ID = ?"),
                           {blockId});
    if (!q.next())
        return std::nullopt;
    // NULL reads as false, any non-zero value as true.
    const auto flag = [&q](int column) {
        return !q.value(column).isNull() && q.value(column).toInt() != 0;
    };
    Block b;
    b.name = NullToText(q.value(0));
    b.from = dayOf(q.value(1));
    b.to = dayOf(q.value(2));
    b.allDates = flag(3);
    b.breakfast = flag(4);
    b.lunch = flag(5);
    b.dinner = flag(6);
    // A NULL duration reads as 0.
    b.duration = q.value(7).toInt();
    return b;
}

namespace
{

FieldList fieldsOf(const Block& b)
{
    // Enabled is not among these fields, so updateBlock leaves it as it is and insertBlock adds it
    // itself.
    return {{QStringLiteral("Name"), b.name},
            {QStringLiteral("FromDate"), dayText(b.from)},
            {QStringLiteral("ToDate"), dayText(b.to)},
            {QStringLiteral("AllDates"), b.allDates ? 1 : 0},
            {QStringLiteral("AvailBreak"), b.breakfast ? 1 : 0},
            {QStringLiteral("AvailLunch"), b.lunch ? 1 : 0},
            {QStringLiteral("AvailDinner"), b.dinner ? 1 : 0},
            {QStringLiteral("Duration"), b.duration}};
}

} // namespace

namespace
{

// The default block is never offered by its stored name, so it claims none.
std::optional<QString> nameRefusal(const Database& db, const QString& name, qint64 ownId)
{
    // listBlocks leaves out the default block, so another block may take the default block's
    // stored name.
    QVector<IdName> blocks;
    for (const BlockEntry& b : listBlocks(db))
        blocks.push_back({b.id, b.name});
    return NameLists::refusal(NameLists::Kind::TableBlock, name, ownId, blocks);
}

} // namespace

NameLists::Saved insertBlock(const Database& db, const Block& block)
{
    NameLists::Saved saved;
    db.transaction([&] {
        saved = {};
        // As a new row it has no own name, so it is compared with every listed block.
        if (const auto why = nameRefusal(db, block.name, NameLists::NewRow)) {
            saved.refused = *why;
            return;
        }
        FieldList fields = fieldsOf(block);
        fields.push_back({QStringLiteral("Enabled"), 1});
        // Every new block starts enabled.
        saved.id = db.insert(QStringLiteral("TableBlock"), fields);
    });
    return saved;
}

NameLists::Saved updateBlock(const Database& db, qint64 blockId, const Block& block)
{
    NameLists::Saved saved;
    db.transaction([&] {
        saved = {blockId, QString()};
        if (const auto why = nameRefusal(db, block.name, blockId)) {
            saved.refused = *why;
            return;
        }
        QStringList sets;
        QVariantList binds;
        // Column names come only from fieldsOf; this builds "UPDATE TableBlock SET Name = ?,
        // FromDate = ?, …, Duration = ? WHERE ID = ?", with the block's id bound last for the
        // WHERE.
        for (const auto& [column, value] : fieldsOf(block)) {
            sets << column + QStringLiteral(" = ?");
            binds << value;
        }
        binds << blockId;
        db.execute(QStringLiteral("UPDATE TableBlock SET ") + sets.join(QStringLiteral(", ")) +
                       QStringLiteral(" WHERE ID = ?"),
                   binds);
    });
    return saved;
}

void removeBlock(const Database& db, qint64 blockId)
{
    db.transaction([&] {
        // The memberships go first, so none is left pointing at the removed block.
        db.execute(QStringLiteral("DELETE FROM Table_TableBlock WHERE TableBlockID = ?"),
                   {blockId});
        db.execute(QStringLiteral("DELETE FROM TableBlock WHERE ID = ?"), {blockId});
    });
}

QVector<IdName> assignableBlocks(const Database& db, const QString& defaultName)
{
    // The default block leads under the caller's name, then the others by name.
    QVector<IdName> blocks{{DefaultBlockId, defaultName}};
    for (const BlockEntry& b : listBlocks(db))
        blocks.push_back({b.id, b.name});
    return blocks;
}

QSet<qint64> tablesInBlock(const Database& db, qint64 blockId)
{
    // The join drops memberships of tables that are no longer stored.
    QSqlQuery q = db.query(QStringLiteral("SELECT m.TableID FROM Table_TableBlock m JOIN [table] "
                                          "t ON t.ID = m.TableID WHERE m.TableBlockID = ?"),
                           {blockId});
    QSet<qint64> tables;
    while (q.next())
        tables.insert(q.value(0).toLongLong());
    return tables;
}

void setMember(const Database& db, qint64 tableId, qint64 blockId, bool member)
{
    db.transaction([&] {
        // Never two rows for one membership, however often the tick changes.
        db.execute(
            QStringLiteral("DELETE FROM Table_TableBlock WHERE TableID = ? AND TableBlockID = ?"),
            {tableId, blockId});
        // After the delete, a row is inserted only when the tick is on; unticking leaves the
        // membership removed.
        if (member)
            db.insert(
                QStringLiteral("Table_TableBlock"),
                {{QStringLiteral("TableID"), tableId}, {QStringLiteral("TableBlockID"), blockId}});
    });
}

} // namespace TableBlockConfig
