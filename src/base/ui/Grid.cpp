/*
 * GridModel keeps rows in one of three modes, each chosen by a call that resets the model. In
 * plain mode every row sits in m_rows, and an optional RowFiller fills cell-less rows a block of
 * 128 at a time. Paged mode holds only a count and optional ids, builds a block of 128 rows on
 * first read and keeps at most 32 blocks, dropping the least recently used. Growing mode appends
 * rows through fetchMore until the reader is done. Grid is a QTableView over the model: it turns
 * 1-based screen rows into 0-based model rows, sizes columns in twips, stretches one fill column
 * and records the cell under the last press.
 */
#include "base/ui/Grid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

int GridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // In paged mode m_rows stays empty, so the count must come from m_pagedCount.
    return m_paged ? m_pagedCount : static_cast<int>(m_rows.size());
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    // Checking against rowCount() keeps row() from reading past m_rows or past the paged count.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == RowDataRole)
        return rowData(index.row());
    // Reading the row fills its block when its cells are still to come.
    const Row& r = row(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        // A row can hold fewer cells than there are headers; the missing cells show as empty text.
        if (index.column() >= r.cells.size())
            return QString();
        // Cells keep CR LF line breaks; the view breaks lines on LF alone.
        const QString& text = r.cells.at(index.column());
        return text.contains(QLatin1Char('\r'))
                   ? QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                   : text;
    }
    case Qt::TextAlignmentRole:
        // Columns past m_alignments fall back to centred.
        return index.column() < m_alignments.size()
                   ? QVariant::fromValue(m_alignments.at(index.column()))
                   : QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::BackgroundRole:
        return r.background.isValid() ? QVariant(r.background) : QVariant();
    case Qt::ForegroundRole:
        return r.foreground.isValid() ? QVariant(r.foreground) : QVariant();
    case RowDataRole:
        return r.data;
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections without a header text go to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_headers.at(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_headerAlignment);
    return {};
}

void GridModel::setHeaders(const QStringList& headers)
{
    beginResetModel();
    m_headers = headers;
    // Resizing keeps the alignments of columns that already exist, centres new ones and drops
    // those past the new count.
    m_alignments.resize(headers.size(), Qt::AlignCenter);
    endResetModel();
}

void GridModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    // This may be called before setHeaders, so the vector is grown with centred entries first; no
    // dataChanged is emitted.
    if (column >= m_alignments.size())
        m_alignments.resize(column + 1, Qt::AlignCenter);
    m_alignments[column] = alignment;
}

void GridModel::setRows(QVector<Row> rows)
{
    beginResetModel();
    // Clearing m_next ends any growing mode, so fetchMore stops calling the old reader; m_filler
    // is kept.
    m_next = nullptr;
    m_paged = false;
    m_pagedCount = 0;
    m_pagedIds.clear();
    m_blocks.clear();
    m_blockUse.clear();
    m_rows = std::move(rows);
    endResetModel();
}

void GridModel::setPagedRows(int count, BlockFiller filler, QVector<qint64> ids)
{
    beginResetModel();
    m_rows.clear();
    m_next = nullptr;
    m_paged = true;
    // A negative count is treated as no rows.
    m_pagedCount = std::max(0, count);
    m_pagedIds = std::move(ids);
    m_blockFiller = std::move(filler);
    m_blocks.clear();
    m_blockUse.clear();
    endResetModel();
}

void GridModel::setGrowingRows(RowReader next, std::function<bool()> hasMore)
{
    // setRows clears m_next, so the reader must be stored after it; the fetchMore that follows
    // reads the first batch at once.
    setRows({});
    m_next = std::move(next);
    m_hasMore = std::move(hasMore);
    fetchMore({});
}

bool GridModel::canFetchMore(const QModelIndex& parent) const
{
    // This stays true while a reader remains, and the view calls fetchMore when it is scrolled to
    // its end.
    return !parent.isValid() && m_next != nullptr;
}

void GridModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    QVector<Row> rows = m_next();
    // Without hasMore, a reply of 127 rows ends the list, while one of 128 keeps the reader for
    // one more call.
    if (m_hasMore ? !m_hasMore() : rows.size() < FillBlock)
        m_next = nullptr;
    appendRows(std::move(rows));
}

