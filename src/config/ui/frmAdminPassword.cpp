/*
 * Replaces the configuration password once the current one has been given. save() first runs
 * AdminPassword::hashStoredPassword on the settings, then checks the typed old password against
 * the stored value with matches(). Only on a match does it store the stored form of the new text
 * and accept. A wrong old password leaves the new one unwritten and puts focus back on the
 * old-password field.
 */
#include "config/ui/frmAdminPassword.h"

#include "base/core/Session.h"
#include "config/core/AdminPassword.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmAdminPassword::frmAdminPassword(Session& session, QWidget* parent)
    : QDialog(parent), txtOld(new QLineEdit(this)), txtPWD(new QLineEdit(this)), m_session(session)
{
    setObjectName(QStringLiteral("frmAdminPassword"));
    setWindowTitle(QStringLiteral("Password Protection"));
    auto* instructions = new QLabel(
        QStringLiteral("Instructions - password protection stops the accidental changing of "
                       "configuration details. Enter the password you would like to use."),
        this);
    instructions->setObjectName(QStringLiteral("lblInstructions"));
    instructions->setWordWrap(true);
    txtOld->setObjectName(QStringLiteral("txtOld"));
    txtPWD->setObjectName(QStringLiteral("txtPWD"));
    // Passwords are never shown, neither the old nor the new one.
    txtOld->setEchoMode(QLineEdit::Password);
    txtPWD->setEchoMode(QLineEdit::Password);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // OK calls save() directly, not through runReported as other dialogs here do.
    connect(ok, &QPushButton::clicked, this, &frmAdminPassword::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Old Password:"), txtOld);
    fields->addRow(QStringLiteral("New Password:"), txtPWD);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

void frmAdminPassword::save()
{
    Settings& settings = m_session.settings();
    // This runs before the check, so it takes effect even when the old password turns out wrong.
    AdminPassword::hashStoredPassword(settings);
    if (!AdminPassword::matches(settings.adminPassword(), txtOld->text())) {
        m_session.prompter().error(QStringLiteral(
            "The old password is incorrect. Please enter the correct password to continue."));
        txtOld->setFocus();
        return;
    }
    // The new text goes through storedFormOf whatever it holds, an empty field included; nothing
    // here checks it.
    settings.setAdminPassword(AdminPassword::storedFormOf(txtPWD->text()));
    accept();
}
