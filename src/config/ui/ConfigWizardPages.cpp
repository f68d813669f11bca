/*
 * Runs the configuration wizard as a chain of separate modal dialogs. showPage builds a fresh page
 * from session.WizardPage, and each page's buttons change that number and close the dialog, so the
 * loop in RunConfigurationWizard then shows the next page. Values pass between pages through
 * Session fields and through the Choices that the tables page edits in place. Only Finish hands
 * everything to ConfigWizard::finish, and if it refuses a table name, the tables page comes back.
 */
#include "config/ui/ConfigWizardPages.h"

#include "base/core/Session.h"
#include "base/ui/NamedWidgets.h"
#include "base/ui/UnexpectedError.h"
#include "config/core/NameLists.h"
#include "config/core/RestaurantSettings.h"
#include "config/ui/AdminGate.h"
#include "config/ui/BoundaryLists.h"
#include "config/ui/NameLengthCounter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

WizardPageDialog::WizardPageDialog(Session& session, const char* name, const QString& caption,
                                   QWidget* parent)
    : QDialog(parent), cmdBack(button(this, "cmdBack", QStringLiteral("&Back"))),
      cmdNext(button(this, "cmdNext", QStringLiteral("&Next"))),
      cmdCancel(button(this, "cmdCancel", QStringLiteral("&Cancel"))), m_session(session),
      m_contents(new QVBoxLayout)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    // Enter presses Next.
    cmdNext->setDefault(true);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picWizard"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop);
    auto* body = new QHBoxLayout;
    body->addWidget(picture);
    body->addLayout(m_contents, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdBack);
    buttons->addWidget(cmdNext);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    setMinimumWidth(460);
    // Cancel goes through the overridden reject. Because reject is virtual, Escape reaches it too,
    // so Escape also cancels the whole wizard.
    connect(cmdNext, &QPushButton::clicked, this, &WizardPageDialog::next);
    connect(cmdBack, &QPushButton::clicked, this, &WizardPageDialog::back);
    connect(cmdCancel, &QPushButton::clicked, this, &WizardPageDialog::reject);
}

QLabel* WizardPageDialog::addText(const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    m_contents->addWidget(label);
    return label;
}

void WizardPageDialog::next()
{
    // If keep returns false, the page number stays the same and the dialog stays open.
    if (!keep())
        return;
    ++m_session.WizardPage;
    // Closing the dialog returns from exec in showPage, and the wizard loop then builds the page
    // for the new number.
    accept();
}

void WizardPageDialog::back()
{
    // Back skips keep, so a choice changed on the unit, dine-length or day-times page is not kept.
    // Tables added or removed do stay, because the tables page changes the choices directly.
    --m_session.WizardPage;
    accept();
}

void WizardPageDialog::reject()
{
    m_session.WizardCancelled = true;
    QDialog::reject();
}

void WizardPageDialog::closeEvent(QCloseEvent* event)
{
    // The close box is no answer: the same page comes back.
    event->accept();
    // This calls done rather than reject, so WizardCancelled stays false and WizardPage is
    // unchanged.
    QDialog::done(QDialog::Rejected);
}

