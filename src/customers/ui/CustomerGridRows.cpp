#include "customers/ui/CustomerGridRows.h"

#include "base/core/Database.h"

namespace CustomerGridRows
{

namespace
{

void fill(QVector<GridModel::Row>& rows, int first, int count, const IdReader& readIds,
          const CellReader& readCells)
{
    try {
        QVector<qint64> ids;
        if (readIds) {
            ids = readIds(first, count);
        } else {
            for (int i = first; i < first + count; ++i)
                ids << rows[i].data;
        }
        const QVector<QStringList> cells = readCells(ids);
        for (int i = 0; i < count && i < ids.size() && i < cells.size(); ++i) {
            rows[first + i].data = ids[i];
            rows[first + i].cells = cells[i];
        }
    } catch (const DbError&) {
        // Drawing cannot stop for a failed read; the rows show empty cells.
    }
}

} // namespace

void readCellsWith(GridModel* model, CellReader cells)
{
    model->setRowFiller(
        [cells = std::move(cells)](QVector<GridModel::Row>& rows, int first, int count) {
            fill(rows, first, count, {}, cells);
        });
}

QVector<GridModel::Row> rowsFor(const QVector<qint64>& ids)
{
    QVector<GridModel::Row> rows(ids.size());
    for (int i = 0; i < ids.size(); ++i)
        rows[i].data = ids[i];
    return rows;
}

void readPagesWith(GridModel* model, IdReader ids, CellReader cells)
{
    model->setRowFiller([ids = std::move(ids), cells = std::move(cells)](
                            QVector<GridModel::Row>& rows, int first, int count) {
        fill(rows, first, count, ids, cells);
    });
}

QVector<GridModel::Row> emptyRows(qint64 count)
{
    return QVector<GridModel::Row>(static_cast<int>(std::max<qint64>(0, count)));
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
        grid->setColumnWidthTwips(c, widthsTwips.value(c));
    }
}

} // namespace CustomerGridRows
