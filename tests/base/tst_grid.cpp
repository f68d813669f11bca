/*
 * Drives the Grid widget and its GridModel through Qt Test, with a fresh grid built in init and
 * destroyed in cleanup. Each grid has three headed columns: columns 0 and 2 have fixed widths, and
 * column 1 fills the rest. Grid rows count from 1, with row 0 as the header, while model indexes
 * stay 0-based, so grid row 3 is model row 2. The tests cover in-memory rows, paged rows that a
 * callback fills one block at a time, cell display roles, mouse signals, selection and scrolling.
 */
#include "base/ui/Grid.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

namespace
{

// Row i, counting from 1, gets the cells "i", "Name i" and "x" and the row data 1000 + i, so row 3
// carries 1003; the last two members are left default-constructed.
QVector<GridModel::Row> numberedRows(int count)
{
    QVector<GridModel::Row> rows;
    rows.reserve(count);
    for (int i = 1; i <= count; ++i)
        rows.push_back({{QString::number(i), QStringLiteral("Name %1").arg(i), QStringLiteral("x")},
                        1000 + i,
                        {},
                        {}});
    return rows;
}

} // namespace

class TestGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hundredThousandRowsMakeNoCellObjects();
    void pagedRowsReadOnlyTheBlocksShown();
    void headerAndCells();
    void clickAndDoubleClickReportTheRow();
    void headerClickReportsRowZero();
    void selectionMarksTheWholeRow();
    void scrollingBringsARowToTheTop();

private:
    std::unique_ptr<Grid> m_grid;
};

void TestGrid::init()
{
    m_grid = std::make_unique<Grid>();
    m_grid->gridModel()->setHeaders(
        {QStringLiteral("No"), QStringLiteral("Name"), QStringLiteral("Extra")});
    // Sizes are given in twips and the grid turns them into pixels, which is why the checks
    // compare against twipsToPixels.
    m_grid->setColumnWidthTwips(0, 800);
    m_grid->setColumnWidthTwips(2, 1600);
    m_grid->setRowHeightTwips(600);
    // Column 1 takes whatever viewport width the other columns leave, less a 100-twip margin, as
    // the last check in headerAndCells works out.
    m_grid->setFillColumn(1, 100);
    m_grid->resize(600, 400);
}

void TestGrid::cleanup()
{
    m_grid.reset();
}

void TestGrid::hundredThousandRowsMakeNoCellObjects()
{
    // Counted before any rows exist, so an equal count afterwards shows that 100000 rows add no
    // child objects.
    const int objectsBefore = m_grid->findChildren<QObject*>().size();
    m_grid->gridModel()->setRows(numberedRows(100000));
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    QCOMPARE(m_grid->dataRows(), 100000);
    QCOMPARE(m_grid->findChildren<QObject*>().size(), objectsBefore);
    // Grid row 100000 is the last model row, and its data is 1000 + 100000.
    QCOMPARE(m_grid->rowData(100000), 101000);
    QCOMPARE(m_grid->cellText(99999, 1), QStringLiteral("Name 99999"));
    // Rows outside the grid give nothing.
    QCOMPARE(m_grid->rowData(100001), 0);
    QCOMPARE(m_grid->cellText(100001, 0), QString());
}

void TestGrid::headerAndCells()
{
    GridModel* model = m_grid->gridModel();
    model->setHeaderAlignment(Qt::AlignHCenter | Qt::AlignTop);
    model->setColumnAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    QVector<GridModel::Row> rows = numberedRows(2);
    rows[0].cells[0] = QStringLiteral("07:00 PM\r\n09:00 PM");
    rows[1].background = Qt::white;
    rows[1].foreground = Qt::red;
    model->setRows(rows);

    // Row 0 is the header, so this returns the second column's title.
    QCOMPARE(m_grid->cellText(0, 1), QStringLiteral("Name"));
    QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignHCenter | Qt::AlignTop);
    // Two-line cells keep their CR LF, and show as two lines.
    QCOMPARE(m_grid->cellText(1, 0), QStringLiteral("07:00 PM\r\n09:00 PM"));
    // The display role swaps CR LF for a bare LF, while cellText returns the text as stored.
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("07:00 PM\n09:00 PM"));
    QCOMPARE(model->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(model->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::Alignment(Qt::AlignCenter));
    // Grid row 2 is model row 1, the row given white and red, and the colours reach every cell of
    // that row, column 2 included.
    QCOMPARE(model->index(1, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    QCOMPARE(model->index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QCOMPARE(model->index(1, 2).data(GridModel::RowDataRole).toLongLong(), 1002);

    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    QCOMPARE(m_grid->rowHeight(0), twipsToPixels(600, m_grid.get()));
    // QTRY_COMPARE keeps processing events until the fill width is applied after the grid is
    // shown.
    QTRY_COMPARE(m_grid->columnWidth(1), m_grid->viewport()->width() - m_grid->columnWidth(0) -
                                             m_grid->columnWidth(2) -
                                             twipsToPixels(100, m_grid.get()));
}

void TestGrid::clickAndDoubleClickReportTheRow()
{
    m_grid->gridModel()->setRows(numberedRows(5));
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    QSignalSpy clicked(m_grid.get(), &Grid::rowClicked);
    QSignalSpy doubleClicked(m_grid.get(), &Grid::rowDoubleClicked);

    // Model row 2 is grid row 3, so a click on its second cell reports row 3 and column 1, since
    // columns stay 0-based.
    const QPoint cell = m_grid->visualRect(m_grid->gridModel()->index(2, 1)).center();
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 3);
    QCOMPARE(clicked.at(0).at(1).toInt(), 1);
    QCOMPARE(m_grid->mouseRow(), 3);
    QCOMPARE(m_grid->mouseCol(), 1);
    QCOMPARE(m_grid->currentGridRow(), 3);
    QCOMPARE(m_grid->currentRowData(), 1003);

    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(doubleClicked.size(), 1);
    QCOMPARE(doubleClicked.at(0).at(0).toInt(), 3);
}

void TestGrid::headerClickReportsRowZero()
{
    m_grid->gridModel()->setRows(numberedRows(3));
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    QSignalSpy header(m_grid.get(), &Grid::headerClicked);
    QHeaderView* h = m_grid->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(2) + 5, h->height() / 2));
    QCOMPARE(header.size(), 1);
    QCOMPARE(header.at(0).at(0).toInt(), 2);
    // A header click records row 0, in line with the grid numbering the header as row 0.
    QCOMPARE(m_grid->mouseRow(), 0);
    QCOMPARE(m_grid->mouseCol(), 2);
}

