/*
 * One pair of dialogs serves both the venue list and the referral list. NameListTexts carries
 * every caption, object name and message, and its List value tells each NameLists call which list
 * to use. NameListEditor shows the names with their IDs, opens NameDetails with -1 for Add or with
 * the row's ID for Edit, and reloads after a details dialog closes or a row is removed. The editor
 * also writes the ID being edited into a Session field that it holds by reference.
 */
#include "config/ui/NameListDialogs.h"

#include "base/core/Session.h"
#include "base/ui/NamedWidgets.h"
#include "base/ui/UnexpectedError.h"
#include "config/ui/NameLengthCounter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

QLabel* instructionLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lblInstructions"));
    label->setWordWrap(true);
    return label;
}

NameListTexts venueTexts()
{
    // The values fill NameListTexts in its declaration order. The empty text takes the in-use
    // message's place, which is shown only for referrals.
    NameListTexts t{NameLists::List::Venue,
                    "frmConfigVenues",
                    QStringLiteral("Configure Venues"),
                    QStringLiteral("Instructions - configure multiple venues. To add a new venue "
                                   "click Add, to edit an existing venue select the venue name "
                                   "and then click Edit. When you are finished click Close to "
                                   "finish."),
                    QStringLiteral("Venues:"),
                    "lstVenues",
                    QStringLiteral("No Venue has been selected to edit. Please select a Venue and "
                                   "try again."),
                    QStringLiteral("Please select a Venue to remove."),
                    QStringLiteral("This venue can not be deleted as it is the default venue."),
                    QStringLiteral("Are you sure you want to delete this Venue?"),
                    QString(),
                    QStringLiteral("Unable to delete the selected Venue."),
                    "frmAddVenue",
                    QStringLiteral("Venue Details"),
                    QStringLiteral("Venue name:"),
                    QStringLiteral("Instructions - enter the Venue name and then click OK."),
                    QStringLiteral("Please enter a Venue name to continue.")};
    return t;
}

NameListTexts referralTexts()
{
    NameListTexts t{
        NameLists::List::Referral,
        "frmConfigReferrals",
        QStringLiteral("Configure Referrals"),
        QStringLiteral("Instructions - configure customer referrals. To add a new referral click "
                       "Add, to edit an existing referral select the referral name and then click "
                       "Edit. When you are finished click Close."),
        QStringLiteral("Customer Referrals:"),
        "lst",
        QStringLiteral("No Referral has been selected to edit. Please select a Referral and try "
                       "again."),
        QStringLiteral("Please select a Referral to remove."),
        QStringLiteral("This Referral can not be deleted as it is the default Referral."),
        QStringLiteral("Are you sure you want to delete this Referral?"),
        QStringLiteral("This Referral can not be deleted as it is in use by a customer."),
        QStringLiteral("Unable to delete the selected Referral."),
        "frmAddReferral",
        QStringLiteral("Referral Details"),
        QStringLiteral("Referral name:"),
        QStringLiteral("Instructions - enter the Referral name and then click OK."),
        QStringLiteral("Please enter a Referral name to continue.")};
    return t;
}

} // namespace

