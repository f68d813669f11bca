// orlenza-web: the booking page of a book on a PostgreSQL server.
#include "base/core/ConnectionString.h"
#include "base/core/Database.h"
#include "web/core/WebAccess.h"
#include "web/service/WebService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>
#include <thread>

namespace
{

int fail(const QString& text)
{
    // Every failure goes to stderr with the program's prefix and gives exit status 1, so main can
    // return it directly.
    std::fprintf(stderr, "orlenza-web: %s\n", qPrintable(text));
    return 1;
}

// "HOST:PORT", "[IPv6]:PORT"; the port may be 0 for any free one.
bool readListen(const QString& text, QString& host, int& port)
{
    // The host is either a bracketed group of hex digits, colons and dots, or any text without
    // colons or brackets. The port is 1 to 5 digits. For example, "[::1]:8080" gives host "::1"
    // and port 8080, and "localhost:0" gives port 0.
    static const QRegularExpression shape(
        QStringLiteral("^(\\[[0-9a-fA-F:.]+\\]|[^:\\[\\]]+):(\\d{1,5})$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return false;
    host = m.captured(1);
    if (host.startsWith(QLatin1Char('[')))
        host = host.mid(1, host.size() - 2);
    port = m.captured(2).toInt();
    // Five digits still allow 99999, so the range is checked here.
    return port <= 65535;
}

int setUpRole(const QString& connection, const QString& name)
{
    // The name is checked before any connection is made, so a bad name costs no round trip to the
    // server.
    if (!WebAccess::isRoleName(name))
        return fail(QStringLiteral("A role name is lower-case letters, digits and _ (at most 63, "
                                   "not starting with pg_)."));
    Database db;
    // Opened without the BookingsOnly access the service uses, because setting up the role needs
    // the owner's rights.
    if (db.openServer(connection) == Database::OpenStatus::Refused)
        return fail(Database::refusalText(db.refusal()) + QLatin1Char(' ') + db.lastOpenError());
    try {
        WebAccess::setUpRole(db, name);
    } catch (const DbError& error) {
        return fail(ConnectionString::mask(error.description()));
    }
    std::printf("Role %s may now read availability and make or cancel web bookings.\n"
                "Give it a password with psql's \\password %s, or let the service's system "
                "user of that name in by peer authentication.\n",
                qPrintable(name), qPrintable(name));
    return 0;
}

// Stops the service on SIGINT or SIGTERM, outside the signal handler.
void stopOnSignal(WebService& service)
{
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    // This is blocked on the main thread before the helper thread and run's workers start. They
    // inherit the mask, so SIGINT and SIGTERM stay pending until sigwait takes them instead of
    // ending the process.
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    std::thread([stopping, &service] {
        int received = 0;
        // sigwait returns on the first of the two signals, and the thread then calls stop once.
        sigwait(&stopping, &received);
        service.stop();
    }).detach();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orlenza-web"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORLENZA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves the booking page of an Orlenza book on a PostgreSQL server."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption server(
        QStringLiteral("server"),
        QStringLiteral("The book's server: a libpq connection string without a password."),
        QStringLiteral("connection"));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address and port to serve on."),
                                    QStringLiteral("host:port"), QStringLiteral("127.0.0.1:8080"));
    const QCommandLineOption setupRole(
        QStringLiteral("setup-role"),
        QStringLiteral("Make the login the service runs as (run once, as the book's owner)."),
        QStringLiteral("name"));
    const QCommandLineOption perMinute(QStringLiteral("bookings-per-minute"),
                                       QStringLiteral("Bookings one address may make a minute."),
                                       QStringLiteral("n"), QStringLiteral("10"));
    const QCommandLineOption behindProxy(
        QStringLiteral("behind-proxy"),
        QStringLiteral("Take the guest's address from X-Real-IP of a proxy on this machine."));
    parser.addOptions({server, listen, setupRole, perMinute, behindProxy});
    parser.process(app);

    // --server is needed for both modes. --setup-role returns before --listen is read, so listen
    // settings are ignored there.
    if (!parser.isSet(server))
        return fail(QStringLiteral("--server is required: the book's connection string."));
    const QString connection = parser.value(server);
    if (parser.isSet(setupRole))
        return setUpRole(connection, parser.value(setupRole));

    WebService::Options options;
    options.connection = connection;
    if (!readListen(parser.value(listen), options.host, options.port))
        return fail(QStringLiteral("--listen takes host:port, such as 127.0.0.1:8080."));
    bool ok = false;
    options.bookingsPerMinute = parser.value(perMinute).toInt(&ok);
    // toInt rejects text that is not a number, and the lower bound rejects 0 and negative counts.
    if (!ok || options.bookingsPerMinute < 1)
        return fail(QStringLiteral("--bookings-per-minute takes a whole number above 0."));
    options.behindProxy = parser.isSet(behindProxy);

    WebService service(options);
    // The book is checked before binding, so a bad connection string fails without ever taking the
    // port.
    if (const QString why = service.checkBook(); !why.isEmpty())
        return fail(why);
    if (!service.bind())
        return fail(QStringLiteral("Cannot listen on %1.").arg(parser.value(listen)));
    // Installed after bind but before run, so the server's worker threads inherit the blocked
    // signals.
    stopOnSignal(service);
    // port() gives the port actually bound, which matters when 0 was asked for. The flush makes
    // the line visible at once to a process reading stdout through a pipe.
    std::printf("listening on %s:%d\n", qPrintable(options.host), service.port());
    std::fflush(stdout);
    // run returns after stop() is called from the signal thread; only a listening failure gives
    // status 1.
    return service.run() ? 0 : 1;
}
