/*
 * Connects the customer grids to GridModel. Each show function hands the model callbacks that
 * build rows on demand from the caller's id and cell readers. fill serves both paged forms: it
 * takes ids from the id reader by position, or from the ids the model already holds. A failed
 * database read leaves rows empty instead of throwing into drawing. The growing form shares one
 * failure flag between its fetch and hasMore callbacks, so a single failed read ends the list.
 */
#include "customers/ui/CustomerGridRows.h"

#include "base/core/Database.h"

#include <memory>

namespace CustomerGridRows
{

namespace
{

// With no id reader, the block's rows already carry the ids that showIds gave the model; otherwise
// the ids for positions first to first+size-1 are asked for. Only rows covered by all three lists
// are set: if the cells come back two short, the last two rows keep what they had.
void fill(QVector<GridModel::Row>& block, int first, const IdReader& readIds,
          const CellReader& readCells)
{
    try {
        QVector<qint64> ids;
        if (readIds) {
            ids = readIds(first, static_cast<int>(block.size()));
        } else {
            for (const GridModel::Row& r : block)
                ids << r.data;
        }
        const QVector<QStringList> cells = readCells(ids);
        for (int i = 0; i < block.size() && i < ids.size() && i < cells.size(); ++i) {
            block[i].data = ids[i];
            block[i].cells = cells[i];
        }
    } catch (const DbError&) {
        // Drawing cannot stop for a failed read; the rows show empty cells.
    }
}

} // namespace

void showIds(GridModel* model, QVector<qint64> ids, CellReader cells)
{
    const int count = static_cast<int>(ids.size());
    model->setPagedRows(
        count,
        [cells = std::move(cells)](QVector<GridModel::Row>& block, int first) {
            fill(block, first, {}, cells);
        },
        std::move(ids));
}

void showPages(GridModel* model, qint64 count, IdReader ids, CellReader cells)
{
    // A negative count shows no rows.
    model->setPagedRows(static_cast<int>(std::max<qint64>(0, count)),
                        [ids = std::move(ids),
                         cells = std::move(cells)](QVector<GridModel::Row>& block, int first) {
                            fill(block, first, ids, cells);
                        });
}

void showGrowing(GridModel* model, NextIds next, CellReader cells, std::function<bool()> hasMore)
{
    auto failed = std::make_shared<bool>(false);
    model->setGrowingRows(
        [next = std::move(next), cells = std::move(cells), failed] {
            QVector<GridModel::Row> rows;
            try {
                const QVector<qint64> ids = next(GridModel::FillBlock);
                const QVector<QStringList> texts = cells(ids);
                rows.reserve(ids.size());
                // A missing cell list gives its row an empty QStringList from value(), so the id
                // is still listed.
                for (int i = 0; i < ids.size(); ++i)
                    rows.push_back({texts.value(i), ids[i], {}, {}});
            } catch (const DbError&) {
                // A failed read ends the list where it stands.
                *failed = true;
            }
            return rows;
        },
        [hasMore = std::move(hasMore), failed] { return !*failed && hasMore(); });
}

void setColumns(Grid* grid, const QStringList& headings, const QVector<int>& widthsTwips)
{
    GridModel* model = grid->gridModel();
    // One line per customer keeps long lists compact.
    grid->setWordWrap(false);
    grid->setRowHeightTwips(300);
    model->setHeaders(headings);
    model->setHeaderAlignment(Qt::AlignCenter);
    for (int c = 0; c < headings.size(); ++c) {
        model->setColumnAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
        // A heading with no width given gets width 0 from value().
        grid->setColumnWidthTwips(c, widthsTwips.value(c));
    }
}

} // namespace CustomerGridRows