NameDetails::NameDetails(Session& session, const NameListTexts& texts, qint64 editId,
                         QWidget* parent)
    : QDialog(parent), txtName(new QLineEdit(this)),
      cmdOK(new QPushButton(QStringLiteral("OK"), this)),
      cmdCancel(new QPushButton(QStringLiteral("&Cancel"), this)), m_session(session),
      m_texts(texts), m_editId(editId)
{
    setObjectName(QString::fromLatin1(texts.detailsName));
    setWindowTitle(texts.detailsCaption);
    txtName->setObjectName(QStringLiteral("txtName"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* fields = new QFormLayout;
    fields->addRow(texts.detailsLabel,
                   withLengthCounter(txtName, NameLists::maxLength(NameLists::kindOf(texts.list))));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructionLabel(this, texts.detailsInstructions));
    layout->addLayout(fields);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this,
            [this] { runReported(m_session, QStringLiteral("cmdOK_Click"), [this] { save(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // -1 means a new name, so there is nothing to load.
    if (m_editId == -1)
        return;
    runReported(m_session, QStringLiteral("Form_Load"), [this] {
        const auto name = NameLists::readName(m_session.db(), m_texts.list, m_editId);
        // For a missing record the message is shown and the dialog still opens with an empty box;
        // OK then sends updateName for the same ID.
        if (!name) {
            m_session.prompter().ask(Prompter::Icon::None, QStringLiteral("Record not found."),
                                     Prompter::Buttons::Ok, Prompter::Answer::Ok);
            return;
        }
        txtName->setText(*name);
        // Everything is selected so that typing replaces the old name.
        txtName->selectAll();
    });
}

void NameDetails::save()
{
    if (txtName->text().isEmpty()) {
        m_session.prompter().error(m_texts.emptyName);
        txtName->setFocus();
        return;
    }
    const auto saved =
        m_editId == -1
            ? NameLists::insertName(m_session.db(), m_texts.list, txtName->text())
            : NameLists::updateName(m_session.db(), m_texts.list, m_editId, txtName->text());
    // A refusal keeps the dialog open with focus on the name, so it can be corrected.
    if (!saved) {
        m_session.prompter().error(saved.refused);
        txtName->setFocus();
        return;
    }
    accept();
}

NameListEditor::NameListEditor(Session& session, NameListTexts texts, qint64& editId,
                               QWidget* parent)
    : QDialog(parent), lst(new QListWidget(this)),
      cmdAdd(button(this, "cmdAdd", QStringLiteral("&Add"))),
      cmdEdit(button(this, "cmdEdit", QStringLiteral("&Edit"))),
      cmdRemove(button(this, "cmdRemove", QStringLiteral("&Remove"))),
      cmdCancel(button(this, "cmdCancel", QStringLiteral("&Close"))), m_session(session),
      m_texts(std::move(texts)), m_editId(editId)
{
    setObjectName(QString::fromLatin1(m_texts.editorName));
    setWindowTitle(m_texts.caption);
    // Object names come from the texts, so the venue editor's list is named "lstVenues" and the
    // referral editor's is named "lst".
    lst->setObjectName(QString::fromLatin1(m_texts.listName));

    auto* list = new QVBoxLayout;
    list->addWidget(new QLabel(m_texts.listLabel, this));
    list->addWidget(lst, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(cmdAdd);
    side->addWidget(cmdEdit);
    side->addWidget(cmdRemove);
    side->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(list, 1);
    columns->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructionLabel(this, m_texts.instructions));
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        runReported(m_session, QStringLiteral("cmdAdd_Click"), [this] { showDetails(-1); });
    });
    connect(cmdEdit, &QPushButton::clicked, this, [this] {
        runReported(m_session, QStringLiteral("cmdEdit_Click"), [this] { edit(); });
    });
    connect(cmdRemove, &QPushButton::clicked, this, [this] {
        runReported(m_session, QStringLiteral("cmdRemove_Click"), [this] { remove(); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The list is filled once at construction and again after each change.
    runReported(m_session, QStringLiteral("Form_Load"), [this] { Setup(); });
}

void NameListEditor::Setup()
{
    lst->clear();
    for (const IdName& row : NameLists::list(m_session.db(), m_texts.list)) {
        auto* item = new QListWidgetItem(row.name, lst);
        // The row's ID is kept in the item, so Edit and Remove act on IDs, not on names.
        item->setData(Qt::UserRole, row.id);
    }
    if (lst->count() > 0)
        lst->setCurrentRow(0);
}

void NameListEditor::showDetails(qint64 id)
{
    // Writes the ID to the session field passed in at construction: -1 for a new name, or the
    // row's ID.
    m_editId = id;
    {
        // The inner scope destroys the details dialog before the list reloads. The reload happens
        // whether OK or Cancel closed it.
        NameDetails details(m_session, m_texts, id, this);
        details.exec();
    }
    Setup();
}

void NameListEditor::edit()
{
    if (!lst->currentItem()) {
        m_session.prompter().error(m_texts.nothingToEdit);
        return;
    }
    showDetails(lst->currentItem()->data(Qt::UserRole).toLongLong());
}

void NameListEditor::remove()
{
    QListWidgetItem* item = lst->currentItem();
    if (!item) {
        m_session.prompter().error(m_texts.nothingToRemove);
        return;
    }
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    // The protected check comes before the question, so the user is never asked to confirm
    // removing a row that cannot go.
    if (isProtected(lst->row(item), id)) {
        m_session.prompter().error(m_texts.cannotRemove);
        return;
    }
    if (!m_session.prompter().confirm(m_texts.question))
        return;
    // The in-use check runs only for referrals, and only after the user has confirmed.
    if (m_texts.list == NameLists::List::Referral &&
        NameLists::customersWithReferral(m_session.db(), id) > 0) {
        m_session.prompter().error(m_texts.inUse);
        return;
    }
    // If removeRow refuses, the list is not reloaded and the row stays shown.
    if (!NameLists::removeRow(m_session.db(), m_texts.list, id)) {
        m_session.prompter().error(m_texts.refused);
        return;
    }
    Setup();
}

frmConfigVenues::frmConfigVenues(Session& session, QWidget* parent)
    : NameListEditor(session, venueTexts(), session.EditVenueId, parent)
{
}

frmConfigReferrals::frmConfigReferrals(Session& session, QWidget* parent)
    : NameListEditor(session, referralTexts(), session.EditReferralId, parent)
{
}
