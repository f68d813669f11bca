// A book on a PostgreSQL server: 200,000 reservations over four and a half years and 100,000
// customers. The reads of the day view, the available tables and the first page of the
// customer list, each with its statement count; and bookings per second with eight terminals,
// each a thread with a connection of its own, booking tables no other terminal books.
// Uses the server ORLENZA_BENCH_SERVER names (a libpq string without dbname, where the bench
// may create a database), else a throwaway cluster of its own (scripts/pgcluster.sh).
#include "BenchMain.h"
#include "BenchServer.h"
#include "availability/core/AvailableTables.h"
#include "base/core/Database.h"
#include "base/core/MealPeriods.h"
#include "base/core/SqlDialect.h"
#include "base/ui/Grid.h"
#include "customers/core/CustomerList.h"
#include "reservations/core/DayView.h"
#include "reservations/core/NewReservation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QTemporaryDir>
#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

const QDate FirstDay(2022, 1, 1);
const QDate BusyDay(2026, 6, 15);
// Bookings go to days after the generated ones.
const QDate BookingDay(2027, 1, 1);
constexpr int Reservations = 200000;
constexpr int Customers = 100000;
constexpr int Tables = 60;
constexpr int Terminals = 8;

// Tables first, then customers, then reservations each holding one table: per day 120, a
// lunch and a dinner on each of the 60 tables, so no two live ones share a table.
void generateRows(const Database& db)
{
    db.execute(QStringLiteral("INSERT INTO [table] (Name, TotalCovers, VenueID) SELECT 'T' || "
                              "i, 2 + 2 * (i % 4), 1 FROM generate_series(1, %1) i")
                   .arg(Tables));
    db.execute(QStringLiteral("INSERT INTO Table_TableBlock (TableID, TableBlockID) SELECT ID, "
                              "1 FROM [table]"));
    db.execute(QStringLiteral(
                   "INSERT INTO Customer (Salutation, FirstName, LastName, Address1, PostCode, "
                   "Phone, Email) SELECT CASE i % 3 WHEN 0 THEN 'Mrs' ELSE 'Mr' END, 'First' || "
                   "(i % 997), 'Last' || (i % 4999), (i % 400 + 1) || ' High Street', 'AB' || "
                   "(i % 99) || ' ' || (i % 9) || 'CD', lpad((i * 7919 % 1000000000)::text, 10, "
                   "'0'), 'guest' || i || '@example.com' FROM generate_series(1, %1) i")
                   .arg(Customers));
    const qint64 firstCustomer =
        db.scalar(QStringLiteral("SELECT min(ID) FROM Customer WHERE ID > 1")).toLongLong();
    db.execute(
        QStringLiteral(
            "INSERT INTO Reservation (ReservationDate, ReservationToDate, CustomerID, NoGuests, "
            "ReservationStatusID, VenueID) SELECT to_char(st, 'YYYY-MM-DD HH24:MI:SS'), "
            "to_char(st + CASE WHEN i % 120 < 60 THEN interval '90 minutes' ELSE interval "
            "'120 minutes' END, 'YYYY-MM-DD HH24:MI:SS'), %1 + i % %2, 2 + i % 6, CASE i % 10 "
            "WHEN 0 THEN 5 WHEN 1 THEN 6 ELSE 2 END, 1 FROM (SELECT i, timestamp '%3' + (i / "
            "120) * interval '1 day' + CASE WHEN i % 120 < 60 THEN interval '12 hours' ELSE "
            "interval '19 hours' END + (i % 4) * interval '15 minutes' AS st FROM "
            "generate_series(0, %4) i) g ORDER BY i")
            .arg(firstCustomer)
            .arg(Customers)
            .arg(FirstDay.toString(Qt::ISODate))
            .arg(Reservations - 1));
    const qint64 firstReservation =
        db.scalar(QStringLiteral("SELECT min(ID) FROM Reservation")).toLongLong();
    const qint64 firstTable = db.scalar(QStringLiteral("SELECT min(ID) FROM [table]")).toLongLong();
    db.execute(QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) SELECT ID, "
                              "%1 + ((ID - %2) % 120) % %3 FROM Reservation")
                   .arg(firstTable)
                   .arg(firstReservation)
                   .arg(Tables));
}

// Live assignments whose stay begins before the latest end of an earlier one on the table.
qint64 clashingAssignments(const Database& db)
{
    return db
        .scalar(QStringLiteral(
            "SELECT count(*) FROM (SELECT r.ReservationDate AS s, max(r.ReservationToDate) OVER "
            "(PARTITION BY rt.TableID ORDER BY r.ReservationDate, r.ID ROWS BETWEEN "
            "UNBOUNDED PRECEDING AND 1 PRECEDING) AS latest FROM ReservationTable rt JOIN "
            "Reservation r ON r.ID = rt.ReservationID WHERE r.ReservationStatusID NOT IN (5, "
            "6)) x WHERE s <= latest"))
        .toLongLong();
}

struct Book {
    BenchServer server{QStringLiteral("orlenza_bench")};
    Database db;
    qint64 firstTable = 0;

