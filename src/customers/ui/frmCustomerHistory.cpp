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
    for (int c = 1; c <= 3; ++c)
        gList->gridModel()->setColumnAlignment(c, Qt::AlignCenter);
    int width = 0;
    for (int c = 0; c < widths.size(); ++c)
        width += gList->columnWidth(c);
    gList->setMinimumSize(width + gList->verticalScrollBar()->sizeHint().width() +
                              2 * gList->frameWidth(),
                          twipsToPixels(3000, gList));

    try {
        Label1->setText(CustomerHistory::title(m_session.db(), m_session.ProfileCustomerId));
        ShowArrivals();
    } catch (const DbError& e) {
        m_session.prompter().error(QStringLiteral("Unable to read the booking history: ") +
                                   e.description());
    }
    setFixedSize(sizeHint());
}

void frmCustomerHistory::ShowArrivals()
{
    QVector<GridModel::Row> rows;
    for (const CustomerHistory::Entry& e :
         CustomerHistory::entries(m_session.db(), m_session.ProfileCustomerId))
        rows.push_back({e.cells, e.reservationId, {}, {}});
    if (rows.isEmpty())
        rows.push_back({{QStringLiteral("No reservations exist for this date"), QString(),
                         QString(), QString()},
                        -1,
                        {},
                        {}});
    gList->gridModel()->setRows(rows);
    gList->selectGridRow(1);
}

void frmCustomerHistory::editReservation()
{
    const qint64 id = gList->currentRowData();
    if (id == -1 || id == 0)
        return;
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