void TestGrid::selectionMarksTheWholeRow()
{
    m_grid->gridModel()->setRows(numberedRows(4));
    // Grid row 2 is model row 1, and selecting it marks all three columns, hence three indexes,
    // each on row 1.
    m_grid->selectGridRow(2);
    QCOMPARE(m_grid->currentGridRow(), 2);
    const QModelIndexList selected = m_grid->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 3);
    for (const QModelIndex& i : selected)
        QCOMPARE(i.row(), 1);
    // Rows that do not exist are ignored.
    m_grid->selectGridRow(9);
    // Row 9 lies past the four data rows, and row 0 is the header, so neither call changes the
    // current row.
    m_grid->selectGridRow(0);
    QCOMPARE(m_grid->currentGridRow(), 2);
}

void TestGrid::scrollingBringsARowToTheTop()
{
    m_grid->gridModel()->setRows(numberedRows(1000));
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    QVERIFY(m_grid->isRowVisible(1));
    QVERIFY(!m_grid->isRowVisible(500));
    m_grid->scrollRowToTop(500);
    QVERIFY(m_grid->isRowVisible(500));
    QVERIFY(!m_grid->isRowVisible(1));
    // rowAt takes a viewport y and returns a model row, so the top row 499 is grid row 500.
    QCOMPARE(m_grid->rowAt(0), 499);
}

QTEST_MAIN(TestGrid)
void TestGrid::pagedRowsReadOnlyTheBlocksShown()
{
    Grid grid;
    grid.gridModel()->setHeaders({QStringLiteral("N")});
    QVector<int> firsts;
    // The callback gets a block to fill and the 0-based model row of its first entry; it stores
    // the 1-based grid row as both data and cell, and firsts logs every read.
    grid.gridModel()->setPagedRows(1000000, [&](QVector<GridModel::Row>& block, int first) {
        firsts << first;
        for (int i = 0; i < block.size(); ++i) {
            block[i].data = first + i + 1;
            block[i].cells = QStringList{QString::number(first + i + 1)};
        }
    });
    QCOMPARE(grid.dataRows(), 1000000);
    QCOMPARE(grid.cellText(1000000, 0), QStringLiteral("1000000"));
    QCOMPARE(grid.rowData(500001), 500001);
    QCOMPARE(grid.cellText(500002, 0), QStringLiteral("500002"));
    // Each read starts on a block boundary at or below the row asked for: 999936 for the last row
    // and 499968 for grid row 500001; grid row 500002 lies in that same block and needs no read.
    QCOMPARE(firsts, (QVector<int>{999936, 499968}));
    // Every block is read again once dropped, and reads the same rows.
    for (int row = 1; row <= (GridModel::KeptBlocks + 2) * GridModel::FillBlock; ++row)
        QCOMPARE(grid.rowData(row), row);
    QCOMPARE(grid.cellText(1000000, 0), QStringLiteral("1000000"));
    // The loop reads KeptBlocks + 2 new blocks, each once, which pushes the last row's block out
    // of the kept set, so reading it again costs one more fill.
    QCOMPARE(firsts.size(), 2 + GridModel::KeptBlocks + 2 + 1);

    // Known ids need no read; the cells do.
    firsts.clear();
    // The third argument gives the data of all three rows up front, so rowData answers without
    // calling the callback.
    grid.gridModel()->setPagedRows(
        3, [&](QVector<GridModel::Row>& block, int first) { firsts << first; }, {7, 8, 9});
    QCOMPARE(grid.rowData(3), 9);
    QVERIFY(firsts.isEmpty());
    // Cell text still needs a block read starting at model row 0, and since this callback fills no
    // cells, the text comes back empty.
    QCOMPARE(grid.cellText(2, 0), QString());
    QCOMPARE(firsts, QVector<int>{0});
}

#include "tst_grid.moc"
