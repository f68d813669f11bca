#include "output/ui/ServerCommands.h"

#include "base/core/Session.h"
#include "output/core/ServerCopy.h"
#include "output/ui/frmCopyBookToServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>

namespace
{

// The wait cursor for as long as the object lives.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QString askConnection(QWidget* parent)
{
    frmCopyBookToServer dialog(parent);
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
        const WaitCursor wait;
        // Painted, not answered: no second command starts while the book is read.
        copied = ServerCopy::copyBook(session.db(), connection, &why, [] {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    if (copied)
        session.prompter().inform(QStringLiteral("The book was copied to the server ") +
                                  connection + QLatin1Char('.'));
    else
        session.prompter().error(QStringLiteral("The book was not copied to the server ") +
                                 connection + QStringLiteral(".\n") + why);
}
