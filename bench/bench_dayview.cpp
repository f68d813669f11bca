// The day view's data step on a book of 200,000 reservations over five years, with a busy
// day of 300 reservations. Target: well under one frame (16 ms) and at most three statements
// per refresh.
#include "BenchMain.h"
#include "GeneratedBook.h"
#include "base/core/Database.h"
#include "base/core/MealPeriods.h"
#include "reservations/core/DayView.h"
#include "reservations/core/ReservationSearch.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

// The busy day lies 1,626 days after FirstDay (365 + 365 + 366 + 365 days to the start of 2026,
// then 165 more), and that is the busyIndex the spread of ordinary days skips.
const QDate BusyDay(2026, 6, 15);
const QDate FirstDay(2022, 1, 1);
constexpr int Reservations = 200000;
constexpr int OnBusyDay = 300;
// Days leaves out leap days; with the busy day skipped, day offsets run from 0 up to Days itself,
// so the last ordinary reservation falls Days days after FirstDay.
constexpr int Days = 5 * 365;
constexpr int Customers = 5000;
constexpr int Tables = 40;

// Members are destroyed in reverse order, so db goes before dir and the database file is closed
// before its temporary directory is removed.
struct Book {
    QTemporaryDir dir;
    Database db;
};

void fillBook(const Database& db)
{
    loadWithoutGuards(db, [&] {
        db.insert(QStringLiteral("Venue"), {{QStringLiteral("Name"), QStringLiteral("Terrace")}});
        db.insert(QStringLiteral("Venue"), {{QStringLiteral("Name"), QStringLiteral("Garden")}});
        for (int t = 1; t <= Tables; ++t)
            db.insert(QStringLiteral("table"), {{QStringLiteral("Name"), QString::number(t)},
                                                {QStringLiteral("TotalCovers"), 4},
                                                {QStringLiteral("VenueID"), 1 + t % 3}});
        // One statement makes all 5,000 customers from a recursive counter bound to Customers;
        // every twentieth customer has no last name.
        db.execute(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO Customer (Salutation, FirstName, LastName, BusinessName, "
                "Preferences) SELECT 'Mr', 'First' || i, CASE WHEN i % 20 = 0 THEN NULL "
                "ELSE 'Last' || i END, 'Business ' || i, 'Quiet table' FROM n"),
            {Customers});

        // Every day of the five years but the busy one, at quarter hours from 7 AM.
        const int busyIndex = static_cast<int>(FirstDay.daysTo(BusyDay));
        // Day offset for counter i is i % Days, moved on one day once it reaches the busy day's
        // index: with binds FirstDay, Days, 1626, Days, Days, i % Days = 1626 gives offset 1627
        // (June 16), while 1625 stays June 14. The time is 420 + (i * 7 % 60) * 15 minutes, so a
        // quarter hour from 7:00 AM onwards.
        const QString start = QStringLiteral(
            "strftime('%Y-%m-%d %H:%M:%S', ?, '+' || (CASE WHEN i % ? >= ? THEN i % ? + 1 "
            "ELSE i % ? END) || ' days', '+' || (420 + (i * 7 % 60) * 15) || ' minutes')");
        // The start expression appears twice, once as ReservationDate and once plus 120 minutes as
        // ReservationToDate, so its five binds must be given twice, between the row count and the
        // customer modulus.
        const QString spread =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < ?) INSERT INTO Reservation (ReservationDate, "
                           "ReservationToDate, CustomerID, NoGuests, ReservationStatusID, "
                           "SpecialOccassionID, VenueID) SELECT %1, "
                           "strftime('%Y-%m-%d %H:%M:%S', %1, '+120 minutes'), "
                           "2 + i % ?, 1 + i % 8, CASE WHEN i % 10 = 0 THEN 5 ELSE 2 + i % 2 "
                           "END, 1 + i % 6, 1 + i % 3 FROM n")
                .arg(start);
        const QString from = FirstDay.toString(Qt::ISODate);
        const QVariantList startBinds = {from, Days, busyIndex, Days, Days};
        // The other 199,700 reservations over 1,825 offsets give 109 or 110 per ordinary day. For
        // the busy day the binds 1, 1, 1, 1 make i % 1 = 0, which is never at least 1, so every
        // one of those rows lands on BusyDay itself.
        db.execute(spread, QVariantList{Reservations - OnBusyDay} + startBinds + startBinds +
                               QVariantList{Customers});
        // The busy day: 300 reservations between 7 AM and 10:45 PM.
        db.execute(spread, QVariantList{OnBusyDay} +
                               QVariantList{BusyDay.toString(Qt::ISODate), 1, 1, 1, 1} +
                               QVariantList{BusyDay.toString(Qt::ISODate), 1, 1, 1, 1} +
                               QVariantList{Customers});

        // Each reservation holds table 1 + ID % 40.
        db.execute(QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) "
                                  "SELECT ID, 1 + ID % ? FROM Reservation"),
                   {Tables});
        // Every third reservation also holds the next table: ID 3 holds tables 4 and 5, ID 39
        // holds 40 and 1, so the second table never repeats the first.
        db.execute(QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) "
                                  "SELECT ID, 1 + (ID + 1) % ? FROM Reservation WHERE ID % 3 = 0"),
                   {Tables});
    });
    // ANALYZE runs after the load so the query planner has statistics for the filled tables.
    db.execute(QStringLiteral("ANALYZE"));
}

