/*
 * Lists the table blocks, each with a tick box, and writes a block's enabled flag as soon as its
 * tick changes. Add and Edit pass a block id (-1 for a new block) through the session to
 * frmAddTableBlock, then rebuild the list. Remove deletes the block after confirmation and also
 * rebuilds. Setup does every rebuild; m_filling makes the itemChanged handler ignore the ticks
 * Setup itself sets. Each action runs inside runReported under its own name.
 */
#include "config/ui/frmTableBlock.h"

#include "base/core/Session.h"
#include "base/ui/NamedWidgets.h"
#include "base/ui/UnexpectedError.h"
#include "config/core/TableBlockConfig.h"
#include "config/ui/frmAddTableBlock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmTableBlock::frmTableBlock(Session& session, QWidget* parent)
    : QDialog(parent), lstTables(new QListWidget(this)),
      cmdAdd(button(this, "cmdAdd", QStringLiteral("&Add"))),
      cmdEdit(button(this, "cmdEdit", QStringLiteral("&Edit"))),
      cmdRemove(button(this, "cmdRemove", QStringLiteral("&Remove"))),
      cmdCancel(button(this, "cmdCancel", QStringLiteral("&Close"))), m_session(session)
{
    setObjectName(QStringLiteral("frmTableBlock"));
    setWindowTitle(QStringLiteral("Configure Table Blocks"));
    lstTables->setObjectName(QStringLiteral("lstTables"));
    auto* instructions = new QLabel(
        QStringLiteral("Instructions - configure the Table Blocks that are available. Only "
                       "tables in an enabled Table Block can be used in reservations. To enable a "
                       "Table Block tick the box next to the Table Block's name."),
        this);
    instructions->setObjectName(QStringLiteral("lblInstructions"));
    instructions->setWordWrap(true);

    auto* side = new QVBoxLayout;
    side->addWidget(cmdAdd);
    side->addWidget(cmdEdit);
    side->addWidget(cmdRemove);
    side->addStretch();
    auto* columns = new QHBoxLayout;
    auto* list = new QVBoxLayout;
    list->addWidget(new QLabel(QStringLiteral("Table Blocks:"), this));
    list->addWidget(lstTables, 1);
    columns->addLayout(list, 1);
    columns->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    // itemChanged also fires for the ticks that Setup sets, so writeEnabled checks m_filling
    // first.
    connect(lstTables, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        runReported(m_session, QStringLiteral("frmTableBlock.lstTables_ItemCheck"),
                    [&] { writeEnabled(item); });
    });
    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        runReported(m_session, QStringLiteral("frmTableBlock.cmdAdd_Click"), [this] { add(); });
    });
    connect(cmdEdit, &QPushButton::clicked, this, [this] {
        runReported(m_session, QStringLiteral("frmTableBlock.cmdEdit_Click"), [this] { edit(); });
    });
    connect(cmdRemove, &QPushButton::clicked, this, [this] {
        runReported(m_session, QStringLiteral("frmTableBlock.cmdRemove_Click"),
                    [this] { remove(); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    runReported(m_session, QStringLiteral("frmTableBlock.Form_Load"), [this] { Setup(); });
}

void frmTableBlock::Setup()
{
    // Setting the ticks shows what is stored; it writes nothing.
    m_filling = true;
    // Clearing first means that calling Setup again after add, edit or remove replaces the rows
    // instead of adding duplicates.
    lstTables->clear();
    for (const auto& block : TableBlockConfig::listBlocks(m_session.db())) {
        auto* item = new QListWidgetItem(block.name, lstTables);
        // The block id is kept in UserRole, where writeEnabled, edit and remove read it back.
        item->setData(Qt::UserRole, block.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(block.enabled ? Qt::Checked : Qt::Unchecked);
    }
    // Selecting the first row gives Edit and Remove a target. An empty list leaves no current
    // item, so those actions show their error instead.
    if (lstTables->count() > 0)
        lstTables->setCurrentRow(0);
    m_filling = false;
}

void frmTableBlock::writeEnabled(QListWidgetItem* item)
{
    // Ticks set while Setup fills the list show what is stored and must not be written back.
    if (m_filling)
        return;
    TableBlockConfig::setEnabled(m_session.db(), item->data(Qt::UserRole).toLongLong(),
                                 item->checkState() == Qt::Checked);
}

void frmTableBlock::showDetails(qint64 blockId)
{
    // The details dialog reads the id from the session, so it must be set before that dialog is
    // constructed; add passes -1.
    m_session.EditTableBlockId = blockId;
    {
        // The scope destroys the details dialog before Setup runs. The exec result is ignored, so
        // the list reloads whether the dialog was accepted or cancelled.
        frmAddTableBlock details(m_session, this);
        details.exec();
    }
    Setup();
}

void frmTableBlock::add()
{
    showDetails(-1);
}

void frmTableBlock::edit()
{
    QListWidgetItem* item = lstTables->currentItem();
    if (!item) {
        m_session.prompter().error(QStringLiteral(
            "No Table Block has been selected to edit. Please select a Table Block and try "
            "again."));
        return;
    }
    showDetails(item->data(Qt::UserRole).toLongLong());
}

void frmTableBlock::remove()
{
    QListWidgetItem* item = lstTables->currentItem();
    if (!item) {
        m_session.prompter().error(QStringLiteral("Please select a Table Block to remove."));
        return;
    }
    // Declining the prompt leaves everything unchanged.
    if (!m_session.prompter().confirm(
            QStringLiteral("Are you sure you want to delete this Table Block? The tables "
                           "allocated to it will not be deleted.")))
        return;
    // After the removal, Setup reloads the list and selects the first row again.
    TableBlockConfig::removeBlock(m_session.db(), item->data(Qt::UserRole).toLongLong());
    Setup();
}
