#pragma once

#include "base/ui/Panel.h"

#include <QString>
#include <map>
#include <memory>

namespace CustomerList
{
class Pager;
}
class Grid;
class QTimer;
class QLabel;
class QPushButton;
class Session;

// "View Customers": every customer but the placeholder, with the total.
class CustomerListPanel : public Panel
{
    Q_OBJECT
public:
    explicit CustomerListPanel(Session& session, QWidget* parent = nullptr);

    // Rebuilds the list and the total, then makes a row current: the row of the customer to
    // select when listed, else the row asked for, at most the last row. Returns that row
    // (0 when the list is empty).
    int RefreshCustomerScreen(int rowToSelect, qint64 customerIdToSelect);
    // "Find Customer...": asks for a customer with the search dialog; the chosen id or -1.
    qint64 ChooseCustomerToFind();
    // Makes the customer's row current and scrolls it to the top when it is out of view.
    bool SelectCustomerRow(qint64 customerId);

    // The column the list is ordered by, as a heading click chose it; empty for the name.
    QString CustomerSortColumn;

    Grid* gcust;
    QLabel* lblInstructions;
    QLabel* lblTotalCustomers;
    QPushButton* cmdCreateCustomer;
    QPushButton* cmdEditCustomer;
    QPushButton* cmdCustomerHistory;
    QPushButton* cmdDeleteCustomer;

signals:
    // ProfileCustomerId names the customer to show (-1: a new one).
    void profileRequested();
    // The history dialog was left to edit this reservation.
    void reservationEditRequested(qint64 reservationId);

private:
    void setUpGrid();
    void addCustomer();
    void editCustomer();
    void showHistory();
    void deleteCustomer();
    void sortByHeading(int column);
    // The customer of the current row, or 0 when no customer row is current.
    qint64 selectedCustomerId() const;

    void climbLadder();
    // The pager kept for the order, brought up to date, or a new one.
    std::shared_ptr<CustomerList::Pager> pagerFor(const QString& sortColumn);
    void startClimbing(std::shared_ptr<CustomerList::Pager> pager);

    Session& m_session;
    // The order of the rows listed now.
    QString m_listedSort;
    // Reads the rows listed now; between user steps its ladder is climbed a few rungs at a
    // time, so that later jumps and positions cost a step of rows wherever they fall.
    std::shared_ptr<CustomerList::Pager> m_pager;
    // A pager per order shown, so that its ladder is climbed once.
    std::map<QString, std::shared_ptr<CustomerList::Pager>> m_pagers;
    // The pager whose ladder is climbed between steps.
    std::shared_ptr<CustomerList::Pager> m_climbing;
    QTimer* m_climb;
};
