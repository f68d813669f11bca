/*
 * Builds the customer profile screen: a two-column form of text boxes and drop-down lists that
 * shows one stored customer, or blank fields for a new one, as chosen by the session's
 * ProfileCustomerId. RefreshCustomerDetailsScreen must run before the screen is used. It refills
 * the referral and customer-type lists from the database, then either clears the fields or reads
 * the customer and shows it through showRecord, which snapshots the controls into m_shown. OK
 * turns the controls into a record and inserts it, hands both the snapshot and the new record to
 * updateEdited, or updates the whole record. Cancel resets ProfileCustomerId to -1. Both end by
 * emitting finished with the id the customer list should select.
 */
#include "customers/ui/CustomerProfilePanel.h"

#include "base/core/Session.h"
#include "base/ui/ListHelpers.h"
#include "customers/core/CustomerStore.h"
#include "data/core/Lookups.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace
{

// The fixed salutation choices, in list order; a new customer starts at the first one, because the
// refresh sets index 0.
const QStringList Salutations = {
    QStringLiteral("Mr"), QStringLiteral("Mrs"), QStringLiteral("Mr & Mrs"), QStringLiteral("Miss"),
    QStringLiteral("Mz"), QStringLiteral("Dr"),  QStringLiteral("Rev"),      QStringLiteral("Col")};

// Sets the object name and returns the same pointer, so each control is created, named and stored
// in one expression; the name is read as Latin-1.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

void fillList(QComboBox* list, const QVector<IdName>& rows)
{
    // Blocks the list's signals while it is cleared and refilled, so connected slots see no
    // passing index changes; they are unblocked when the blocker leaves scope.
    const QSignalBlocker block(list);
    list->clear();
    for (const IdName& row : rows)
        list->addItem(row.name, row.id);
    // No row is selected after a refill, so chosenId reads nothing until a shown record or the
    // user picks a row; an empty rows vector leaves an empty list at index -1.
    list->setCurrentIndex(-1);
}

std::optional<qint64> chosenId(const QComboBox* list)
{
    // An index of -1 means nothing was chosen and gives no id; otherwise the id comes from
    // selectedItemData.
    return list->currentIndex() < 0 ? std::nullopt : std::optional<qint64>(selectedItemData(list));
}

} // namespace

