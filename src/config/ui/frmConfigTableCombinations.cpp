/*
 * Lets the user pick a venue and add, change or remove that venue's table combinations. Setup
 * fills the venue box and calls loadVenue, which reads the combinations into m_combinations, lists
 * them with their ids, lists the venue's tables as check items and restores a selection by id;
 * showCombination then copies the selected combination into the fields, or resets them. Add and
 * Save turn the fields into a Draft through draft and pass it to TableCombinationConfig::save,
 * then reload the venue with the saved row selected. m_loading silences the venue and list
 * handlers while the widgets are refilled, and the loader calls showCombination itself at the end.
 */
#include "config/ui/frmConfigTableCombinations.h"

#include "base/core/Session.h"
#include "base/ui/NamedWidgets.h"
#include "base/ui/UnexpectedError.h"
#include "config/core/NameLists.h"
#include "config/ui/NameLengthCounter.h"
#include "data/core/Lookups.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

// A combination named A joining tables 1 and 2 for 4 to 6 covers reads "A: 1 + 2, 4-6 covers".
QString entryText(const TableCombinations::Combination& c)
{
    return QStringLiteral("%1: %2, %3-%4 covers")
        .arg(c.name, c.tableNames().join(QStringLiteral(" + ")), QString::number(c.minCovers),
             QString::number(c.maxCovers));
}

// Parses the box's trimmed text as an int, sign allowed; empty or non-numeric text gives nullopt.
std::optional<int> wholeNumber(const QLineEdit* box)
{
    bool ok = false;
    const int value = box->text().trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

frmConfigTableCombinations::frmConfigTableCombinations(Session& session, QWidget* parent)
    : QDialog(parent), cboVenue(named<QComboBox>(this, "cboVenue")),
      lstCombinations(named<QListWidget>(this, "lstCombinations")),
      txtName(named<QLineEdit>(this, "txtName")), lstTables(named<QListWidget>(this, "lstTables")),
      txtMinCovers(named<QLineEdit>(this, "txtMinCovers")),
      txtMaxCovers(named<QLineEdit>(this, "txtMaxCovers")),
      cmdAdd(button(this, "cmdAdd", QStringLiteral("&Add"))),
      cmdSave(button(this, "cmdSave", QStringLiteral("&Save"))),
      cmdRemove(button(this, "cmdRemove", QStringLiteral("&Remove"))),
      cmdClose(button(this, "cmdClose", QStringLiteral("&Close"))), m_session(session)
{
    setObjectName(QStringLiteral("frmConfigTableCombinations"));
    setWindowTitle(QStringLiteral("Configure Table Combinations"));
    setModal(true);
    auto* instructions = new QLabel(
        QStringLiteral("Instructions - a table combination is two or more tables of one venue "
                       "that can be joined for a larger party. To add one enter its name, tick "
                       "its tables, enter the least and most covers it seats and click Add. To "
                       "change one select it, make the changes and click Save."),
        this);
    instructions->setObjectName(QStringLiteral("lblInstructions"));
    instructions->setWordWrap(true);
    txtMinCovers->setMaxLength(3);
    txtMaxCovers->setMaxLength(3);

    auto* venue = new QFormLayout;
    venue->addRow(QStringLiteral("Venue:"), cboVenue);
    auto* list = new QVBoxLayout;
    list->addWidget(new QLabel(QStringLiteral("Table combinations:"), this));
    list->addWidget(lstCombinations, 1);
    list->addWidget(cmdRemove, 0, Qt::AlignRight);
    auto* fields = new QFormLayout;
    fields->addRow(
        QStringLiteral("Name:"),
        withLengthCounter(txtName, NameLists::maxLength(NameLists::Kind::TableCombination)));
    fields->addRow(QStringLiteral("Tables joined:"), lstTables);
    fields->addRow(QStringLiteral("Least covers:"), txtMinCovers);
    fields->addRow(QStringLiteral("Most covers:"), txtMaxCovers);
    auto* edit = new QHBoxLayout;
    edit->addStretch();
    edit->addWidget(cmdAdd);
    edit->addWidget(cmdSave);
    fields->addRow(edit);
    auto* columns = new QHBoxLayout;
    columns->addLayout(list, 1);
    columns->addLayout(fields, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addLayout(venue);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    // Setup's clear and addItem also fire this signal, hence the m_loading check; a venue the user
    // picks loads with nothing selected.
    connect(cboVenue, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading)
            return;
        runReported(m_session, QStringLiteral("frmConfigTableCombinations.cboVenue_Click"),
                    [this] { loadVenue(NameLists::NewRow); });
    });
    // Row changes from loadVenue's clear and setCurrentRow are ignored here, since loadVenue ends
    // with its own showCombination.
    connect(lstCombinations, &QListWidget::currentRowChanged, this, [this] {
        if (!m_loading)
            showCombination();
    });
    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        runReported(m_session, QStringLiteral("frmConfigTableCombinations.cmdAdd_Click"),
                    [this] { store(NameLists::NewRow); });
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        runReported(m_session, QStringLiteral("frmConfigTableCombinations.cmdSave_Click"), [this] {
            // store with NewRow is the Add path, so Save insists on a selected row rather than
            // adding a new one.
            if (selectedId() == NameLists::NewRow) {
                m_session.prompter().error(
                    QStringLiteral("Please select the table combination to save the changes to."));
                return;
            }
            store(selectedId());
        });
    });
    connect(cmdRemove, &QPushButton::clicked, this, [this] {
        runReported(m_session, QStringLiteral("frmConfigTableCombinations.cmdRemove_Click"),
                    [this] { remove(); });
    });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    runReported(m_session, QStringLiteral("frmConfigTableCombinations.Form_Load"),
                [this] { Setup(); });
}

