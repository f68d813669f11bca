// Makes a server book for the booking page's tests on the test server (ORLENZA_TEST_SERVER):
// a new database holding a book with the given tables in its first venue, served all day
// (breakfast to 11 AM, lunch to 4 PM). Prints the book's connection string.
//   webbook [NAME:COVERS ...]       (default: T1:2 T2:4 T3:6)
#include "TestSupport.h"
#include "base/core/Database.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (testServer().isEmpty()) {
        std::fprintf(stderr, "ORLENZA_TEST_SERVER is not set\n");
        return 2;
    }
    QStringList tables = app.arguments().mid(1);
    if (tables.isEmpty())
        tables = {QStringLiteral("T1:2"), QStringLiteral("T2:4"), QStringLiteral("T3:6")};
    const QString name = createServerDatabase();
    const QString connection = testServer() + QStringLiteral(" dbname=") + name;
    Database db;
    if (db.openServer(connection) == Database::OpenStatus::Refused) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastOpenError()));
        return 1;
    }
    Fixture::setPeriods(db, QTime(11, 0), QTime(16, 0));
    for (const QString& table : tables) {
        const QStringList parts = table.split(QLatin1Char(':'));
        Fixture::addTable(db, parts.value(0), parts.value(1).toInt(), 1);
    }
    std::printf("%s\n", qPrintable(connection));
    return 0;
}
