#pragma once

#include "base/ui/Grid.h"

#include <functional>

// Customer grids hold no row per customer: the rows are read, a block at a time, as they are
// shown, and only the blocks last shown are kept.
namespace CustomerGridRows
{

using IdReader = std::function<QVector<qint64>(int first, int count)>;
using CellReader = std::function<QVector<QStringList>(const QVector<qint64>& ids)>;

// Rows whose ids are known: the reader gives the cells of a block of them.
void showIds(GridModel* model, QVector<qint64> ids, CellReader cells);

// Rows known by position only: the id reader gives the ids of a block, the cell reader their
// cells.
void showPages(GridModel* model, qint64 count, IdReader ids, CellReader cells);

// Rows read in order as the list is scrolled to its end: the reader gives the ids that follow
// those already read, at most count, the cell reader their cells; the list ends when hasMore
// says so.
using NextIds = std::function<QVector<qint64>(int count)>;
void showGrowing(GridModel* model, NextIds next, CellReader cells, std::function<bool()> hasMore);

// Headings centred, cells left-aligned and centred vertically on one-line rows, widths in
// twips.
void setColumns(Grid* grid, const QStringList& headings, const QVector<int>& widthsTwips);

} // namespace CustomerGridRows
