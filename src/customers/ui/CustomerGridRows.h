#pragma once

#include "base/ui/Grid.h"

#include <functional>

// Customer grids hold every customer of a list at once: each row starts empty and is read, a
// block at a time, the first time it is shown.
namespace CustomerGridRows
{

using IdReader = std::function<QVector<qint64>(int first, int count)>;
using CellReader = std::function<QVector<QStringList>(const QVector<qint64>& ids)>;

// Rows that carry their ids already: the reader gives the cells of a block of them.
void readCellsWith(GridModel* model, CellReader cells);
QVector<GridModel::Row> rowsFor(const QVector<qint64>& ids);

// Rows known by position only: the id reader gives the ids of a block, the cell reader their
// cells.
void readPagesWith(GridModel* model, IdReader ids, CellReader cells);
QVector<GridModel::Row> emptyRows(qint64 count);

// Headings centred, cells left-aligned and centred vertically on one-line rows, widths in
// twips.
void setColumns(Grid* grid, const QStringList& headings, const QVector<int>& widthsTwips);

} // namespace CustomerGridRows
