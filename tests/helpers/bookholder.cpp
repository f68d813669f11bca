// Stands in for a running Orlenza in tests that need a second process: it opens the book
// given on its command line as the program does, stores one venue, answers later starts on
// the book (storing a second venue when called) and runs until it is killed.
#include "app/core/BookChannel.h"
#include "base/core/Database.h"

#include <QCoreApplication>
#include <cstdio>

namespace
{

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        say("usage: bookholder <book file> <venue name>");
        return 2;
    }
    const QString venue = args.at(2);
    Database db;
    if (db.open(args.at(1)) == Database::OpenStatus::Refused) {
        say(qPrintable(QStringLiteral("refused: ") + db.lastOpenError()));
        return 1;
    }
    db.insert(QStringLiteral("Venue"), {{QStringLiteral("Name"), venue}});

    BookChannel channel;
    QObject::connect(&channel, &BookChannel::called, [&db, &venue] {
        db.insert(QStringLiteral("Venue"),
                  {{QStringLiteral("Name"), venue + QStringLiteral(" after call")}});
        say("called");
    });
    if (!channel.listen(db.bookPath())) {
        say("no channel");
        return 1;
    }
    say("ready");
    return app.exec();
}
