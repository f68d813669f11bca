/*
 * Shows every customer in a paged grid and routes the add, edit, history and delete buttons to the
 * profile screen, the history dialog and CustomerStore. Rows are read through a
 * CustomerList::Pager for the sort order. One pager per order is kept, and a zero-interval timer
 * climbs its ladder between user steps. RefreshCustomerScreen rebuilds the grid after any change
 * to the list's order or contents; the sort and delete handlers call it themselves. Grid rows
 * count from 1, pager positions from 0.
 */
#include "customers/ui/CustomerListPanel.h"

#include "base/core/Session.h"
#include "base/ui/Grid.h"
#include "customers/core/CustomerList.h"
#include "customers/core/CustomerStore.h"
#include "customers/ui/CustomerGridRows.h"
#include "customers/ui/frmCustomerHistory.h"
#include "customers/ui/frmCustomerSearch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

namespace
{

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

CustomerListPanel::CustomerListPanel(Session& session, QWidget* parent)
    : Panel(QStringLiteral("picViewCustomers"), QStringLiteral("View Customers"), 6, parent),
      m_session(session), m_climb(new QTimer(this))
{
    QWidget* area = frame();
    lblInstructions = new QLabel(
        QStringLiteral("Instructions - you are currently viewing your customer list. To add a new "
                       "customer click the Add Customer button or to edit a customer select the "
                       "the customer from the list and click the View/Edit Customer button."),
        area);
    lblInstructions->setObjectName(QStringLiteral("lblViewCustInstructions"));
    lblInstructions->setWordWrap(true);

    gcust = new Grid(area);
    gcust->setObjectName(QStringLiteral("gcust"));
    lblTotalCustomers = new QLabel(QStringLiteral("0"), area);
    lblTotalCustomers->setObjectName(QStringLiteral("lblTotalCustomers"));
    auto* total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(new QLabel(QStringLiteral("Total Customers:"), area));
    total->addWidget(lblTotalCustomers);

    this->area()->addWidget(lblInstructions);
    this->area()->addWidget(gcust, 1);
    this->area()->addLayout(total);

    cmdCreateCustomer = button(area, "cmdCreateCustomer", QStringLiteral("Add Customer"));
    cmdEditCustomer = button(area, "cmdEditCustomer", QStringLiteral("View/Edit Customer"));
    cmdCustomerHistory = button(area, "cmdCustomerHistory", QStringLiteral("View History"));
    cmdDeleteCustomer = button(area, "cmdDeleteCustomer", QStringLiteral("Delete Customer"));
    for (QPushButton* b :
         {cmdCreateCustomer, cmdEditCustomer, cmdCustomerHistory, cmdDeleteCustomer})
        buttonStrip()->addWidget(b);
    buttonStrip()->addStretch();

    setUpGrid();
    connect(cmdCreateCustomer, &QPushButton::clicked, this, &CustomerListPanel::addCustomer);
    connect(cmdEditCustomer, &QPushButton::clicked, this, &CustomerListPanel::editCustomer);
    connect(cmdCustomerHistory, &QPushButton::clicked, this, &CustomerListPanel::showHistory);
    connect(cmdDeleteCustomer, &QPushButton::clicked, this, &CustomerListPanel::deleteCustomer);
    connect(gcust, &Grid::headerClicked, this, &CustomerListPanel::sortByHeading);
    connect(gcust, &Grid::rowDoubleClicked, this, &CustomerListPanel::editCustomer);
    // The timer runs only after startClimbing starts it; each timeout climbs one turn.
    connect(m_climb, &QTimer::timeout, this, &CustomerListPanel::climbLadder);
}

// operator[] leaves an empty entry for an order not seen before, which is then filled. A kept
// pager whose followWrites reports false is replaced by a new one.
std::shared_ptr<CustomerList::Pager> CustomerListPanel::pagerFor(const QString& sortColumn)
{
    std::shared_ptr<CustomerList::Pager>& kept = m_pagers[sortColumn];
    if (!kept || !kept->followWrites())
        kept = std::make_shared<CustomerList::Pager>(m_session.db(), sortColumn);
    return kept;
}

void CustomerListPanel::startClimbing(std::shared_ptr<CustomerList::Pager> pager)
{
    m_climbing = std::move(pager);
    // An interval of 0 runs climbLadder whenever the event loop is idle, until climbLadder stops
    // the timer.
    m_climb->start(0);
}

// The timer stops when there is no pager, when extendLadder reports nothing more, or when a read
// fails.
void CustomerListPanel::climbLadder()
{
    // A few rungs of a few thousand rows each stay well within a frame.
    constexpr int RungsPerTurn = 8;
    bool more = false;
    try {
        if (m_climbing) {
            // A customer saved since the last turn moves the rungs after it.
            m_climbing->followWrites();
            more = m_climbing->extendLadder(RungsPerTurn);
        }
    } catch (const DbError&) {
        // The ladder only saves time; reads climb it themselves.
    }
    if (!more)
        m_climb->stop();
}

void CustomerListPanel::setUpGrid()
{
    CustomerGridRows::setColumns(gcust,
                                 {QStringLiteral("Name"), QStringLiteral("Address"),
                                  QStringLiteral("Postcode"), QStringLiteral("Phone")},
                                 {2400, 1600, 1100, 1600});
    // The address takes the width the other columns leave.
    gcust->setFillColumn(1, 100);
}

int CustomerListPanel::RefreshCustomerScreen(int rowToSelect, qint64 customerIdToSelect)
{
    const Database& db = m_session.db();
    // The rows are read in this order until the next refresh, whatever is clicked meanwhile.
    m_listedSort = CustomerSortColumn;
    qint64 count = 0;
    std::optional<qint64> at;
    // It starts again below only for a list long enough to need a ladder, so a short list leaves
    // no timer running.
    m_climb->stop();
    try {
        count = CustomerList::listedCount(db);
        m_pager = pagerFor(m_listedSort);
        if (customerIdToSelect > 0)
            at = m_pager->positionOf(customerIdToSelect);
    } catch (const DbError& e) {
        m_session.prompter().error(QStringLiteral("Unable to read the customers: ") +
                                   e.description());
        // On failure the count stays 0, every kept pager is dropped and a new one stands in, so
        // the grid shows an empty list and the next refresh starts over.
        m_pagers.clear();
        m_pager = std::make_shared<CustomerList::Pager>(db, m_listedSort);
    }
    gcust->setUpdatesEnabled(false);
    lblTotalCustomers->setText(QString::number(count));
    // The id reader holds its own copy of the shared pointer, so the grid keeps reading from this
    // pager even after m_pager is replaced; the cell reader holds db by reference.
    CustomerGridRows::showPages(
        gcust->gridModel(), count,
        [pager = m_pager](int first, int n) { return pager->ids(first, n); },
        [&db](const QVector<qint64>& ids) { return CustomerList::listCells(db, ids); });
    // A list no longer than one rung step is not climbed.
    if (count > CustomerList::Pager::RungStep)
        startClimbing(m_pager);
    // A listed customer takes precedence over the row asked for; pager position 0 is grid row 1.
    if (at)
        rowToSelect = static_cast<int>(*at) + 1;
    // The row is clamped to the last row; with an empty list dataRows is 0, so row 0 is selected.
    if (rowToSelect > gcust->dataRows())
        rowToSelect = gcust->dataRows();
    gcust->selectGridRow(rowToSelect);
    gcust->setUpdatesEnabled(true);
    return gcust->currentGridRow();
}

qint64 CustomerListPanel::ChooseCustomerToFind()
{
    m_session.CustomerSearchText.clear();
    // The list's ladder is climbed while a name is looked for, so that the jump to it reads a
    // stretch of rows rather than counting them.
    try {
        // The pager is for CustomerSortColumn, which a heading click may have changed, so it can
        // differ from m_pager if the last refresh failed.
        startClimbing(pagerFor(CustomerSortColumn));
    } catch (const DbError&) {
        // The jump counts instead.
    }
    frmCustomerSearch dialog(m_session, window());
    dialog.exec();
    // Returns whatever id the dialog left in the session.
    return m_session.SelectedCustomerId.toLongLong();
}

bool CustomerListPanel::SelectCustomerRow(qint64 customerId)
{
    std::optional<qint64> at;
    try {
        if (m_pager) {
            // The pager is brought up to date first, so a customer saved after the refresh gets
            // its present position. A position past the grid's rows, such as 100 in a grid of 100,
            // returns false, because the grid still holds the count from the last refresh.
            m_pager->followWrites();
            at = m_pager->positionOf(customerId);
        }
    } catch (const DbError& e) {
        m_session.prompter().error(QStringLiteral("Unable to read the customers: ") +
                                   e.description());
    }
    if (!at || *at >= gcust->dataRows())
        return false;
    const int row = static_cast<int>(*at) + 1;
    gcust->selectGridRow(row);
    if (!gcust->isRowVisible(row))
        gcust->scrollRowToTop(row);
    return true;
}

qint64 CustomerListPanel::selectedCustomerId() const
{
    const qint64 id = gcust->currentRowData();
    // A current-row value of -1 becomes 0, the value the handlers below test for.
    return id == -1 ? 0 : id;
}

void CustomerListPanel::addCustomer()
{
    m_session.ProfileCustomerId = -1;
    emit profileRequested();
}

void CustomerListPanel::editCustomer()
{
    const qint64 id = selectedCustomerId();
    if (id == 0)
        return;
    m_session.ProfileCustomerId = id;
    emit profileRequested();
}

void CustomerListPanel::showHistory()
{
    const qint64 id = selectedCustomerId();
    if (id == 0)
        return;
    m_session.ProfileCustomerId = id;
    // These are reset before the dialog opens, so values left from an earlier visit cannot start
    // an edit.
    m_session.HistoryReservationId = -1;
    m_session.HistoryEditRequested = false;
    {
        // Scoped so the dialog is destroyed before the signal is emitted.
        frmCustomerHistory dialog(m_session, window());
        dialog.exec();
    }
    if (m_session.HistoryReservationId != -1 && m_session.HistoryEditRequested)
        emit reservationEditRequested(m_session.HistoryReservationId);
}

void CustomerListPanel::deleteCustomer()
{
    const qint64 id = selectedCustomerId();
    if (id == 0)
        return;
    Prompter& prompter = m_session.prompter();
    try {
        // A database error from either the check or the delete is reported and skips the refresh.
        switch (CustomerStore::checkDeletion(m_session.db(), id, m_session.clock().today())) {
        case CustomerStore::DeletionCheck::FutureReservations:
            prompter.ask(Prompter::Icon::Error,
                         QStringLiteral("This customer has future reservations and so can not be "
                                        "deleted. To delete this customer first delete all "
                                        "reservations in the future."),
                         Prompter::Buttons::Ok, Prompter::Answer::Ok,
                         QStringLiteral("Can not delete customer."));
            return;
        case CustomerStore::DeletionCheck::PastReservations:
            // Any answer but Yes, Cancel included, keeps the customer.
            if (prompter.ask(Prompter::Icon::Question,
                             QStringLiteral("Deleting this customer will also remove all past "
                                            "reservations. This would affect historic reports. "
                                            "Are you sure you want to delete this customer?"),
                             Prompter::Buttons::YesNoCancel, Prompter::Answer::Yes,
                             QStringLiteral("Confirm customer deletion.")) != Prompter::Answer::Yes)
                return;
            break;
        case CustomerStore::DeletionCheck::Free:
            break;
        }
        CustomerStore::remove(m_session.db(), id);
    } catch (const DbError& e) {
        prompter.error(QStringLiteral("Unable to delete the customer: ") + e.description());
        return;
    }
    // Refreshed at the same row number, which is clamped when the deleted row was the last.
    RefreshCustomerScreen(gcust->currentGridRow(), 0);
}

void CustomerListPanel::sortByHeading(int column)
{
    // The refresh copies this field into m_listedSort, so the new order applies at once.
    CustomerSortColumn = CustomerList::sortColumnForHeading(column);
    RefreshCustomerScreen(gcust->currentGridRow(), 0);
}
