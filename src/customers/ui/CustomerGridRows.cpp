#include "customers/ui/CustomerGridRows.h"

#include "data/core/Database.h"

namespace CustomerGridRows
{

void readCellsWith(GridModel* model, CellReader reader)
{
    model->setRowFiller(
        [reader = std::move(reader)](QVector<GridModel::Row>& rows, int first, int count) {
            QVector<qint64> ids;
            ids.reserve(count);
            for (int i = first; i < first + count; ++i)
                ids << rows[i].data;
            QVector<QStringList> cells;
            try {
                cells = reader(ids);
            } catch (const DbError&) {
                // Drawing cannot stop for a failed read; the rows show empty cells.
            }
            for (int i = 0; i < count && i < cells.size(); ++i)
                rows[first + i].cells = cells[i];
        });
}

QVector<GridModel::Row> rowsFor(const QVector<qint64>& ids)
{
    QVector<GridModel::Row> rows(ids.size());
    for (int i = 0; i < ids.size(); ++i)
        rows[i].data = ids[i];
    return rows;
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