// The session is held by reference, so it must outlive the panel; every read and save goes through
// its database and ProfileCustomerId.
CustomerProfilePanel::CustomerProfilePanel(Session& session, QWidget* parent)
    : Panel(QStringLiteral("picCustomerProfile"), QStringLiteral("Customer Profile"), 6, parent),
      m_session(session)
{
    // The local name hides the area() method: this widget parents every control, while
    // this->area() further down is the layout they are placed in.
    QWidget* area = frame();
    lblInstructions =
        named(new QLabel(QStringLiteral("Instructions - you are currently viewing the details of a "
                                        "customer. To make changes type the new details below and "
                                        "press OK. To not make any changes press Cancel."),
                         area),
              "lblCustInstructions");
    lblInstructions->setWordWrap(true);

    cboSalutation = named(new QComboBox(area), "cboSalutation");
    cboSalutation->addItems(Salutations);
    txtFirstname = named(new QLineEdit(area), "txtFirstname");
    txtLastname = named(new QLineEdit(area), "txtLastname");
    txtBusinessName = named(new QLineEdit(area), "txtBusinessName");
    txtAddress1 = named(new QLineEdit(area), "txtAddress1");
    txtAddress2 = named(new QLineEdit(area), "txtAddress2");
    txtCity = named(new QLineEdit(area), "txtCity");
    txtState = named(new QLineEdit(area), "txtState");
    txtCountry = named(new QLineEdit(area), "txtCountry");
    txtPostcode = named(new QLineEdit(area), "txtPostcode");
    txtPhone = named(new QLineEdit(area), "txtPhone");
    txtMobile = named(new QLineEdit(area), "txtMobile");
    txtFax = named(new QLineEdit(area), "txtFax");
    txtEmail = named(new QLineEdit(area), "txtEmail");
    txtPreferences = named(new QPlainTextEdit(area), "txtPreferences");
    cboReferral = named(new QComboBox(area), "cboReferral");
    txtRoomNo = named(new QLineEdit(area), "txtRoomNo");
    txtAccountNo = named(new QLineEdit(area), "txtAccountNo");
    cboCustomerType = named(new QComboBox(area), "cboCustomerType");

    // The address fields go in the left column and the contact and account fields in the right;
    // both get stretch 1, so they share the width equally with a fixed gap between them.
    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Salutation:"), cboSalutation);
    left->addRow(QStringLiteral("First Name:"), txtFirstname);
    left->addRow(QStringLiteral("Last Name:"), txtLastname);
    left->addRow(QStringLiteral("Business Name:"), txtBusinessName);
    left->addRow(QStringLiteral("Address:"), txtAddress1);
    left->addRow(QStringLiteral("Address:"), txtAddress2);
    left->addRow(QStringLiteral("City:"), txtCity);
    left->addRow(QStringLiteral("State:"), txtState);
    left->addRow(QStringLiteral("Country:"), txtCountry);
    left->addRow(QStringLiteral("Zip/Post Code:"), txtPostcode);
    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("Phone:"), txtPhone);
    right->addRow(QStringLiteral("Mobile/Cellphone:"), txtMobile);
    right->addRow(QStringLiteral("Fax:"), txtFax);
    right->addRow(QStringLiteral("Email:"), txtEmail);
    right->addRow(QStringLiteral("Preferences:"), txtPreferences);
    right->addRow(QStringLiteral("Referred by:"), cboReferral);
    right->addRow(QStringLiteral("Room No."), txtRoomNo);
    right->addRow(QStringLiteral("Account No."), txtAccountNo);
    right->addRow(QStringLiteral("Customer Type:"), cboCustomerType);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(24);
    columns->addLayout(right, 1);

    this->area()->addWidget(lblInstructions);
    this->area()->addLayout(columns);
    // The stretch takes up spare height below the form, keeping the fields at the top of the
    // panel.
    this->area()->addStretch();

    cmdCustOk = named(new QPushButton(QStringLiteral("OK"), area), "cmdCustOk");
    cmdCustOk->setDefault(true);
    cmdCustCancel = named(new QPushButton(QStringLiteral("&Cancel"), area), "cmdCustCancel");
    buttonStrip()->addStretch();
    buttonStrip()->addWidget(cmdCustOk);
    buttonStrip()->addWidget(cmdCustCancel);

    connect(cmdCustOk, &QPushButton::clicked, this, &CustomerProfilePanel::saveCustomer);
    connect(cmdCustCancel, &QPushButton::clicked, this, &CustomerProfilePanel::cancel);
    // OK is the screen's default button: Enter in a text box presses it.
    for (QLineEdit* box : textBoxes())
        connect(box, &QLineEdit::returnPressed, cmdCustOk, &QPushButton::click);
}

// The fifteen single-line boxes. The preferences box is a plain-text edit and is not in this
// vector, so it is cleared on its own and Enter in it is not wired to OK.
QVector<QLineEdit*> CustomerProfilePanel::textBoxes() const
{
    return {txtFirstname, txtLastname, txtBusinessName, txtAddress1, txtAddress2,
            txtCity,      txtState,    txtCountry,      txtPostcode, txtPhone,
            txtMobile,    txtFax,      txtEmail,        txtRoomNo,   txtAccountNo};
}

void CustomerProfilePanel::RefreshCustomerDetailsScreen()
{
    try {
        // The lists are refilled before a record is shown, so that showRecord can select its
        // referral and type among the current rows.
        fillList(cboReferral, listReferrals(m_session.db()));
        fillList(cboCustomerType, listCustomerTypes(m_session.db()));
        // Dropping the old snapshot means a new customer, or a read that yields nothing or fails,
        // leaves no snapshot; OK then inserts or writes the whole record.
        m_shown.reset();
        if (m_session.ProfileCustomerId == -1) {
            for (QLineEdit* box : textBoxes())
                box->clear();
            txtPreferences->clear();
            cboSalutation->setCurrentIndex(0);
            return;
        }
        // When read yields no customer, the controls keep what they last showed and m_shown stays
        // empty.
        if (const auto customer = CustomerStore::read(m_session.db(), m_session.ProfileCustomerId))
            showRecord(*customer);
    } catch (const DbError& e) {
        // A DbError from either list or from the read lands here, so the lists may be left partly
        // refilled.
        m_session.prompter().error(QStringLiteral("Unable to read the customer: ") +
                                   e.description());
    }
}