    Book()
    {
        QElapsedTimer took;
        took.start();
        server.createBookDatabase();
        if (db.openServer(server.bookConnection()) == Database::OpenStatus::Refused)
            qFatal("book refused: %s", qPrintable(db.lastOpenError()));
        // Generated rows are not clashing by construction; the guard, row by row, would take
        // minutes, so it is lifted while they are written and their stays given after.
        db.transaction([&] {
            db.execute(QStringLiteral("ALTER TABLE reservationtable DISABLE TRIGGER USER"));
            generateRows(db);
            db.execute(SqlDialect::serverHeldStays());
            db.execute(QStringLiteral("ALTER TABLE reservationtable ENABLE TRIGGER USER"));
        });
        if (const qint64 clashes = clashingAssignments(db); clashes != 0)
            qFatal("the generated book books %lld tables twice", static_cast<long long>(clashes));
        db.execute(QStringLiteral("ANALYZE"));
        // Opened anew: the customers get their sort keys as a book written by another tool.
        db.openServer(server.bookConnection());
        db.execute(QStringLiteral("ANALYZE"));
        firstTable = db.scalar(QStringLiteral("SELECT min(ID) FROM [table]")).toLongLong();
        std::fprintf(stderr, "book: %lld reservations, %lld customers, built in %.1f s\n",
                     db.scalar(QStringLiteral("SELECT count(*) FROM Reservation")).toLongLong(),
                     db.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toLongLong(),
                     took.elapsed() / 1000.0);
    }
};

Book& book()
{
    static Book b;
    return b;
}

void reportStatements(benchmark::State& state, int statements, int rows)
{
    state.counters["statements"] = statements;
    state.counters["rows"] = rows;
}

void BM_ServerDayView(benchmark::State& state)
{
    Database& db = book().db;
    DayView::Filter f;
    f.date = BusyDay;
    f.period = MealPeriods::AllDay;
    f.showCancelled = true;
    f.showOccasion = true;
    int statements = 0;
    int rows = 0;
    for (auto _ : state) {
        db.resetStatementCount();
        const auto listing = DayView::load(db, f);
        statements = db.statementCount();
        rows = listing ? static_cast<int>(listing->rows.size()) : -1;
        benchmark::DoNotOptimize(listing);
    }
    reportStatements(state, statements, rows);
}
BENCHMARK(BM_ServerDayView)->Unit(benchmark::kMillisecond);

void BM_ServerAvailableTables(benchmark::State& state)
{
    Database& db = book().db;
    AvailableTables::Request request;
    request.venueId = 1;
    request.date = BusyDay;
    request.period = MealPeriods::Dinner;
    request.stay = Availability::proposedStay(BusyDay, QTime(19, 30), 120);
    int statements = 0;
    int rows = 0;
    for (auto _ : state) {
        db.resetStatementCount();
        const auto shown =
            AvailableTables::visibleRows(AvailableTables::candidates(db, request), 100);
        statements = db.statementCount();
        rows = static_cast<int>(shown.size());
        benchmark::DoNotOptimize(shown);
    }
    reportStatements(state, statements, rows);
}
BENCHMARK(BM_ServerAvailableTables)->Unit(benchmark::kMillisecond);

// The list's count and the block of rows the first screen shows.
void BM_ServerCustomerListFirstPage(benchmark::State& state)
{
    Database& db = book().db;
    int statements = 0;
    int rows = 0;
    for (auto _ : state) {
        db.resetStatementCount();
        benchmark::DoNotOptimize(CustomerList::listedCount(db));
        const QVector<qint64> ids =
            CustomerList::idsAt(db, CustomerList::SortByName, 0, GridModel::FillBlock);
        const auto cells = CustomerList::listCells(db, ids);
        statements = db.statementCount();
        rows = static_cast<int>(cells.size());
        benchmark::DoNotOptimize(cells);
    }
    reportStatements(state, statements, rows);
}
BENCHMARK(BM_ServerCustomerListFirstPage)->Unit(benchmark::kMillisecond);

// Each terminal books its own table, one stay after another, through the program's path: the
// reservation and its table in one transaction, tested by the book's guard.
std::array<std::atomic<int>, Terminals> bookingsMade{};

void BM_ServerBookingsEightTerminals(benchmark::State& state)
{
    const int terminal = state.thread_index();
    const QString connection = book().server.bookConnection();
    // The main connection belongs to the main thread; what it read is read here.
    const qint64 table = book().firstTable + terminal;
    Database db;
    if (db.openServer(connection) == Database::OpenStatus::Refused) {
        state.SkipWithError("a terminal could not open the book");
        return;
    }
    for (auto _ : state) {
        // Four two-hour stays a day, three hours apart.
        const int n = bookingsMade[terminal]++;
        const QDate day = BookingDay.addDays(n / 4);
        const QTime slot = QTime(10, 0).addSecs((n % 4) * 3 * 3600);
        try {
            db.transaction([&] {
                const qint64 id =
                    NewReservation::create(db, 1, 1, MealPeriods::stayStart(day, slot),
                                           MealPeriods::stayEnd(day, slot, 120), 2);
                AvailableTables::replaceAssignments(db, id, {table});
            });
        } catch (const DbError& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ServerBookingsEightTerminals)
    ->Threads(Terminals)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv, [] { book(); });
}
