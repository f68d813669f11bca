// Stands in for one terminal of a server book in tests that need several processes. It opens
// the book, says "ready", waits for a line on its standard input so that all terminals start
// together, then books tables the way the program does: a new reservation and its tables in
// one transaction, which the book's guard refuses when a table is taken.
//   terminal <connection> <venue id> <terminal number> <attempts> <first day> <table id>...
// Attempt k takes tables k to k + 2 (of the list, around) on day first + k / 4, for a stay
// that overlaps every other terminal's stay of that day. Prints "booked <reservation id>
// <table id>,..." for each stored booking and "done <booked> <refused>" at the end; any
// failure but a refusal of a double booking ends it with "error <text>" and exit code 1.
#include "availability/core/AvailableTables.h"
#include "availability/core/TableAvailability.h"
#include "base/core/Database.h"
#include "base/core/MealPeriods.h"
#include "reservations/core/NewReservation.h"

#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace
{

constexpr int BookedStatus = 2;
constexpr int StayMinutes = 120;
constexpr int AttemptsPerDay = 4;
constexpr int TablesPerAttempt = 3;

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

struct Attempt {
    QDateTime start;
    QDateTime end;
    QVector<qint64> tables;
};

// The same neighbouring tables for every terminal, handed over in descending order by
// every other one: the order the program writes them in is its own, or terminals deadlock.
Attempt attemptOf(int terminal, int k, const QDate& first, const QVector<qint64>& tables)
{
    const QDate day = first.addDays(k / AttemptsPerDay);
    const QTime slot = QTime(18, 0).addSecs((terminal % 4) * 30 * 60);
    const int n = static_cast<int>(tables.size());
    Attempt a{MealPeriods::stayStart(day, slot), MealPeriods::stayEnd(day, slot, StayMinutes), {}};
    for (int i = 0; i < TablesPerAttempt; ++i)
        a.tables << tables[(k + i) % n];
    if (terminal % 2 == 1)
        std::reverse(a.tables.begin(), a.tables.end());
    return a;
}

// The reservation's id when it was stored, -1 when the guard refused it.
qint64 book(const Database& db, qint64 venueId, const Attempt& a)
{
    qint64 id = -1;
    try {
        db.transaction([&] {
            id = NewReservation::create(db, 1, venueId, a.start, a.end, BookedStatus);
            AvailableTables::replaceAssignments(db, id, a.tables);
        });
    } catch (const DbError& e) {
        if (!Availability::isDoubleBookingRefusal(e))
            throw;
        return -1;
    }
    return id;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 8) {
        say(QStringLiteral("usage: terminal <connection> <venue id> <terminal> <attempts> "
                           "<first day> <table id>..."));
        return 2;
    }
    const qint64 venueId = args.at(2).toLongLong();
    const int terminal = args.at(3).toInt();
    const int attempts = args.at(4).toInt();
    const QDate first = QDate::fromString(args.at(5), Qt::ISODate);
    QVector<qint64> tables;
    for (int i = 6; i < args.size(); ++i)
        tables << args.at(i).toLongLong();

    Database db;
    if (db.openServer(args.at(1)) == Database::OpenStatus::Refused) {
        say(QStringLiteral("error refused: ") + db.lastOpenError());
        return 1;
    }
    say(QStringLiteral("ready"));
    QTextStream in(stdin);
    in.readLine();

    int booked = 0;
    int refused = 0;
    try {
        for (int k = 0; k < attempts; ++k) {
            const Attempt a = attemptOf(terminal, k, first, tables);
            const qint64 id = book(db, venueId, a);
            if (id < 0) {
                ++refused;
                continue;
            }
            ++booked;
            QStringList held;
            for (const qint64 t : a.tables)
                held << QString::number(t);
            say(QStringLiteral("booked %1 %2").arg(id).arg(held.join(QLatin1Char(','))));
        }
    } catch (const DbError& e) {
        say(QStringLiteral("error ") + e.description().simplified());
        return 1;
    }
    say(QStringLiteral("done %1 %2").arg(booked).arg(refused));
    return 0;
}
