/*
 * A dialog that collects the connection string for copying the book to a server. The line edit,
 * Copy and Cancel buttons are children of the dialog. connection() returns the trimmed text, and
 * enableOk keeps Copy disabled while that text is empty, so accepting through Copy always gives a
 * non-empty string.
 */
#include "output/ui/frmCopyBookToServer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmCopyBookToServer::frmCopyBookToServer(QWidget* parent)
    : QDialog(parent), txtConnection(new QLineEdit(this)),
      cmdOK(new QPushButton(QStringLiteral("&Copy"), this)),
      cmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmCopyBookToServer"));
    setWindowTitle(QStringLiteral("Copy Book to Server"));
    auto* instructions = new QLabel(
        QStringLiteral("Every reservation, customer and setting of this book is copied to an "
                       "empty PostgreSQL database. Enter its connection string, for example "
                       "host=server dbname=orlenza user=orlenza or "
                       "postgresql://orlenza@server/orlenza. A password is not given here: "
                       "it belongs in the .pgpass file."),
        this);
    instructions->setObjectName(QStringLiteral("lblInstructions"));
    instructions->setWordWrap(true);
    auto* label = new QLabel(QStringLiteral("&Connection string:"), this);
    // The buddy lets the label's shortcut move focus to the line edit.
    label->setBuddy(txtConnection);
    txtConnection->setObjectName(QStringLiteral("txtConnection"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, Copy is pressed by Enter, but only while it is enabled.
    cmdOK->setDefault(true);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Every edit re-checks the text, so whitespace alone, e.g. "  ", trims to empty and keeps Copy
    // disabled.
    connect(txtConnection, &QLineEdit::textChanged, this, &frmCopyBookToServer::enableOk);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // This call sets the first state, because textChanged is not emitted for the empty text the
    // dialog starts with.
    enableOk();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addWidget(label);
    layout->addWidget(txtConnection);
    layout->addLayout(buttons);
    // The width is fixed at 480 and the height is taken from the finished layout's hint, so this
    // must come after the layout is built.
    resize(480, sizeHint().height());
}

QString frmCopyBookToServer::connection() const
{
    return txtConnection->text().trimmed();
}

void frmCopyBookToServer::enableOk()
{
    cmdOK->setEnabled(!connection().isEmpty());
}
