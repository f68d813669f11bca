/*
 * Edits which tables belong to which table block, writing each tick to the book the moment it
 * changes. load() lists every table unticked, fills the combo with the assignable blocks and then
 * selects the first one. That index change runs showMembers(), which ticks the block's current
 * members. A tick the user changes reaches writeMember(), which sets or clears that one
 * membership. SuppressItemCheck keeps the ticks set by load() and showMembers() from being written
 * back, and Close has nothing left to save.
 */
#include "config/ui/frmAssignTableBlocks.h"

#include "base/core/Session.h"
#include "base/ui/UnexpectedError.h"
#include "config/core/TableBlockConfig.h"
#include "config/core/TableConfig.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmAssignTableBlocks::frmAssignTableBlocks(Session& session, QWidget* parent)
    : QDialog(parent), cboTableBlock(new QComboBox(this)), lstTables(new QListWidget(this)),
      cmdCancel(new QPushButton(QStringLiteral("&Close"), this)), m_session(session)
{
    setObjectName(QStringLiteral("frmAssignTableBlocks"));
    setWindowTitle(QStringLiteral("Assign Table Blocks"));
    cboTableBlock->setObjectName(QStringLiteral("cboTableBlock"));
    lstTables->setObjectName(QStringLiteral("lstTables"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* instructions = new QLabel(
        QStringLiteral("Instructions - assign tables to Table Blocks. To assign a table to a "
                       "Table Block, select the Table Block and then select each table that "
                       "should be within it. When you have finished click Close."),
        this);
    instructions->setObjectName(QStringLiteral("lblInstructions"));
    instructions->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addWidget(new QLabel(QStringLiteral("Table Block:"), this));
    layout->addWidget(cboTableBlock);
    layout->addWidget(new QLabel(QStringLiteral("Table's Assigned to the Table Block:"), this));
    layout->addWidget(lstTables, 1);
    layout->addLayout(buttons);

    // Each change of block repaints the ticks from the book; errors are reported under the given
    // name instead of escaping the slot.
    connect(cboTableBlock, &QComboBox::currentIndexChanged, this, [this] {
        runReported(m_session, QStringLiteral("frmAssignTableBlocks.cboTableBlock_Click"),
                    [this] { showMembers(); });
    });
    // itemChanged also fires for check states set in code, not only for clicks, which is why
    // writeMember() checks SuppressItemCheck.
    connect(lstTables, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        runReported(m_session, QStringLiteral("frmAssignTableBlocks.lstTables_ItemCheck"),
                    [&] { writeMember(item); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    runReported(m_session, QStringLiteral("frmAssignTableBlocks.Form_Load"), [this] { load(); });
}

void frmAssignTableBlocks::load()
{
    // Set before the items are created, so their starting Unchecked state is not written as
    // removals.
    SuppressItemCheck = true;
    lstTables->clear();
    for (const IdName& t : TableConfig::listTables(m_session.db())) {
        auto* item = new QListWidgetItem(t.name, lstTables);
        item->setData(Qt::UserRole, t.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    {
        // The blocker keeps clear, addItem and setCurrentIndex(-1) from running showMembers()
        // while the combo is being filled.
        const QSignalBlocker block(cboTableBlock);
        cboTableBlock->clear();
        for (const IdName& b : TableBlockConfig::assignableBlocks(
                 m_session.db(), QStringLiteral("Default Table Block")))
            cboTableBlock->addItem(b.name, b.id);
        // Leaving the index at -1 makes the later move to 0 a real change, so currentIndexChanged
        // fires once for the first block.
        cboTableBlock->setCurrentIndex(-1);
    }
    if (lstTables->count() > 0)
        lstTables->setCurrentRow(0);
    SuppressItemCheck = false;
    // With the flag already cleared, this shows the first block's members. With no blocks the
    // index stays -1, no signal fires and every table stays unticked.
    cboTableBlock->setCurrentIndex(0);
}

void frmAssignTableBlocks::showMembers()
{
    // -1 means no block is chosen, either because the combo is empty or while it is being filled.
    if (cboTableBlock->currentIndex() < 0)
        return;
    // A row is ticked exactly when its UserRole table id is in this set of member ids.
    const QSet<qint64> members =
        TableBlockConfig::tablesInBlock(m_session.db(), cboTableBlock->currentData().toLongLong());
    SuppressItemCheck = true;
    for (int row = 0; row < lstTables->count(); ++row) {
        QListWidgetItem* item = lstTables->item(row);
        item->setCheckState(
            members.contains(item->data(Qt::UserRole).toLongLong()) ? Qt::Checked : Qt::Unchecked);
    }
    if (lstTables->count() > 0)
        lstTables->setCurrentRow(0);
    SuppressItemCheck = false;
}

void frmAssignTableBlocks::writeMember(QListWidgetItem* item)
{
    // Ticks set by code, and ticks made with no block chosen, write nothing.
    if (SuppressItemCheck || cboTableBlock->currentIndex() < 0)
        return;
    // Passes the table id, the block id and whether the row is now ticked, so each click adds or
    // drops exactly one membership.
    TableBlockConfig::setMember(m_session.db(), item->data(Qt::UserRole).toLongLong(),
                                cboTableBlock->currentData().toLongLong(),
                                item->checkState() == Qt::Checked);
}
