#pragma once

#include "customers/core/CustomerSearch.h"

#include <QDialog>

class Grid;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class Session;

// Finds a customer by name while the user types. Opens with the session's CustomerSearchText
// and answers through SelectedCustomerId: the chosen customer's id, or "-1".
class frmCustomerSearch : public QDialog
{
    Q_OBJECT
public:
    explicit frmCustomerSearch(Session& session, QWidget* parent = nullptr);

    // Lists the customers matching the name, a window at a time as the list is scrolled; the
    // last row read becomes the current row (the last match when they fit in one window).
    void DoSearch(const QString& name);

    QLabel* lblHeading;
    QLabel* lblInstructions;
    QLineEdit* txtCustomerName;
    QPushButton* Command1;
    Grid* g;
    QPushButton* cdmOk;
    QPushButton* cmdCancel;

protected:
    void changeEvent(QEvent* event) override;

private:
    void setUpGrid();
    void chooseCurrentRow();
    void selectLastRowRead();
    void followSearch();
    void searchFurther();

    Session& m_session;
    // Goes on with a search that stopped short of its first window.
    QTimer* m_follow;
    // Whether the last row read is to stay current as further rows come.
    bool m_selectLast = false;
};