void CustomerProfilePanel::showRecord(const CustomerRecord& c)
{
    txtFirstname->setText(c.firstName);
    txtLastname->setText(c.lastName);
    txtBusinessName->setText(c.businessName);
    txtAddress1->setText(c.address1);
    txtAddress2->setText(c.address2);
    txtCity->setText(c.city);
    txtState->setText(c.state);
    txtCountry->setText(c.country);
    txtPostcode->setText(c.postcode);
    txtPhone->setText(c.phone);
    txtMobile->setText(c.mobile);
    txtFax->setText(c.fax);
    txtEmail->setText(c.email);
    txtPreferences->setPlainText(c.preferences);
    txtRoomNo->setText(c.roomNo);
    txtAccountNo->setText(c.accountNo);
    // A salutation not on the list (or none) leaves the list without a selection.
    cboSalutation->setCurrentIndex(-1);
    SelectListItemByText(cboSalutation, c.salutation);
    // A missing referral or type leaves its list at the -1 index that the refresh's fillList set.
    if (c.referralId)
        SelectListItemByData(cboReferral, *c.referralId);
    if (c.customerTypeId)
        SelectListItemByData(cboCustomerType, *c.customerTypeId);
    // What the boxes read now, whatever they made of the stored texts, counts as unedited.
    m_shown = recordFromControls();
}

// Reads every control as it stands. With no salutation selected the text is empty, and an unchosen
// referral or type gives no id.
CustomerRecord CustomerProfilePanel::recordFromControls() const
{
    CustomerRecord c;
    c.salutation = cboSalutation->currentText();
    c.firstName = txtFirstname->text();
    c.lastName = txtLastname->text();
    c.businessName = txtBusinessName->text();
    c.address1 = txtAddress1->text();
    c.address2 = txtAddress2->text();
    c.city = txtCity->text();
    c.state = txtState->text();
    c.country = txtCountry->text();
    c.postcode = txtPostcode->text();
    c.phone = txtPhone->text();
    c.mobile = txtMobile->text();
    c.fax = txtFax->text();
    c.email = txtEmail->text();
    c.preferences = txtPreferences->toPlainText();
    c.roomNo = txtRoomNo->text();
    c.accountNo = txtAccountNo->text();
    c.referralId = chosenId(cboReferral);
    c.customerTypeId = chosenId(cboCustomerType);
    return c;
}

// Chooses among three writes. With ProfileCustomerId -1, for example, the record is inserted and
// the new id is stored in the session, so finished reports it and a later OK updates that customer
// instead of inserting again.
void CustomerProfilePanel::saveCustomer()
{
    const CustomerRecord customer = recordFromControls();
    try {
        if (m_session.ProfileCustomerId == -1)
            m_session.ProfileCustomerId = CustomerStore::insert(m_session.db(), customer);
        else if (m_shown)
            CustomerStore::updateEdited(m_session.db(), m_session.ProfileCustomerId, *m_shown,
                                        customer);
        else
            CustomerStore::update(m_session.db(), m_session.ProfileCustomerId, customer);
    } catch (const DbError& e) {
        // The screen stays open with what was typed.
        m_session.prompter().error(QStringLiteral("Unable to save the customer: ") +
                                   e.description());
        return;
    }
    // Reached only after a successful write; a failed write has already returned with the screen
    // still open.
    emit finished(m_session.ProfileCustomerId);
}

void CustomerProfilePanel::cancel()
{
    // The id is kept before the reset, so the list can still select the customer that was open; -1
    // is passed on when a new customer was being entered.
    const qint64 open = m_session.ProfileCustomerId;
    m_session.ProfileCustomerId = -1;
    emit finished(open);
}