void GridModel::appendRows(QVector<Row> rows)
{
    if (rows.isEmpty())
        return;
    for (Row& r : rows) {
        // Rows that come without cells get blank ones now, so row() never hands them to m_filler.
        if (r.cells.isEmpty())
            r.cells = QStringList(std::max(1, columnCount()), QString());
    }
    const int first = static_cast<int>(m_rows.size());
    // The last index is inclusive: 200 existing rows plus 50 new ones insert rows 200..249.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    m_rows += std::move(rows);
    endInsertRows();
}

qint64 GridModel::rowData(int modelRow) const
{
    // Known ids answer without building the block; rows past the ids fall back to reading it.
    if (m_paged && modelRow >= 0 && modelRow < m_pagedIds.size())
        return m_pagedIds.at(modelRow);
    return row(modelRow).data;
}

const GridModel::Row& GridModel::pagedRow(int modelRow) const
{
    // For example, row 300 is in block 2, at offset 300 - 256 = 44.
    const int block = modelRow / FillBlock;
    // m_blockUse runs from the oldest use to the newest, so moving the block to its end marks it
    // as the latest.
    m_blockUse.removeOne(block);
    m_blockUse.push_back(block);
    auto found = m_blocks.find(block);
    if (found == m_blocks.end()) {
        const int first = block * FillBlock;
        // The last block may be short: with 1000 rows, block 7 starts at 896 and holds 104.
        QVector<Row> rows(std::min(FillBlock, m_pagedCount - first));
        // When there are fewer ids than rows, the rows without one keep data 0 unless the filler
        // sets it.
        for (int i = 0; i < rows.size() && first + i < m_pagedIds.size(); ++i)
            rows[i].data = m_pagedIds.at(first + i);
        if (m_blockFiller)
            m_blockFiller(rows, first);
        // A row the filler could not fill shows empty cells rather than asking again.
        for (Row& r : rows) {
            if (r.cells.isEmpty())
                r.cells = QStringList(std::max(1, columnCount()), QString());
        }
        // The block just read is never the one dropped, so the row returned stays valid.
        while (m_blockUse.size() > KeptBlocks)
            m_blocks.remove(m_blockUse.takeFirst());
        found = m_blocks.insert(block, std::move(rows));
    }
    return found->at(modelRow - block * FillBlock);
}

const GridModel::Row& GridModel::row(int modelRow) const
{
    if (m_paged)
        return pagedRow(modelRow);
    const Row& r = m_rows.at(modelRow);
    // A row that has no filler, or that already has cells, is returned as stored.
    if (!m_filler || !r.cells.isEmpty())
        return r;
    // The block is aligned to FillBlock: row 300 fills from 256, taking at most 128 rows, fewer at
    // the end.
    const int first = modelRow - modelRow % FillBlock;
    const int count = std::min<int>(FillBlock, m_rows.size() - first);
    // The filler writes into m_rows in place, which the mutable member allows from this const
    // method.
    m_filler(m_rows, first, count);
    // A row the filler could not fill shows empty cells rather than asking again.
    for (int i = first; i < first + count; ++i) {
        if (m_rows[i].cells.isEmpty())
            m_rows[i].cells = QStringList(std::max(1, columnCount()), QString());
    }
    return m_rows.at(modelRow);
}

void GridModel::setRowColours(int modelRow, const QColor& background, const QColor& foreground)
{
    if (modelRow < 0 || modelRow >= rowCount())
        return;
    // A paged row is changed inside its cached block, loading that block first if needed.
    Row& r = m_paged ? const_cast<Row&>(row(modelRow)) : m_rows[modelRow];
    r.background = background;
    r.foreground = foreground;
    emit dataChanged(index(modelRow, 0), index(modelRow, columnCount() - 1));
}

void GridModel::setCellText(int modelRow, int column, const QString& text)
{
    if (modelRow < 0 || modelRow >= rowCount() || column < 0)
        return;
    // A paged row keeps the change while its block stays read.
    QStringList& cells = m_paged ? const_cast<Row&>(row(modelRow)).cells : m_rows[modelRow].cells;
    // Pads the row so that a column past its last cell exists.
    while (cells.size() <= column)
        cells << QString();
    cells[column] = text;
    emit dataChanged(index(modelRow, column), index(modelRow, column));
}

