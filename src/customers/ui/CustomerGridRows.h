#pragma once

#include "app/ui/Grid.h"

#include <functional>

// Customer grids list every match at once: each row starts with its id only, and its cells are
// read the first time the row is shown.
namespace CustomerGridRows
{

using CellReader = std::function<QVector<QStringList>(const QVector<qint64>& ids)>;

// Makes the model read the cells of rows without cells, a block at a time, with the reader.
void readCellsWith(GridModel* model, CellReader reader);
// Rows carrying the ids as their row data, cells still to be read.
QVector<GridModel::Row> rowsFor(const QVector<qint64>& ids);
// Headings centred, cells left-aligned and centred vertically on one-line rows, widths in
// twips.
void setColumns(Grid* grid, const QStringList& headings, const QVector<int>& widthsTwips);

} // namespace CustomerGridRows
