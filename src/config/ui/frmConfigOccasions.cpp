/*
 * Edits the special occasion list, sending each change straight to NameLists. Setup() refills the
 * list from the book and keeps each row's id as item data. add() appends the new item locally with
 * the id the insert returned, without reloading. remove() refuses an occasion that reservations
 * use and otherwise reloads through Setup(). Each button action and the first load run under
 * runReported with their own names.
 */
#include "config/ui/frmConfigOccasions.h"

#include "base/core/Session.h"
#include "base/ui/UnexpectedError.h"
#include "config/core/NameLists.h"
#include "config/ui/NameLengthCounter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmConfigSpecOcc::frmConfigSpecOcc(Session& session, QWidget* parent)
    : QDialog(parent), txtName(new QLineEdit(this)),
      cmdAdd(new QPushButton(QStringLiteral("&Add"), this)), lst(new QListWidget(this)),
      cmdRemove(new QPushButton(QStringLiteral("&Remove"), this)),
      cmdCancel(new QPushButton(QStringLiteral("&Close"), this)), m_session(session)
{
    setObjectName(QStringLiteral("frmConfigSpecOcc"));
    setWindowTitle(QStringLiteral("Configure Special Occassions"));
    txtName->setObjectName(QStringLiteral("txtName"));
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    lst->setObjectName(QStringLiteral("lst"));
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Without autoDefault, Remove does not become the default while it has focus, so Enter never
    // removes a row by accident.
    cmdRemove->setAutoDefault(false);
    // Close is the default button until the name field takes focus.
    cmdCancel->setDefault(true);
    auto* instructions = new QLabel(
        QStringLiteral("Instructions - configure the Special Occassions that can be recorded for "
                       "each booking. To add a Special Occassion enter the name and then click "
                       "Add. When you have finished click Close."),
        this);
    instructions->setObjectName(QStringLiteral("lblInstructions"));
    instructions->setWordWrap(true);

    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("Special Occassion:"), this));
    entry->addLayout(
        withLengthCounter(txtName, NameLists::maxLength(NameLists::Kind::SpecialOccasion)), 1);
    entry->addWidget(cmdAdd);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdRemove);
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addLayout(entry);
    layout->addWidget(new QLabel(QStringLiteral("Special Occassions Available:"), this));
    layout->addWidget(lst, 1);
    layout->addLayout(buttons);

    // Enter adds while a name is typed, and closes elsewhere.
    txtName->installEventFilter(this);
    connect(cmdAdd, &QPushButton::clicked, this,
            [this] { runReported(m_session, QStringLiteral("cmdAdd_Click"), [this] { add(); }); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] {
        runReported(m_session, QStringLiteral("cmdRemove_Click"), [this] { remove(); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    runReported(m_session, QStringLiteral("Form_Load"), [this] { Setup(); });
}

// On focus-in Add becomes the default. On focus-out Add gives it up and Close takes it back, so
// Enter in the list closes. The filter only watches and never consumes the event.
bool frmConfigSpecOcc::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtName) {
        if (event->type() == QEvent::FocusIn) {
            cmdAdd->setDefault(true);
        } else if (event->type() == QEvent::FocusOut) {
            cmdAdd->setDefault(false);
            cmdCancel->setDefault(true);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmConfigSpecOcc::Setup()
{
    lst->clear();
    for (const IdName& row : NameLists::list(m_session.db(), NameLists::List::SpecialOccasion)) {
        auto* item = new QListWidgetItem(row.name, lst);
        item->setData(Qt::UserRole, row.id);
    }
    // No row is current after a reload, so remove() asks for a selection until one is made.
    lst->setCurrentRow(-1);
}

void frmConfigSpecOcc::add()
{
    // An empty name or a refused insert keeps the typed text for correction; only a successful
    // insert clears it. Focus returns to the field in every case.
    if (txtName->text().isEmpty()) {
        m_session.prompter().error(QStringLiteral("Please enter a special occassion to continue."));
    } else if (const auto saved = NameLists::insertName(
                   m_session.db(), NameLists::List::SpecialOccasion, txtName->text());
               !saved) {
        m_session.prompter().error(saved.refused);
    } else {
        auto* item = new QListWidgetItem(txtName->text(), lst);
        item->setData(Qt::UserRole, saved.id);
        lst->setCurrentItem(item);
        txtName->clear();
    }
    txtName->setFocus();
}

void frmConfigSpecOcc::remove()
{
    QListWidgetItem* item = lst->currentItem();
    // Both a current item and a selection are required, since a current item alone need not be
    // selected.
    if (!item || !item->isSelected()) {
        m_session.prompter().error(QStringLiteral("Please select a special occassion to remove."));
        return;
    }
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    // Any reservation using the occasion blocks its removal; the count comes from the book.
    if (NameLists::reservationsWithOccasion(m_session.db(), id) > 0) {
        m_session.prompter().ask(
            Prompter::Icon::Error,
            QStringLiteral("This Special Occassion is used in reservations and so can not be "
                           "deleted. To delete this Special Occassion first delete all "
                           "reservations that use it."),
            Prompter::Buttons::Ok, Prompter::Answer::Ok,
            QStringLiteral("Can not delete Special Occassion."));
        return;
    }
    NameLists::removeRow(m_session.db(), NameLists::List::SpecialOccasion, id);
    // The reload drops the removed row and again leaves no row current.
    Setup();
}
