#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QTableView>
#include <QVector>
#include <functional>

// The list control of every screen: a header row and rows of text cells, each row carrying
// one number (its "row data", normally a record id). Cells are plain strings in one vector,
// so a list of 100,000 rows makes no item object per cell.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int RowDataRole = Qt::UserRole;

    struct Row {
        QStringList cells;
        qint64 data = 0;
        QColor background;
        QColor foreground;
    };

    // Fills model rows [first, first + count) in place: their cells, and their row data when
    // it is not known yet. Rows given without cells are filled this way when first read, a
    // block at a time, so a list of 100,000 records costs one small row each until it is shown.
    using RowFiller = std::function<void(QVector<Row>& rows, int first, int count)>;
    static constexpr int FillBlock = 128;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setHeaders(const QStringList& headers);
    QStringList headers() const { return m_headers; }
    void setColumnAlignment(int column, Qt::Alignment alignment);
    void setHeaderAlignment(Qt::Alignment alignment) { m_headerAlignment = alignment; }
    void setRows(QVector<Row> rows);
    void clearRows() { setRows({}); }
    // The row with its cells (filled first when they are still to come).
    const Row& row(int modelRow) const;
    qint64 rowData(int modelRow) const;
    // Rows set afterwards without cells are filled by the filler; an empty filler turns it off.
    void setRowFiller(RowFiller filler) { m_filler = std::move(filler); }

    // Paged rows: count rows that exist only as blocks of FillBlock read when shown, so a list
    // of 1,000,000 records costs the blocks in view (and its ids, when given) rather than a
    // row each. The filler fills block[i] as model row first + i; a row's data is preset when
    // ids are given. Only the blocks last read are kept.
    using BlockFiller = std::function<void(QVector<Row>& block, int first)>;
    static constexpr int KeptBlocks = 32;
    void setPagedRows(int count, BlockFiller filler, QVector<qint64> ids = {});
    // Growing rows: the list starts with the first rows the reader gives and takes the next
    // ones when the view is scrolled to its end, so neither the count nor the rows past the
    // end shown are read. The list ends when hasMore says so, or without it at a reply
    // shorter than FillBlock rows.
    using RowReader = std::function<QVector<Row>()>;
    void setGrowingRows(RowReader next, std::function<bool()> hasMore = {});
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    void setRowColours(int modelRow, const QColor& background, const QColor& foreground);
    void setCellText(int modelRow, int column, const QString& text);

private:
    QStringList m_headers;
    QVector<Qt::Alignment> m_alignments;
    Qt::Alignment m_headerAlignment = Qt::AlignHCenter | Qt::AlignTop;
    const Row& pagedRow(int modelRow) const;

    mutable QVector<Row> m_rows;
    RowFiller m_filler;
    // Paged mode (m_paged): the row count, known ids, and the blocks read, by block number,
    // with the order they were last used in.
    bool m_paged = false;
    int m_pagedCount = 0;
    QVector<qint64> m_pagedIds;
    BlockFiller m_blockFiller;
    mutable QHash<int, QVector<Row>> m_blocks;
    mutable QVector<int> m_blockUse;
    // Growing mode: the reader of the next rows, empty once the list is complete.
    RowReader m_next;
    std::function<bool()> m_hasMore;
    void appendRows(QVector<Row> rows);
};

// The view: whole-row selection, rows numbered from 1 as on screen (row 0 is the header).
class Grid : public QTableView
{
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    GridModel* gridModel() const { return m_model; }
    // Number of data rows.
    int dataRows() const { return m_model->rowCount(); }
    // 1-based current row, 0 when none.
    int currentGridRow() const;
    // Selects the whole row; a row that does not exist is ignored.
    void selectGridRow(int gridRow);
    // Row data of a 1-based row, or of the current row; 0 when there is none.
    qint64 rowData(int gridRow) const;
    qint64 currentRowData() const { return rowData(currentGridRow()); }
    QString cellText(int gridRow, int column) const;
    bool isRowVisible(int gridRow) const;
    void scrollRowToTop(int gridRow);
    void setColumnWidthTwips(int column, int twips);
    void setRowHeightTwips(int twips);
    // The column that takes the width the others leave, less a margin in twips.
    void setFillColumn(int column, int marginTwips = 100);
    // Row under the mouse at the last press: 0 on the header, -1 when none.
    int mouseRow() const { return m_mouseRow; }
    int mouseCol() const { return m_mouseCol; }

signals:
    void rowClicked(int gridRow, int column);
    void rowDoubleClicked(int gridRow);
    void headerClicked(int column);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fitFillColumn();

    GridModel* m_model;
    int m_fillColumn = -1;
    int m_fillMargin = 0;
    int m_mouseRow = -1;
    int m_mouseCol = -1;
};

int twipsToPixels(int twips, const QWidget* widget = nullptr);

// Stops a widget repainting while it is refilled, and restores it however the refill ends.
class PaintPause
{
public:
    explicit PaintPause(QWidget* widget) : m_widget(widget), m_was(widget->updatesEnabled())
    {
        m_widget->setUpdatesEnabled(false);
    }
    ~PaintPause() { m_widget->setUpdatesEnabled(m_was); }
    PaintPause(const PaintPause&) = delete;
    PaintPause& operator=(const PaintPause&) = delete;

private:
    QWidget* m_widget;
    bool m_was;
};
