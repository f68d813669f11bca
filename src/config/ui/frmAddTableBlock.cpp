/*
 * Shows and saves one table block: its name, an all-dates flag with a from and to date, three
 * ticked meal periods and a duration for reservations. The constructor builds the widgets and runs
 * load() under runReported. When the session's EditTableBlockId is not -1, load() fills the
 * widgets from TableBlockConfig. enableDates() runs after load() so the date pickers follow the
 * loaded checkbox. OK runs save(), which checks the name, gathers every field into a Block, and
 * inserts it or updates it by that same id. Only a successful write closes the dialog with accept.
 */
#include "config/ui/frmAddTableBlock.h"

#include "base/core/Session.h"
#include "base/ui/ListHelpers.h"
#include "base/ui/NamedWidgets.h"
#include "base/ui/UnexpectedError.h"
#include "config/core/TableBlockConfig.h"
#include "config/ui/NameLengthCounter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Builds a named date picker with a calendar popup that shows day, short month name and four-digit
// year, and starts on the given date.
QDateEdit* datePicker(QWidget* parent, const char* name, const QDate& date)
{
    auto* picker = named<QDateEdit>(parent, name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    picker->setDate(date);
    return picker;
}

} // namespace

// Both pickers start on the session clock's today, so a new block shows today's date, as does a
// stored block whose date is not valid.
frmAddTableBlock::frmAddTableBlock(Session& session, QWidget* parent)
    : QDialog(parent), txtName(named<QLineEdit>(this, "txtName")),
      chkAllDates(named<QCheckBox>(this, "chkAllDates")),
      dtFromDate(datePicker(this, "dtFromDate", session.clock().today())),
      dtToDate(datePicker(this, "dtToDate", session.clock().today())),
      lstTimeOfDay(named<QListWidget>(this, "lstTimeOfDay")),
      cboDuration(named<QComboBox>(this, "cboDuration")),
      cmdOK(new QPushButton(QStringLiteral("OK"), this)),
      cmdCancel(new QPushButton(QStringLiteral("&Cancel"), this)), m_session(session)
{
    setObjectName(QStringLiteral("frmAddTableBlock"));
    setWindowTitle(QStringLiteral("Table Block Details"));
    auto* instructions =
        new QLabel(QStringLiteral("Instructions - enter the Table Block name, select the dates, "
                                  "time of day, duration and then click OK."),
                   this);
    instructions->setObjectName(QStringLiteral("lblInstructions"));
    instructions->setWordWrap(true);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    // Defaults for a new block are all dates, all three periods ticked and the Default duration;
    // load() overwrites them when a block is edited.
    chkAllDates->setChecked(true);
    // The rows are created in the order Breakfast, Lunch, Dinner. load() and ticked() read them
    // only by position 0, 1 and 2, so reordering these names would swap the stored periods.
    for (const char* period : {"Breakfast", "Lunch", "Dinner"}) {
        auto* item = new QListWidgetItem(QString::fromLatin1(period), lstTimeOfDay);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    lstTimeOfDay->setCurrentRow(0);
    lstTimeOfDay->setMaximumHeight(70);
    // The item data is what save() stores: Default carries 0 and each other entry its minutes, so
    // choosing "90 minutes" stores 90.
    cboDuration->addItem(QStringLiteral("Default"), 0);
    for (const int minutes : {30, 60, 90, 120})
        cboDuration->addItem(QStringLiteral("%1 minutes").arg(minutes), minutes);
    cboDuration->setCurrentIndex(0);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Table Block name:"),
                   withLengthCounter(txtName, NameLists::maxLength(NameLists::Kind::TableBlock)));
    fields->addRow(QStringLiteral("All Dates:"), chkAllDates);
    fields->addRow(QStringLiteral("From Date:"), dtFromDate);
    fields->addRow(QStringLiteral("To Date:"), dtToDate);
    fields->addRow(QStringLiteral("Time of Day Available:"), lstTimeOfDay);
    fields->addRow(QStringLiteral("Set duration on reservation to:"), cboDuration);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // toggled fires only on a change, so the explicit enableDates() call at the end of the
    // constructor covers the starting state.
    connect(chkAllDates, &QCheckBox::toggled, this, &frmAddTableBlock::enableDates);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        runReported(m_session, QStringLiteral("frmAddTableBlock.cmdOK_Click"), [this] { save(); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // load() must run before enableDates(), since it may change the checkbox without a toggle
    // signal reaching the pickers in time.
    runReported(m_session, QStringLiteral("frmAddTableBlock.Form_Load"), [this] { load(); });
    enableDates();
}

void frmAddTableBlock::enableDates()
{
    // Dates count only for a block that does not apply on all dates.
    dtFromDate->setEnabled(!chkAllDates->isChecked());
    dtToDate->setEnabled(!chkAllDates->isChecked());
}

bool frmAddTableBlock::ticked(int row) const
{
    return lstTimeOfDay->item(row)->checkState() == Qt::Checked;
}

void frmAddTableBlock::load()
{
    // -1 marks a new block, and the defaults set in the constructor stay.
    if (m_session.EditTableBlockId == -1)
        return;
    const auto block = TableBlockConfig::readBlock(m_session.db(), m_session.EditTableBlockId);
    // When no row has that id the user is told, and the form keeps its defaults while still
    // editing that id.
    if (!block) {
        m_session.prompter().ask(Prompter::Icon::None, QStringLiteral("Record not found."),
                                 Prompter::Buttons::Ok, Prompter::Answer::Ok);
        return;
    }
    txtName->setText(block->name);
    // An invalid stored date leaves today in the picker rather than an empty value.
    if (block->from.isValid())
        dtFromDate->setDate(block->from);
    if (block->to.isValid())
        dtToDate->setDate(block->to);
    chkAllDates->setChecked(block->allDates);
    const bool periods[] = {block->breakfast, block->lunch, block->dinner};
    for (int row = 0; row < 3; ++row)
        lstTimeOfDay->item(row)->setCheckState(periods[row] ? Qt::Checked : Qt::Unchecked);
    // The stored duration is matched against the combo's item data, so 0 reselects Default and 60
    // reselects "60 minutes".
    SelectListItemByData(cboDuration, block->duration);
}

void frmAddTableBlock::save()
{
    // An empty name is refused before anything is written, and focus goes back to the name field.
    if (txtName->text().isEmpty()) {
        m_session.prompter().error(QStringLiteral("Please enter a Table Block name to continue."));
        txtName->setFocus();
        return;
    }
    TableBlockConfig::Block block;
    block.name = txtName->text();
    block.allDates = chkAllDates->isChecked();
    // Both dates are stored even when All Dates is checked; they are then only disabled in the
    // form, not cleared.
    block.from = dtFromDate->date();
    block.to = dtToDate->date();
    block.breakfast = ticked(0);
    block.lunch = ticked(1);
    block.dinner = ticked(2);
    block.duration = cboDuration->currentData().toInt();
    // The same Block goes to insertBlock for a new block and to updateBlock otherwise. When the
    // result tests false, its refused text is shown as it stands and the dialog stays open.
    const auto saved =
        m_session.EditTableBlockId == -1
            ? TableBlockConfig::insertBlock(m_session.db(), block)
            : TableBlockConfig::updateBlock(m_session.db(), m_session.EditTableBlockId, block);
    if (!saved) {
        m_session.prompter().error(saved.refused);
        txtName->setFocus();
        return;
    }
    accept();
}
