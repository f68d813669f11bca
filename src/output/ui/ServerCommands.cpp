/*
 * Carries out "Copy Book to Server". A book already on a server is turned away with a note.
 * Otherwise the user gives a connection string, and ServerCopy::copyBook runs under a progress
 * dialog. Whether it copied, and whether a reason came back, decide between a success note, an
 * error with the reason, or silence after a stop.
 */
#include "output/ui/ServerCommands.h"

#include "base/core/Session.h"
#include "base/ui/ProgressDialog.h"
#include "output/core/ServerCopy.h"
#include "output/ui/frmCopyBookToServer.h"

namespace
{

QString askConnection(QWidget* parent)
{
    frmCopyBookToServer dialog(parent);
    // The dialog trims the text and disables Copy while it is empty, so an empty string here means
    // the dialog was cancelled.
    return dialog.exec() == QDialog::Accepted ? dialog.connection() : QString();
}

} // namespace

void CopyBookToServer(Session& session, QWidget* parent)
{
    if (session.db().isServer()) {
        session.prompter().inform(QStringLiteral("The open book already lives on a server."));
        return;
    }
    const QString connection = askConnection(parent);
    if (connection.isEmpty())
        return;
    QString why;
    bool copied = false;
    {
        // The scope closes the progress box before the outcome is told.
        ProgressDialog progress(parent);
        copied = ServerCopy::copyBook(session.db(), connection, &why, &progress);
    }
    // False with an empty reason is how copyBook reports a stop asked for through the progress
    // box.
    if (!copied && why.isEmpty())
        return; // stopped by the user: the server database is as it was
    if (copied)
        session.prompter().inform(QStringLiteral("The book was copied to the server ") +
                                  connection + QLatin1Char('.'));
    else
        session.prompter().error(QStringLiteral("The book was not copied to the server ") +
                                 connection + QStringLiteral(".\n") + why);
}