int twipsToPixels(int twips, const QWidget* widget)
{
    // Without a widget, 96 dpi is assumed.
    const int dpi = widget ? widget->logicalDpiX() : 96;
    // A twip is 1/1440 inch, so 100 twips at 96 dpi give 9600 / 1440 = 6 pixels, truncated from
    // 6.67.
    return twips * dpi / 1440;
}

Grid::Grid(QWidget* parent) : QTableView(parent), m_model(new GridModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    verticalHeader()->hide();
    // Fixed sections make the default size set by setRowHeightTwips apply to every row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // A header click records row 0, the row number of the header.
        m_mouseRow = 0;
        m_mouseCol = column;
        emit headerClicked(column);
    });
    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex& index) { emit rowClicked(index.row() + 1, index.column()); });
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { emit rowDoubleClicked(index.row() + 1); });
}

int Grid::currentGridRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void Grid::selectGridRow(int gridRow)
{
    // Rows outside 1..rowCount are ignored.
    if (gridRow < 1 || gridRow > m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(gridRow - 1, 0);
    // Setting the current index and then selecting the row leaves both the focus and the selection
    // on it.
    setCurrentIndex(index);
    selectRow(gridRow - 1);
}

qint64 Grid::rowData(int gridRow) const
{
    if (gridRow < 1 || gridRow > m_model->rowCount())
        return 0;
    return m_model->rowData(gridRow - 1);
}

QString Grid::cellText(int gridRow, int column) const
{
    // Row 0 gives the header text; value() returns empty for a column out of range.
    if (gridRow == 0)
        return m_model->headers().value(column);
    if (gridRow < 1 || gridRow > m_model->rowCount())
        return {};
    // row() may fill the block before its cells are read.
    return m_model->row(gridRow - 1).cells.value(column);
}

bool Grid::isRowVisible(int gridRow) const
{
    if (gridRow < 1 || gridRow > m_model->rowCount())
        return false;
    const QRect rect = visualRect(m_model->index(gridRow - 1, 0));
    // A row whose bottom is cut off by the viewport does not count as visible.
    return rect.isValid() && viewport()->rect().contains(rect.topLeft()) &&
           rect.bottom() <= viewport()->height();
}

void Grid::scrollRowToTop(int gridRow)
{
    if (gridRow >= 1 && gridRow <= m_model->rowCount())
        scrollTo(m_model->index(gridRow - 1, 0), QAbstractItemView::PositionAtTop);
}

void Grid::setColumnWidthTwips(int column, int twips)
{
    setColumnWidth(column, twipsToPixels(twips, this));
}

void Grid::setRowHeightTwips(int twips)
{
    verticalHeader()->setDefaultSectionSize(twipsToPixels(twips, this));
}

void Grid::setFillColumn(int column, int marginTwips)
{
    m_fillColumn = column;
    m_fillMargin = marginTwips;
    fitFillColumn();
}

void Grid::fitFillColumn()
{
    // A negative or out-of-range fill column turns the fitting off.
    if (m_fillColumn < 0 || m_fillColumn >= m_model->columnCount())
        return;
    int others = 0;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (c != m_fillColumn)
            others += columnWidth(c);
    }
    // For example, a viewport of 800 with 500 taken by the other columns and a 100-twip margin (6
    // px) gives 294; a result of zero or less leaves the width as it is.
    const int width = viewport()->width() - others - twipsToPixels(m_fillMargin, this);
    if (width > 0)
        setColumnWidth(m_fillColumn, width);
}

void Grid::resizeEvent(QResizeEvent* event)
{
    // The base class runs first, so the viewport already has its new width when it is measured.
    QTableView::resizeEvent(event);
    fitFillColumn();
}

void Grid::mousePressEvent(QMouseEvent* event)
{
    // A press outside any cell records -1 for both the row and the column.
    const QModelIndex index = indexAt(event->position().toPoint());
    m_mouseRow = index.isValid() ? index.row() + 1 : -1;
    m_mouseCol = index.isValid() ? index.column() : -1;
    QTableView::mousePressEvent(event);
}
