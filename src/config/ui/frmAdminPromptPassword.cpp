#include "config/ui/frmAdminPromptPassword.h"

#include "base/core/Session.h"
#include "config/core/AdminPassword.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmAdminPromptPassword::frmAdminPromptPassword(Session& session, QWidget* parent)
    : QDialog(parent), txtPWD(new QLineEdit(this)), m_session(session)
{
    setObjectName(QStringLiteral("frmAdminPromptPassword"));
    setWindowTitle(QStringLiteral("Password Access"));
    txtPWD->setObjectName(QStringLiteral("txtPWD"));
    txtPWD->setEchoMode(QLineEdit::Password);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(ok, &QPushButton::clicked, this, &frmAdminPromptPassword::check);
    connect(cancel, &QPushButton::clicked, this, &frmAdminPromptPassword::cancel);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Admin Password:"), txtPWD);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    txtPWD->setFocus();
}

void frmAdminPromptPassword::check()
{
    // Read afresh: another dialog may have changed it.
    const QString stored = m_session.settings().adminPassword();
    if (AdminPassword::isDamaged(stored)) {
        // No typed text can match, and asking again would not help: the user is told how to
        // set a new password, and the command does not go on.
        m_session.AdminPasswordOk = false;
        m_session.AdminPromptCancelled = true;
        m_session.prompter().error(AdminPassword::damagedText(m_session.settings()));
        reject();
        return;
    }
    m_session.AdminPasswordOk = AdminPassword::matches(stored, txtPWD->text());
    accept();
}

void frmAdminPromptPassword::cancel()
{
    m_session.AdminPromptCancelled = true;
    reject();
}

void frmAdminPromptPassword::keyPressEvent(QKeyEvent* event)
{
    // Esc answers Cancel; only the close box leaves without an answer.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}
