/*
 * Shows the reservations of the session's ProfileCustomerId in a fixed-size dialog, with the
 * customer's title above the grid. The constructor builds the layout and columns, then reads the
 * title and the first block of rows. Later blocks are read as the grid asks for more, through a
 * callback that owns a shared reader. Edit Reservation writes the chosen reservation into the
 * session and accepts, while every way of closing clears HistoryEditRequested. Export hands the
 * listing text to a text editor and reports each way that can fail.
 */
#include "customers/ui/frmCustomerHistory.h"

#include "base/core/Session.h"
#include "base/core/TextHandOff.h"
#include "base/ui/Grid.h"
#include "customers/core/CustomerHistory.h"
#include "customers/ui/CustomerGridRows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <memory>
#include <utility>

// The flags give a title bar with only a close box; the fixed-size hint matches the setFixedSize
// call at the end of the constructor.
frmCustomerHistory::frmCustomerHistory(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_session(session)
{
    setObjectName(QStringLiteral("frmCustomerHistory"));
    setWindowTitle(QStringLiteral("Customer History"));

    Label1 = new QLabel(QStringLiteral("Booking history for ..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = Label1->font();
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    gList = new Grid(this);
    gList->setObjectName(QStringLiteral("gList"));
    const QString tip = QStringLiteral("Display details of the selected booking.");
    cmdExport = new QPushButton(QStringLiteral("Export..."), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdExport->setToolTip(tip);
    cmdEditReservation = new QPushButton(QStringLiteral("Edit Resevation"), this);
    cmdEditReservation->setObjectName(QStringLiteral("cmdEditReservation"));
    cmdEditReservation->setToolTip(tip);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // With autoDefault off and no button set as default, none of the three buttons becomes the
    // default, so Enter presses none of them.
    for (QPushButton* b : {cmdExport, cmdEditReservation, cmdClose})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdExport);
    buttons->addStretch();
    buttons->addWidget(cmdEditReservation);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(gList, 1);
    layout->addLayout(buttons);

    connect(cmdEditReservation, &QPushButton::clicked, this, &frmCustomerHistory::editReservation);
    connect(cmdClose, &QPushButton::clicked, this, &frmCustomerHistory::reject);
    connect(cmdExport, &QPushButton::clicked, this, &frmCustomerHistory::exportListing);

    const QVector<int> widths = {800, 2400, 2400, 1200};
    CustomerGridRows::setColumns(gList,
                                 {QStringLiteral("Table(s)"), QStringLiteral("Arrival"),
                                  QStringLiteral("Departure"), QStringLiteral("Status")},
                                 widths);
    // Columns 1 to 3 are centred; column 0 keeps the grid's default alignment.
    for (int c = 1; c <= 3; ++c)
        gList->gridModel()->setColumnAlignment(c, Qt::AlignCenter);
    // The minimum width adds the grid's actual column widths after setColumns, the vertical scroll
    // bar and both frame edges, so the four columns fit side by side.
    int width = 0;
    for (int c = 0; c < widths.size(); ++c)
        width += gList->columnWidth(c);
    gList->setMinimumSize(width + gList->verticalScrollBar()->sizeHint().width() +
                              2 * gList->frameWidth(),
                          twipsToPixels(3000, gList));

    // If the title or the first read fails, the error is reported and the dialog still opens; the
    // label then keeps its placeholder text.
    try {
        Label1->setText(CustomerHistory::title(m_session.db(), m_session.ProfileCustomerId));
        ShowArrivals();
    } catch (const DbError& e) {
        m_session.prompter().error(QStringLiteral("Unable to read the booking history: ") +
                                   e.description());
    }
    // Fixing the size after the title and rows are set lets the size hint account for them.
    setFixedSize(sizeHint());
}

namespace
{

// Each entry's cells and reservation id become one grid row; the last two row fields are left
// empty.
QVector<GridModel::Row> rowsOf(const QVector<CustomerHistory::Entry>& entries)
{
    QVector<GridModel::Row> rows;
    rows.reserve(entries.size());
    for (const CustomerHistory::Entry& e : entries)
        rows.push_back({e.cells, e.reservationId, {}, {}});
    return rows;
}

} // namespace

void frmCustomerHistory::ShowArrivals()
{
    // Shared, because the growing-rows callback keeps the reader alive and reads from it after
    // this method has returned.
    auto reader =
        std::make_shared<CustomerHistory::Reader>(m_session.db(), m_session.ProfileCustomerId);
    // The first window is read here, so that its failure is reported; later ones as the list
    // is scrolled to its end.
    QVector<GridModel::Row> first = rowsOf(reader->next(GridModel::FillBlock));
    GridModel* model = gList->gridModel();
    // With no reservations the grid holds one placeholder row whose data is -1, which
    // editReservation ignores.
    if (first.isEmpty()) {
        model->setRows({{{QStringLiteral("No reservations exist for this date"), QString(),
                          QString(), QString()},
                         -1,
                         {},
                         {}}});
    } else {
        // On the first call the callback hands over the block already read, and std::exchange
        // leaves it empty; every later call reads the next block from the reader.
        model->setGrowingRows([reader, first = std::move(first)]() mutable {
            if (!first.isEmpty())
                return std::exchange(first, {});
            try {
                return rowsOf(reader->next(GridModel::FillBlock));
            } catch (const DbError&) {
                // A failed read ends the list where it stands.
                return QVector<GridModel::Row>();
            }
        });
    }
    // Row 1 is the first row, or the placeholder when there are none.
    gList->selectGridRow(1);
}

void frmCustomerHistory::editReservation()
{
    // Neither -1, the placeholder's data, nor 0 is taken as a reservation, so the dialog stays
    // open.
    const qint64 id = gList->currentRowData();
    if (id == -1 || id == 0)
        return;
    // Both session fields are set before accept, so the caller reads them once the dialog returns.
    m_session.HistoryEditRequested = true;
    m_session.HistoryReservationId = id;
    accept();
}

void frmCustomerHistory::reject()
{
    // Close, Esc and the close box all leave without editing.
    m_session.HistoryEditRequested = false;
    QDialog::reject();
}

void frmCustomerHistory::exportListing()
{
    // openInTextEditor fills path with the file it wrote. An empty path is checked first and means
    // the write failed; a path with a false result means the editor did not open.
    QString path;
    bool opened = false;
    try {
        opened = TextHandOff::openInTextEditor(
            m_session.shell(),
            CustomerHistory::exportText(m_session.db(), m_session.ProfileCustomerId), &path);
    } catch (const DbError& e) {
        m_session.prompter().error(QStringLiteral("Unable to read the reservations: ") +
                                   e.description());
        return;
    }
    if (path.isEmpty())
        m_session.prompter().error(QStringLiteral("Unable to write the listing to a temporary "
                                                  "file."));
    else if (!opened)
        m_session.prompter().error(QStringLiteral("Unable to open ") + path +
                                   QStringLiteral(" in the text editor."));
}
