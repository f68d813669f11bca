#pragma once

#include "customers/core/CustomerSearch.h"

#include <QDialog>
#include <optional>

class Grid;
class QLabel;
class QLineEdit;
class QPushButton;
class Session;

// Finds a customer by name while the user types. Opens with the session's CustomerSearchText
// and answers through SelectedCustomerId: the chosen customer's id, or "-1".
class frmCustomerSearch : public QDialog
{
    Q_OBJECT
public:
    explicit frmCustomerSearch(Session& session, QWidget* parent = nullptr);

    // Lists the customers matching the name; the last match becomes the current row.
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

    Session& m_session;
    // The names searched while the dialog is open.
    std::optional<CustomerSearch::NameIndex> m_names;
};
