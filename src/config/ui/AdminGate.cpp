/*
 * Shows the password prompt again and again until the dialog sets either the cancelled flag or the
 * ok flag on the session; it returns at once when no password is stored.
 */
#include "config/ui/AdminGate.h"

#include "base/core/Session.h"
#include "config/core/AdminPassword.h"
#include "config/ui/frmAdminPromptPassword.h"

bool RequireAdminPassword(Session& session, QWidget* parent)
{
    AdminPassword::hashStoredPassword(session.settings());
    if (session.settings().adminPassword().isEmpty())
        return true;
    // Reset first, so that answers left over from an earlier prompt do not end the loop before
    // anything is shown.
    session.AdminPromptCancelled = false;
    session.AdminPasswordOk = false;
    while (!session.AdminPromptCancelled && !session.AdminPasswordOk) {
        {
            // The inner scope destroys the dialog before the error message appears.
            frmAdminPromptPassword prompt(session, parent);
            prompt.exec();
        }
        if (!session.AdminPromptCancelled && !session.AdminPasswordOk)
            session.prompter().error(QStringLiteral(
                "Incorrect password. Please enter the correct password to continue."));
    }
    return !session.AdminPromptCancelled;
}