Book& book()
{
    // The book is built once, on the first call, and every case in this file shares it.
    static std::unique_ptr<Book> b = [] {
        auto made = std::make_unique<Book>();
        made->db.open(made->dir.filePath(QStringLiteral("db.mdb")));
        fillBook(made->db);
        return made;
    }();
    return *b;
}

void runDayView(benchmark::State& state, const DayView::Filter& filter)
{
    Database& db = book().db;
    int rows = 0;
    int statements = 0;
    for (auto _ : state) {
        // Reset on each iteration so the statements counter reports a single refresh, the figure
        // the three-statement target is judged by.
        db.resetStatementCount();
        const auto listing = DayView::load(db, filter);
        statements = db.statementCount();
        // -1 marks a load that returned nothing.
        rows = listing ? listing->rows.size() : -1;
        benchmark::DoNotOptimize(listing);
    }
    // The counters keep the last iteration's values.
    state.counters["rows"] = rows;
    state.counters["statements"] = statements;
}

void BM_DayViewBusyDayAllVenues(benchmark::State& state)
{
    DayView::Filter f;
    f.date = BusyDay;
    f.period = MealPeriods::AllDay;
    f.venueId = -1;
    f.showCancelled = true;
    f.showOccasion = true;
    runDayView(state, f);
}
BENCHMARK(BM_DayViewBusyDayAllVenues)->Unit(benchmark::kMillisecond);

void BM_DayViewBusyDayDinnerOneVenue(benchmark::State& state)
{
    DayView::Filter f;
    f.date = BusyDay;
    f.period = MealPeriods::Dinner;
    f.venueId = 2;
    runDayView(state, f);
}
BENCHMARK(BM_DayViewBusyDayDinnerOneVenue)->Unit(benchmark::kMillisecond);

void BM_DayViewOrdinaryDay(benchmark::State& state)
{
    DayView::Filter f;
    // Forty days before the busy day is an ordinary day with about 109 reservations.
    f.date = BusyDay.addDays(-40);
    f.period = MealPeriods::AllDay;
    runDayView(state, f);
}
BENCHMARK(BM_DayViewOrdinaryDay)->Unit(benchmark::kMillisecond);

// The reservation search over every day of the book: one window of 128, the first one and the
// one after a hundred windows read.
void BM_ReservationSearchWindow(benchmark::State& state)
{
    Database& db = book().db;
    ReservationSearch search(db, FirstDay, FirstDay.addDays(Days));
    // The search is advanced state.range(0) windows, 0 or 100, before timing, so only one window
    // of 128 is measured.
    for (int i = 0; i < state.range(0); ++i)
        search.next(128);
    int rows = 0;
    int statements = 0;
    for (auto _ : state) {
        // Each iteration reads from a copy of the advanced search rather than advancing search
        // itself.
        ReservationSearch from = search;
        db.resetStatementCount();
        rows = int(from.next(128).size());
        statements = db.statementCount();
    }
    state.counters["rows"] = rows;
    state.counters["statements"] = statements;
}
BENCHMARK(BM_ReservationSearchWindow)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The setup builds the book and prints its counts: 199,700 spread rows plus 300 busy ones make
    // 200,000 in all, and all of the 300, with times between 7:00 AM and 9:45 PM, fall inside the
    // busy day's bounds.
    return runBenchmarks(argc, argv, [] {
        const Database& db = book().db;
        const qint64 total =
            db.scalar(QStringLiteral("SELECT count(*) FROM Reservation")).toLongLong();
        const qint64 busy =
            db.scalar(QStringLiteral("SELECT count(*) FROM Reservation WHERE ReservationDate "
                                     "BETWEEN ? AND ?"),
                      {BusyDay.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"),
                       BusyDay.toString(Qt::ISODate) + QStringLiteral(" 23:59:59")})
                .toLongLong();
        std::fprintf(stderr, "book: %lld reservations, %lld on %s\n", static_cast<long long>(total),
                     static_cast<long long>(busy), qPrintable(BusyDay.toString(Qt::ISODate)));
    });
}
