// The available tables list for one slot on a large book: a venue of 300 tables in 3 table
// blocks and 200,000 reservations over three years.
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
        // Lunch and dinner starts on every day of three years, one to two hours long; one in
        // ten cancelled, one in ten departed.
        db.execute(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?), "
                "s(i, start) AS (SELECT i, datetime('2024-01-01', '+' || (i * 1096 / ?) || "
                "' days', '+' || (11 + (i * 7) % 11) || ' hours', '+' || (((i * 13) % 4) * 15) "
                "|| ' minutes') FROM n) "
                "INSERT INTO Reservation (ReservationDate, ReservationToDate, "
                "ReservationStatusID, VenueID) SELECT start, datetime(start, '+' || (60 + "
                "(i % 3) * 30) || ' minutes'), CASE i % 10 WHEN 0 THEN 5 WHEN 1 THEN 6 ELSE "
                "2 END, 1 FROM s"),
            {Reservations - 1, Reservations});
        const qint64 firstTable =
            db.scalar(QStringLiteral("SELECT min(ID) FROM [table]")).toLongLong();
        db.execute(
            QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) SELECT ID, "
                           "? + (ID * 37) % ? FROM Reservation"),
            {firstTable, Tables});
        db.execute(
            QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) SELECT ID, "
                           "? + (ID * 91 + 7) % ? FROM Reservation WHERE ID % 3 = 0"),
            {firstTable, Tables});
    }

    // The reservation on the form, holding the first table for its stay.
    void openReservation()
    {
        const qint64 firstTable =
            db.scalar(QStringLiteral("SELECT min(ID) FROM [table]")).toLongLong();
        const QDate day(2025, 7, 16);
        const QString start = toDbDateTime(QDateTime(day, QTime(19, 0)));
        const QString end = toDbDateTime(QDateTime(day, QTime(21, 0)));
        db.execute(QStringLiteral("DELETE FROM ReservationTable WHERE TableID = ? AND "
                                  "ReservationID IN (SELECT ID FROM Reservation WHERE "
                                  "ReservationDate <= ? AND ReservationToDate >= ?)"),
                   {firstTable, end, start});
        const qint64 open =
            db.insert(QStringLiteral("Reservation"), {{QStringLiteral("ReservationDate"), start},
                                                      {QStringLiteral("ReservationToDate"), end},
                                                      {QStringLiteral("ReservationStatusID"), 4},
                                                      {QStringLiteral("VenueID"), 1}});
        db.insert(QStringLiteral("ReservationTable"), {{QStringLiteral("ReservationID"), open},
                                                       {QStringLiteral("TableID"), firstTable}});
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    book();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
