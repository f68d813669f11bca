// The available tables list for one slot on a large book: a venue of 300 tables in 3 table
// blocks and 200,000 reservations over three years.
#include "BenchMain.h"
#include "GeneratedBook.h"
#include "availability/core/AvailableTables.h"
#include "base/core/Database.h"
#include "data/core/SettingsRow.h"
#include "data/core/Values.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

constexpr int Tables = 300;
constexpr int Reservations = 200000;

struct Book {
    QTemporaryDir dir;
    Database db;
    AvailableTables::Request request;

    Book()
    {
        db.open(dir.filePath(QStringLiteral("db.mdb")));
        loadWithoutGuards(db, [this] { fill(); });
        openReservation();
    }

    void fill()
    {
        QVector<qint64> blocks;
        for (int b = 0; b < 3; ++b)
            blocks << db.insert(QStringLiteral("TableBlock"),
                                {{QStringLiteral("Name"), QStringLiteral("Block %1").arg(b)},
                                 {QStringLiteral("Enabled"), 1},
                                 {QStringLiteral("AllDates"), 1},
                                 {QStringLiteral("AvailLunch"), 1},
                                 {QStringLiteral("AvailDinner"), 1}});
        for (int t = 0; t < Tables; ++t) {
            const qint64 id = db.insert(QStringLiteral("table"),
                                        {{QStringLiteral("Name"), QStringLiteral("T%1").arg(t)},
                                         {QStringLiteral("TotalCovers"), 2 + 2 * (t % 4)},
                                         {QStringLiteral("VenueID"), 1}});
            db.insert(QStringLiteral("Table_TableBlock"),
                      {{QStringLiteral("TableID"), id},
                       {QStringLiteral("TableBlockID"), blocks[t * 3 / Tables]}});
        }
        addThreeYearsOfReservations(db, Reservations, Tables);
    }

    // The reservation on the form, holding the first table for its stay.
    void openReservation()
    {
        const QDate day(2025, 7, 16);
        const qint64 open = addOpenReservation(db, day);
        request.reservationId = open;
        request.venueId = 1;
        request.date = day;
        request.period = QStringLiteral("Dinner");
        request.stay = Availability::proposedStay(day, QTime(19, 0), 120);
    }
};

Book& book()
{
    static Book b;
    return b;
}

// What DoSetup reads for one slot: the settings row and the candidate list with its flags.
void BM_DoSetupOneSlot(benchmark::State& state)
{
    Book& b = book();
    int rows = 0;
    for (auto _ : state) {
        const auto settings = readSettingsRow(b.db);
        benchmark::DoNotOptimize(settings);
        const auto shown =
            AvailableTables::visibleRows(AvailableTables::candidates(b.db, b.request), 100);
        rows = static_cast<int>(shown.size());
    }
    state.counters["rows shown"] = rows;
    state.counters["booked"] = Tables - rows;
}
BENCHMARK(BM_DoSetupOneSlot)->Unit(benchmark::kMillisecond);

// For comparison: the conflict test and the held query once per candidate table.
void BM_PerTableQueries(benchmark::State& state)
{
    Book& b = book();
    const auto candidates = AvailableTables::candidates(b.db, b.request);
    for (auto _ : state) {
        int free = 0;
        for (const auto& c : candidates) {
            if (!Availability::IsTableAvailable(b.db, b.request.reservationId, c.tableId,
                                                b.request.stay, b.request.venueId))
                continue;
            const QVariant held =
                b.db.scalar(QStringLiteral("SELECT ID FROM ReservationTable "
                                           "WHERE ReservationID = ? AND TableID = ?"),
                            {b.request.reservationId, c.tableId});
            benchmark::DoNotOptimize(held);
            ++free;
        }
        benchmark::DoNotOptimize(free);
    }
}
BENCHMARK(BM_PerTableQueries)->Unit(benchmark::kMillisecond);

// OK of the dialog with three free tables chosen: the book's double-booking guard tests each
// added table inside the write.
void BM_ReplaceAssignmentsGuarded(benchmark::State& state)
{
    Book& b = book();
    const auto shown =
        AvailableTables::visibleRows(AvailableTables::candidates(b.db, b.request), 100);
    QVector<qint64> chosen;
    for (int i = 0; i < 3 && i < shown.size(); ++i)
        chosen << shown[i].tableId;
    for (auto _ : state)
        AvailableTables::replaceAssignments(b.db, b.request.reservationId, chosen);
    state.counters["tables"] = static_cast<double>(chosen.size());
}
BENCHMARK(BM_ReplaceAssignmentsGuarded)->Unit(benchmark::kMillisecond);

// Moving the open reservation by a quarter hour: the guard tests its tables' other holders.
void BM_MoveStayGuarded(benchmark::State& state)
{
    Book& b = book();
    const QDate day = b.request.date;
    bool later = false;
    for (auto _ : state) {
        later = !later;
        const QTime start = later ? QTime(19, 15) : QTime(19, 0);
        b.db.execute(QStringLiteral("UPDATE Reservation SET ReservationDate = ?, "
                                    "ReservationToDate = ? WHERE ID = ?"),
                     {toDbDateTime(QDateTime(day, start)),
                      toDbDateTime(QDateTime(day, start.addSecs(7200))), b.request.reservationId});
    }
}
BENCHMARK(BM_MoveStayGuarded)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv, [] { book(); });
}