// With no venues the index stays -1 and loadVenue reads with venue id -1.
void frmConfigTableCombinations::Setup()
{
    m_loading = true;
    cboVenue->clear();
    for (const IdName& v : listVenues(m_session.db()))
        cboVenue->addItem(v.name, v.id);
    if (cboVenue->count() > 0)
        cboVenue->setCurrentIndex(0);
    m_loading = false;
    loadVenue(NameLists::NewRow);
}

void frmConfigTableCombinations::loadVenue(qint64 selectId)
{
    // -1 stands for no venue when the box is empty.
    const qint64 venueId = cboVenue->currentIndex() < 0 ? -1 : cboVenue->currentData().toLongLong();
    m_loading = true;
    m_combinations = TableCombinations::forVenue(m_session.db(), venueId);
    lstCombinations->clear();
    int selectRow = -1;
    for (const auto& c : m_combinations) {
        auto* item = new QListWidgetItem(entryText(c), lstCombinations);
        item->setData(Qt::UserRole, c.id);
        // selectRow stays -1 when no combination has selectId, and setCurrentRow(-1) then leaves
        // no current row, so the fields reset.
        if (c.id == selectId)
            selectRow = lstCombinations->row(item);
    }
    // The tables are rebuilt unticked; showCombination ticks those of the selected combination.
    lstTables->clear();
    for (const auto& t : TableCombinationConfig::venueTables(m_session.db(), venueId)) {
        auto* item = new QListWidgetItem(
            QStringLiteral("%1 (%2 covers)").arg(t.name, QString::number(t.totalCovers)),
            lstTables);
        item->setData(Qt::UserRole, t.tableId);
        // The tick box makes each table choosable; the id in Qt::UserRole is what draft collects
        // and showCombination matches.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    lstCombinations->setCurrentRow(selectRow);
    m_loading = false;
    showCombination();
}

// A current item that is not selected counts as no selection and gives NewRow, like an empty list.
qint64 frmConfigTableCombinations::selectedId() const
{
    const QListWidgetItem* item = lstCombinations->currentItem();
    if (!item || !item->isSelected())
        return NameLists::NewRow;
    return item->data(Qt::UserRole).toLongLong();
}

// Looks the id up in m_combinations as last read rather than the database; when no entry has it,
// the fields reset. Table ids in the combination that are not in the venue's list are passed over.
void frmConfigTableCombinations::showCombination()
{
    const qint64 id = selectedId();
    const auto it = std::find_if(m_combinations.cbegin(), m_combinations.cend(),
                                 [id](const auto& c) { return c.id == id; });
    if (it == m_combinations.cend()) {
        resetFields();
        return;
    }
    txtName->setText(it->name);
    const QVector<qint64> joined = it->tableIds();
    for (int i = 0; i < lstTables->count(); ++i) {
        QListWidgetItem* item = lstTables->item(i);
        item->setCheckState(joined.contains(item->data(Qt::UserRole).toLongLong()) ? Qt::Checked
                                                                                   : Qt::Unchecked);
    }
    txtMinCovers->setText(QString::number(it->minCovers));
    txtMaxCovers->setText(QString::number(it->maxCovers));
}

// Least covers starts at "1" and most covers empty, so clicking Add without typing a most gives
// draft's error.
void frmConfigTableCombinations::resetFields()
{
    txtName->clear();
    for (int i = 0; i < lstTables->count(); ++i)
        lstTables->item(i)->setCheckState(Qt::Unchecked);
    txtMinCovers->setText(QStringLiteral("1"));
    txtMaxCovers->clear();
}

// Checks only that both cover boxes hold whole numbers, least first, so with both wrong only the
// least is reported; name, tables and ranges are left to TableCombinationConfig::save. Ticked
// table ids are collected in list order.
std::optional<TableCombinationConfig::Draft> frmConfigTableCombinations::draft(qint64 id)
{
    const auto minCovers = wholeNumber(txtMinCovers);
    if (!minCovers) {
        m_session.prompter().error(
            QStringLiteral("Please enter the least covers as a whole number."));
        txtMinCovers->setFocus();
        return std::nullopt;
    }
    const auto maxCovers = wholeNumber(txtMaxCovers);
    if (!maxCovers) {
        m_session.prompter().error(
            QStringLiteral("Please enter the most covers as a whole number."));
        txtMaxCovers->setFocus();
        return std::nullopt;
    }
    TableCombinationConfig::Draft d;
    d.id = id;
    d.name = txtName->text();
    d.venueId = cboVenue->currentIndex() < 0 ? -1 : cboVenue->currentData().toLongLong();
    d.minCovers = *minCovers;
    d.maxCovers = *maxCovers;
    for (int i = 0; i < lstTables->count(); ++i) {
        if (lstTables->item(i)->checkState() == Qt::Checked)
            d.tableIds << lstTables->item(i)->data(Qt::UserRole).toLongLong();
    }
    return d;
}

// On success the venue is reloaded, so the list shows the saved combination selected and its
// fields as read back.
void frmConfigTableCombinations::store(qint64 id)
{
    const auto d = draft(id);
    if (!d)
        return;
    const auto saved = TableCombinationConfig::save(m_session.db(), *d);
    if (!saved) {
        // The fields stay as typed, to be put right.
        m_session.prompter().error(saved.refused);
        return;
    }
    loadVenue(saved.id);
}

// After a confirmed removal the reload selects nothing, so the fields reset.
void frmConfigTableCombinations::remove()
{
    const qint64 id = selectedId();
    if (id == NameLists::NewRow) {
        m_session.prompter().error(QStringLiteral("Please select a table combination to remove."));
        return;
    }
    if (!m_session.prompter().confirm(
            QStringLiteral("Are you sure you want to delete this table combination? Its tables "
                           "will not be deleted.")))
        return;
    TableCombinationConfig::remove(m_session.db(), id);
    loadVenue(NameLists::NewRow);
}
