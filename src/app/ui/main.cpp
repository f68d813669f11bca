#include "app/ui/Main.h"
#include "app/core/CommandLine.h"
#include "app/core/CopyBookCommand.h"
#include "app/ui/OrlenzaApplication.h"
#include "base/core/ConnectionString.h"
#include "base/core/Session.h"

#include <QCoreApplication>
#include <cstdio>

namespace
{

// Like --version, it needs no display: the outcome goes to the terminal.
int copyFromCommandLine(const CommandLine& commandLine)
{
    Settings settings;
    commandLine.apply(settings);
    QString message;
    const int code = copyBookToServer(settings.dbPath(), commandLine.copyTarget(), &message);
    // The message may quote the connection string, secrets and all.
    std::fputs(qPrintable(ConnectionString::mask(message) + QLatin1Char('\n')),
               code == 0 ? stdout : stderr);
    return code;
}

} // namespace

int main(int argc, char* argv[])
{
    OrlenzaApplication::setIdentity();
    CommandLine commandLine;
    {
        // --help and --version are answered before the window system is opened, so they
        // work without a display.
        QCoreApplication probe(argc, argv);
        commandLine.parser().parse(QCoreApplication::arguments());
        if (commandLine.parser().isSet(QStringLiteral("help")))
            commandLine.parser().showHelp();
        if (commandLine.parser().isSet(QStringLiteral("version")))
            commandLine.parser().showVersion();
        if (commandLine.copyRequested())
            return copyFromCommandLine(commandLine);
    }
    OrlenzaApplication app(argc, argv);
    // Now that Qt has taken its own options (-platform, -style...), the rest must be ours.
    commandLine.parser().process(app);
    Session session;
    commandLine.apply(session.settings());
    app.setSession(&session);
    const int code = Main(session);
    app.setSession(nullptr);
    return code;
}