frmWizConfig_Welcome::frmWizConfig_Welcome(Session& session, QWidget* parent)
    : WizardPageDialog(session, "frmWizConfig_Welcome", QStringLiteral("Configuration Wizard"),
                       parent),
      chkDisplayNext(named<QCheckBox>(this, "chkDisplayNext"))
{
    QLabel* heading = addText(QStringLiteral("Welcome to the Configuration Wizard"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    addText(QStringLiteral("Using this wizard you can configure your restaurant information."));
    addText(QStringLiteral("To continue, click Next."));
    chkDisplayNext->setText(QStringLiteral("Display this welcome screen at startup."));
    chkDisplayNext->setChecked(true);
    contents()->addStretch();
    contents()->addWidget(chkDisplayNext);
    // The welcome page has no page before it. When the welcome is skipped, Back on the unit page
    // still leads back here.
    cmdBack->hide();
    cmdBack->setEnabled(false);
}

bool frmWizConfig_Welcome::keep()
{
    // For the rest of this run only.
    if (!chkDisplayNext->isChecked())
        m_session.ShowWizardWelcome = false;
    return true;
}

frmWizConfig_UnitName::frmWizConfig_UnitName(Session& session, QWidget* parent)
    : WizardPageDialog(session, "frmWizConfig_UnitName",
                       QStringLiteral("Select the Guest Unit to use"), parent),
      cboCoverName(named<QComboBox>(this, "cboCoverName"))
{
    addText(QStringLiteral("Please enter the Guest 'unit' to use. That is the name you would "
                           "like to use to identify a single customer."));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Select a Guest Unit:"), cboCoverName);
    contents()->addLayout(form);
    contents()->addStretch();
    cboCoverName->addItems(RestaurantSettings::coverNames());
    // With no unit chosen yet, the first listed name is the default. findText gives -1 for a name
    // not in the list, and max then selects the first entry.
    if (m_session.WizardCoverName.isEmpty())
        m_session.WizardCoverName = cboCoverName->itemText(0);
    cboCoverName->setCurrentIndex(std::max(0, cboCoverName->findText(m_session.WizardCoverName)));
}

bool frmWizConfig_UnitName::keep()
{
    m_session.WizardCoverName = cboCoverName->currentText();
    return true;
}

frmWizConfig_Tables::frmWizConfig_Tables(Session& session, ConfigWizard::Choices& choices,
                                         QWidget* parent)
    : WizardPageDialog(session, "frmWizConfig_Tables",
                       QStringLiteral("Enter your table information"), parent),
      txtName(named<QLineEdit>(this, "txtName")), lblCovers(named<QLabel>(this, "lblCovers")),
      txtCovers(named<QLineEdit>(this, "txtCovers")),
      cmdAdd(button(this, "cmdAdd", QStringLiteral("&Add"))),
      lstTables(named<QListWidget>(this, "lstTables")),
      cmdRemove(button(this, "cmdRemove", QStringLiteral("&Remove"))), m_choices(choices)
{
    addText(QStringLiteral("Enter your table information. For each table enter it's name (or "
                           "number), the total covers and then click Add."));
    // For example, the unit "Guest" gives "Maximum Guests".
    lblCovers->setText(QStringLiteral("Maximum ") + m_session.WizardCoverName +
                       QStringLiteral("s"));
    txtCovers->setText(QStringLiteral("2"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Table name:"),
                 withLengthCounter(txtName, NameLists::maxLength(NameLists::Kind::Table)));
    form->addRow(lblCovers, txtCovers);
    form->addRow(QString(), cmdAdd);
    contents()->addLayout(form);
    contents()->addWidget(new QLabel(QStringLiteral("Available Tables:"), this));
    contents()->addWidget(lstTables, 1);
    contents()->addWidget(cmdRemove, 0, Qt::AlignRight);
    // Each item stores its index into choices.tables, because removed entries are skipped and list
    // rows then no longer match vector positions.
    for (int i = 0; i < m_choices.tables.size(); ++i) {
        if (!m_choices.tables[i].removed)
            listEntry(i);
    }
    connect(cmdAdd, &QPushButton::clicked, this, &frmWizConfig_Tables::add);
    connect(cmdRemove, &QPushButton::clicked, this, &frmWizConfig_Tables::remove);
}

void frmWizConfig_Tables::listEntry(int index)
{
    auto* item =
        new QListWidgetItem(ConfigWizard::tableEntryText(m_choices.tables[index]), lstTables);
    item->setData(Qt::UserRole, index);
}

void frmWizConfig_Tables::add()
{
    if (txtName->text().isEmpty()) {
        m_session.prompter().error(QStringLiteral(
            "No table name has been entered. Please enter a table name (or number) to "
            "continue."));
    } else if (const auto covers = ConfigWizard::parseCovers(txtCovers->text()); !covers) {
        m_session.prompter().error(
            QStringLiteral("The total covers for this table is not a valid number. Please enter "
                           "a valid total covers to continue."));
        txtCovers->setFocus();
        return;
    } else if (const auto why = ConfigWizard::addRefusal(m_choices, txtName->text())) {
        m_session.prompter().error(*why);
    } else {
        // An ID of -1 marks a table that is not yet in the database; remove asks for confirmation
        // only for tables that already have an ID.
        m_choices.tables.push_back({-1, false, txtName->text(), *covers, m_choices.venueId});
        listEntry(int(m_choices.tables.size()) - 1);
        txtName->clear();
    }
    txtName->setFocus();
}

void frmWizConfig_Tables::remove()
{
    QListWidgetItem* item = lstTables->currentItem();
    // A current item that has been deselected does not count as a choice.
    if (!item || !item->isSelected()) {
        m_session.prompter().error(QStringLiteral(
            "No table has been selected to remove. Select a table from the list to continue."));
        lstTables->setFocus();
        return;
    }
    ConfigWizard::TableEntry& entry = m_choices.tables[item->data(Qt::UserRole).toInt()];
    if (entry.id != -1 &&
        !m_session.prompter().confirm(QStringLiteral(
            "Deleting this table will also remove any reservations that have been made with it. "
            "Are you sure you want to delete the table?")))
        return;
    // Nothing is deleted before the wizard is finished.
    entry.removed = true;
    // Deleting the item takes it off the list, but the entry stays in the vector, so the indexes
    // stored in the other items stay valid.
    delete item;
}

bool frmWizConfig_Tables::keep()
{
    // The list holds only entries that have not been removed, so this counts the tables that will
    // remain.
    if (lstTables->count() == 0) {
        m_session.prompter().error(QStringLiteral(
            "No tables have been entered. Please enter your table information to continue."));
        return false;
    }
    return true;
}

frmWizConfig_DineLength::frmWizConfig_DineLength(Session& session, QWidget* parent)
    : WizardPageDialog(session, "frmWizConfig_DineLength",
                       QStringLiteral("Enter your average reservation length"), parent),
      cboDineLength(named<QComboBox>(this, "cboDineLength"))
{
    addText(QStringLiteral("Please enter the average length of a reservation."));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Average dining length:"), cboDineLength);
    contents()->addLayout(form);
    contents()->addStretch();
    for (const int minutes : RestaurantSettings::dineLengths())
        cboDineLength->addItem(QStringLiteral("%1 minutes").arg(minutes), minutes);
    // A stored length not on the list selects the first entry.
    cboDineLength->setCurrentIndex(std::max(0, cboDineLength->findData(m_session.WorkDineLength)));
}

bool frmWizConfig_DineLength::keep()
{
    m_session.WorkDineLength = cboDineLength->currentData().toInt();
    return true;
}

frmWizConfig_DayTimes::frmWizConfig_DayTimes(Session& session, QWidget* parent)
    : WizardPageDialog(session, "frmWizConfig_DayTimes",
                       QStringLiteral("Enter the times for Breakfast, Lunch and Dinner"), parent),
      cboEndBreakfast(named<QComboBox>(this, "cboEndBreakfast")),
      cboEndLunch(named<QComboBox>(this, "cboEndLunch")),
      m_boundaries(new BoundaryLists(cboEndBreakfast, cboEndLunch, this))
{
    addText(QStringLiteral("Select the times for breakfast and lunch (dinner is implied)."));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("End breakfast at:"), cboEndBreakfast);
    form->addRow(QStringLiteral("End lunch at:"), cboEndLunch);
    contents()->addLayout(form);
    contents()->addStretch();
    m_boundaries->fill(m_session.WorkEndBreakfastAt, m_session.WorkEndLunchAt);
}

bool frmWizConfig_DayTimes::keep()
{
    m_session.WorkEndBreakfastAt = m_boundaries->endBreakfast();
    m_session.WorkEndLunchAt = m_boundaries->endLunch();
    return true;
}

frmWizConfig_Complete::frmWizConfig_Complete(Session& session, QWidget* parent)
    : WizardPageDialog(session, "frmWizConfig_Complete", QStringLiteral("Finished"), parent)
{
    addText(QStringLiteral("Click Finish to complete your configuration."));
    contents()->addStretch();
    // The default keep lets Finish move the page number past this last page, to FinishedPage.
    cmdNext->setText(QStringLiteral("&Finish"));
}

namespace
{

// The number shared by the switch below and the return to the tables page after a refused Finish.
constexpr int TablesPage = 3;
// The page after the last: Finish was clicked.
constexpr int FinishedPage = 7;

void showPage(Session& session, ConfigWizard::Choices& choices, QWidget* parent)
{
    std::unique_ptr<WizardPageDialog> page;
    // Numbers 6 and above fall to the default case and show the Complete page.
    switch (session.WizardPage) {
    case 1:
        page = std::make_unique<frmWizConfig_Welcome>(session, parent);
        break;
    case 2:
        page = std::make_unique<frmWizConfig_UnitName>(session, parent);
        break;
    case TablesPage:
        page = std::make_unique<frmWizConfig_Tables>(session, choices, parent);
        break;
    case 4:
        page = std::make_unique<frmWizConfig_DineLength>(session, parent);
        break;
    case 5:
        page = std::make_unique<frmWizConfig_DayTimes>(session, parent);
        break;
    default:
        page = std::make_unique<frmWizConfig_Complete>(session, parent);
        break;
    }
    // The unique_ptr destroys the dialog when showPage returns.
    page->exec();
}

} // namespace

bool RunConfigurationWizard(Session& session, QWidget* parent)
{
    // Without the password nothing is loaded or shown.
    if (!RequireAdminPassword(session, parent))
        return false;
    session.WizardCancelled = false;
    session.WizardPage = session.ShowWizardWelcome ? 1 : 2;
    auto choices = ConfigWizard::load(session.db());
    if (!choices)
        return false;
    // The pages work on these Session copies. WizardCoverName is not reset here, so a unit chosen
    // earlier in the session is offered again.
    session.WorkDineLength = choices->dineLength;
    session.WorkEndBreakfastAt = choices->endBreakfastAt;
    session.WorkEndLunchAt = choices->endLunchAt;

    for (;;) {
        while (!session.WizardCancelled && session.WizardPage != FinishedPage)
            showPage(session, *choices, parent);
        if (session.WizardCancelled)
            return false;
        // The page values go back into the choices only once Finish has been reached.
        choices->dineLength = session.WorkDineLength;
        choices->endBreakfastAt = session.WorkEndBreakfastAt;
        choices->endLunchAt = session.WorkEndLunchAt;
        std::optional<QString> refused;
        bool written = false;
        runReported(session, QStringLiteral("Configuration Wizard"), [&] {
            refused = ConfigWizard::finish(session.db(), session.WizardCoverName, *choices);
            // written is set only if finish returns. If the body does not complete, refused stays
            // empty and written stays false, so the call returns false.
            written = !refused;
        });
        if (!refused)
            return written;
        // The tables are where the name can be put right; nothing was written.
        session.prompter().error(*refused);
        // WizardCancelled is still false, so the loop above shows the tables page again.
        session.WizardPage = TablesPage;
    }
}
