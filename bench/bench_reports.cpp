// The reports screen on books of 200,000 and 1,000,000 reservations over five years (the
// "reservations" argument), 5,000 customers from 8 referrals and 40 tables: the thirteen
// figures, each chart, both together, and a change of style drawn from the values the chart
// holds. Target: the figures and any chart within one frame (16 ms) together at either size,
// with a fixed number of statements, none for a change of style.
#include "BenchMain.h"
#include "GeneratedBook.h"
#include "base/core/Database.h"
#include "reports/core/ReportCharts.h"
#include "reports/core/ReportStatistics.h"
#include "reports/ui/ReportChart.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <vector>

namespace
{

const QDateTime Now(QDate(2026, 6, 15), QTime(19, 0), Qt::UTC);
const QDate FirstDay(2022, 1, 1);
constexpr int Days = 5 * 365;
constexpr int Customers = 5000;
constexpr int Tables = 40;
constexpr int Referrals = 8;

struct Book {
    QTemporaryDir dir;
    Database db;
};

void fillBook(const Database& db, int reservations)
{
    loadWithoutGuards(db, [&] {
        // Six referrals come with a new book.
        for (int r = 7; r <= Referrals; ++r)
            db.insert(QStringLiteral("Referral"),
                      {{QStringLiteral("Name"), QStringLiteral("Referral %1").arg(r)}});
        for (int t = 1; t <= Tables; ++t)
            db.insert(QStringLiteral("table"), {{QStringLiteral("Name"), QString::number(t)},
                                                {QStringLiteral("TotalCovers"), 4},
                                                {QStringLiteral("VenueID"), 1}});
        db.execute(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO Customer (Salutation, FirstName, LastName, ReferralID) "
                "SELECT 'Mr', 'First' || i, 'Last' || i, 1 + i % ? FROM n"),
            {Customers, Referrals});
        // Every day of the five years, at quarter hours from 7 AM; every tenth cancelled.
        const QString start =
            QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', ?, '+' || (i % ?) || ' days', '+' || "
                           "(420 + (i * 7 % 60) * 15) || ' minutes')");
        db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
                                  "n WHERE i < ?) INSERT INTO Reservation (ReservationDate, "
                                  "ReservationToDate, CustomerID, NoGuests, ReservationStatusID, "
                                  "VenueID) SELECT %1, strftime('%Y-%m-%d %H:%M:%S', %1, "
                                  "'+120 minutes'), 2 + i % ?, 1 + i % 8, CASE WHEN i % 10 = 0 "
                                  "THEN 5 ELSE 2 + i % 2 END, 1 FROM n")
                       .arg(start),
                   {reservations, FirstDay.toString(Qt::ISODate), Days,
                    FirstDay.toString(Qt::ISODate), Days, Customers});
        db.execute(QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) "
                                  "SELECT ID, 1 + ID % ? FROM Reservation"),
                   {Tables});
    });
    db.execute(QStringLiteral("ANALYZE"));
}

// The books made, closed before the application ends (the SQL driver goes with it).
std::map<int, std::unique_ptr<Book>>& books()
{
    static std::map<int, std::unique_ptr<Book>> made;
    return made;
}

// One book per size, made when a case first asks for it.
Book& book(int reservations)
{
    std::unique_ptr<Book>& b = books()[reservations];
    if (!b) {
        b = std::make_unique<Book>();
        b->db.open(b->dir.filePath(QStringLiteral("db.mdb")));
        fillBook(b->db, reservations);
    }
    return *b;
}

void sizes(benchmark::internal::Benchmark* b, const std::vector<int64_t>& charts)
{
    b->ArgNames({"chart", "reservations"});
    for (const int64_t reservations : {200000, 1000000}) {
        for (const int64_t chart : charts)
            b->Args({chart, reservations});
    }
    b->Unit(benchmark::kMillisecond);
}

void BM_ReportFigures(benchmark::State& state)
{
    Database& db = book(static_cast<int>(state.range(0))).db;
    int statements = 0;
    for (auto _ : state) {
        db.resetStatementCount();
        const auto figures = ReportStatistics::compute(db, Now);
        statements = db.statementCount();
        benchmark::DoNotOptimize(figures);
    }
    state.counters["statements"] = statements;
}
BENCHMARK(BM_ReportFigures)
    ->ArgName("reservations")
    ->Arg(200000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void BM_ReportChart(benchmark::State& state)
{
    Database& db = book(static_cast<int>(state.range(1))).db;
    const int chart = static_cast<int>(state.range(0));
    int statements = 0;
    int values = 0;
    for (auto _ : state) {
        db.resetStatementCount();
        const auto data = ReportCharts::load(db, chart, Now.date());
        statements = db.statementCount();
        values = data ? data->series.size() * data->categories.size() : 0;
        benchmark::DoNotOptimize(data);
    }
    state.SetLabel(ReportCharts::chartNames().value(chart).toStdString());
    state.counters["statements"] = statements;
    state.counters["values"] = values;
}
BENCHMARK(BM_ReportChart)->Apply([](auto* b) { sizes(b, {0, 1, 2, 3}); });

// What "View Reports" and "Refresh" run: the figures and one chart.
void BM_ReportScreen(benchmark::State& state)
{
    Database& db = book(static_cast<int>(state.range(1))).db;
    const int chart = static_cast<int>(state.range(0));
    int statements = 0;
    for (auto _ : state) {
        db.resetStatementCount();
        const auto figures = ReportStatistics::compute(db, Now);
        const auto data = ReportCharts::load(db, chart, Now.date());
        statements = db.statementCount();
        benchmark::DoNotOptimize(figures);
        benchmark::DoNotOptimize(data);
    }
    state.SetLabel(ReportCharts::chartNames().value(chart).toStdString());
    state.counters["statements"] = statements;
}
BENCHMARK(BM_ReportScreen)->Apply([](auto* b) { sizes(b, {0, 1, 2, 3}); });

// "Graph Style:" on a chart: every style in turn, drawn into a picture.
void BM_ReportStyleChange(benchmark::State& state)
{
    Database& db = book(static_cast<int>(state.range(1))).db;
    const int chartNumber = static_cast<int>(state.range(0));
    const auto data = ReportCharts::load(db, chartNumber, Now.date());
    ReportChart chart;
    chart.resize(900, 600);
    chart.setData(*data);
    int style = 0;
    db.resetStatementCount();
    for (auto _ : state) {
        style = (style + 1) % static_cast<int>(ReportCharts::styleNames().size());
        chart.setChartStyle(style);
        const QPixmap picture = chart.grab();
        benchmark::DoNotOptimize(picture);
    }
    state.SetLabel(ReportCharts::chartNames().value(chartNumber).toStdString());
    state.counters["statements"] = db.statementCount();
}
BENCHMARK(BM_ReportStyleChange)->Apply([](auto* b) { sizes(b, {0, 1}); });

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int code = runBenchmarks(argc, argv, [] {
        std::fprintf(stderr,
                     "books of 200,000 and 1,000,000 reservations, %d referrals, today %s\n",
                     Referrals, qPrintable(Now.date().toString(Qt::ISODate)));
    });
    books().clear();
    return code;
}
