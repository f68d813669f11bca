#pragma once

#include "base/ui/Panel.h"
#include "customers/core/CustomerStore.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Session;

// "Customer Profile": one customer's details, or empty fields for a new customer, chosen by
// the session's ProfileCustomerId (-1 for a new one).
class CustomerProfilePanel : public Panel
{
    Q_OBJECT
public:
    explicit CustomerProfilePanel(Session& session, QWidget* parent = nullptr);

    // Refills the lists and shows the customer of ProfileCustomerId, or empty fields.
    void RefreshCustomerDetailsScreen();

    QLabel* lblInstructions;
    QComboBox* cboSalutation;
    QLineEdit* txtFirstname;
    QLineEdit* txtLastname;
    QLineEdit* txtBusinessName;
    QLineEdit* txtAddress1;
    QLineEdit* txtAddress2;
    QLineEdit* txtCity;
    QLineEdit* txtState;
    QLineEdit* txtCountry;
    QLineEdit* txtPostcode;
    QLineEdit* txtPhone;
    QLineEdit* txtMobile;
    QLineEdit* txtFax;
    QLineEdit* txtEmail;
    QPlainTextEdit* txtPreferences;
    QComboBox* cboReferral;
    QLineEdit* txtRoomNo;
    QLineEdit* txtAccountNo;
    QComboBox* cboCustomerType;
    QPushButton* cmdCustOk;
    QPushButton* cmdCustCancel;

signals:
    // The profile was left; the customer list should select this customer.
    void finished(qint64 customerToSelect);

private:
    void saveCustomer();
    void cancel();
    CustomerRecord recordFromControls() const;
    void showRecord(const CustomerRecord& customer);
    QVector<QLineEdit*> textBoxes() const;

    Session& m_session;
    // The details as the screen showed them; OK stores only what differs.
    std::optional<CustomerRecord> m_shown;
};
