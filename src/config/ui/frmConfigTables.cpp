/*
 * Adds and removes restaurant tables. Setup fills the table list and the venue box from the
 * database; add checks the name, covers and venue in that order, asks TableConfig::addTable to
 * store the row and appends the new entry to the list without reloading. remove looks up the
 * table's reservations around today, refuses when future ones use it, asks before deleting when
 * only past ones do, then deletes it and refills everything through Setup. Each list item carries
 * its table id in Qt::UserRole.
 */
#include "config/ui/frmConfigTables.h"

#include "base/core/Session.h"
#include "base/ui/NamedWidgets.h"
#include "base/ui/UnexpectedError.h"
#include "config/core/TableConfig.h"
#include "config/ui/NameLengthCounter.h"
#include "data/core/Lookups.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmConfigTables::frmConfigTables(Session& session, QWidget* parent)
    : QDialog(parent), cboVenue(named<QComboBox>(this, "cboVenue")),
      txtName(named<QLineEdit>(this, "txtName")),
      txtComments(named<QPlainTextEdit>(this, "txtComments")),
      txtCovers(named<QLineEdit>(this, "txtCovers")),
      cmdAdd(button(this, "cmdAdd", QStringLiteral("&Add"))),
      lstTables(named<QListWidget>(this, "lstTables")),
      cmdRemove(button(this, "cmdRemove", QStringLiteral("&Remove"))),
      cmdCancel(button(this, "cmdCancel", QStringLiteral("&Close"))), m_session(session)
{
    setObjectName(QStringLiteral("frmConfigTables"));
    setWindowTitle(QStringLiteral("Configure Restaurant Tables"));
    auto* instructions = new QLabel(
        QStringLiteral("Instructions - configure the tables that should be available for "
                       "reservations. To add a table enter the table name, any notes and the "
                       "maximum covers then click Add. When you have finished click Close."),
        this);
    instructions->setObjectName(QStringLiteral("lblInstructions"));
    instructions->setWordWrap(true);
    txtComments->setMaximumHeight(60);
    txtCovers->setMaxLength(3);
    // Runs before Setup, giving the covers box its starting "2".
    resetFields();

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Venue:"), cboVenue);
    fields->addRow(QStringLiteral("Table name:"),
                   withLengthCounter(txtName, NameLists::maxLength(NameLists::Kind::Table)));
    fields->addRow(QStringLiteral("Table notes:"), txtComments);
    fields->addRow(QStringLiteral("Maximum covers:"), txtCovers);
    fields->addRow(QString(), cmdAdd);
    auto* list = new QVBoxLayout;
    list->addWidget(new QLabel(QStringLiteral("Available Tables:"), this));
    list->addWidget(lstTables, 1);
    list->addWidget(cmdRemove, 0, Qt::AlignRight);
    auto* columns = new QHBoxLayout;
    columns->addLayout(fields);
    columns->addLayout(list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        runReported(m_session, QStringLiteral("frmConfigTables.cmdAdd_Click"), [this] { add(); });
    });
    connect(cmdRemove, &QPushButton::clicked, this, [this] {
        runReported(m_session, QStringLiteral("frmConfigTables.cmdRemove_Click"),
                    [this] { remove(); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    runReported(m_session, QStringLiteral("frmConfigTables.Form_Load"), [this] { Setup(); });
}

void frmConfigTables::Setup()
{
    // Both widgets are cleared before refilling, so calling Setup again after a removal does not
    // duplicate entries; the venue box goes back to its first venue.
    lstTables->clear();
    for (const IdName& t : TableConfig::listTables(m_session.db())) {
        auto* item = new QListWidgetItem(t.name, lstTables);
        item->setData(Qt::UserRole, t.id);
    }
    cboVenue->clear();
    for (const IdName& v : listVenues(m_session.db()))
        cboVenue->addItem(v.name, v.id);
    if (cboVenue->count() > 0)
        cboVenue->setCurrentIndex(0);
}

void frmConfigTables::resetFields()
{
    txtName->clear();
    txtComments->clear();
    txtCovers->setText(QStringLiteral("2"));
}

void frmConfigTables::add()
{
    // Each check returns at the first failure, so only one message shows at a time.
    if (txtName->text().isEmpty()) {
        m_session.prompter().error(QStringLiteral("Please enter a table name to continue."));
        txtName->setFocus();
        return;
    }
    const auto covers = TableConfig::parseCovers(txtCovers->text());
    if (!covers) {
        m_session.prompter().error(
            QStringLiteral("Please enter the number of covers for this table to continue."));
        txtCovers->setFocus();
        return;
    }
    // An index of -1 means the venue box is empty.
    if (cboVenue->currentIndex() < 0) {
        m_session.prompter().error(QStringLiteral("Please add a venue before adding tables."));
        return;
    }
    const auto saved =
        TableConfig::addTable(m_session.db(), txtName->text(), txtComments->toPlainText(), *covers,
                              cboVenue->currentData().toLongLong());
    // On refusal the message is shown and the typed fields stay for correction.
    if (!saved) {
        m_session.prompter().error(saved.refused);
        txtName->setFocus();
        return;
    }
    // Appended from the typed name and the venue box's text instead of reloading, so the new table
    // sits at the end until the next Setup reorders the list.
    auto* item = new QListWidgetItem(
        TableConfig::tableEntry(txtName->text(), cboVenue->currentText()), lstTables);
    item->setData(Qt::UserRole, saved.id);
    lstTables->setCurrentItem(item);
    // Clears the fields and puts the cursor back in the name, ready for the next table.
    resetFields();
    txtName->setFocus();
}

void frmConfigTables::remove()
{
    QListWidgetItem* item = lstTables->currentItem();
    if (!item || !item->isSelected()) {
        m_session.prompter().error(QStringLiteral("Please select a table to remove."));
        return;
    }
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    // fromToday and beforeToday count the table's reservations from today on and before today.
    const auto use = TableConfig::tableUse(m_session.db(), id, m_session.clock().today());
    if (use.fromToday > 0) {
        m_session.prompter().ask(
            Prompter::Icon::Error,
            QStringLiteral("This table is used in future reservations and so can not be "
                           "deleted. To delete this table first delete all reservations that use "
                           "it in the future."),
            Prompter::Buttons::Ok, Prompter::Answer::Ok, QStringLiteral("Can not delete table."));
        return;
    }
    // Only Yes deletes; No or Cancel keeps the table. A table with no reservations at all is
    // deleted without any question.
    if (use.beforeToday > 0 &&
        m_session.prompter().ask(
            Prompter::Icon::Question,
            QStringLiteral("Deleting this table will also remove all past reservations. This "
                           "would affect historic reports. Are you sure you want to delete this "
                           "table?"),
            Prompter::Buttons::YesNoCancel, Prompter::Answer::Yes,
            QStringLiteral("Confirm table deletion.")) != Prompter::Answer::Yes)
        return;
    TableConfig::removeTable(m_session.db(), id);
    // Reloads both lists, which drops the removed entry.
    Setup();
}
