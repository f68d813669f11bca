// The ranked table choice: one evening stay on a large book (300 tables, 20 combinations,
// 200,000 reservations over three years) on the book file and on a PostgreSQL server; and busy
// evenings booked request by request, once by the first table by name that seats the party (a
// host ticking by hand) and once by the ranked choice, counting the covers each seats.
// The server is the one ORLENZA_BENCH_SERVER names (a libpq string without dbname, where the
// bench may create a database), else a throwaway cluster of its own (scripts/pgcluster.sh).
#include "BenchMain.h"
#include "BenchServer.h"
#include "GeneratedBook.h"
#include "availability/core/AvailableTables.h"
#include "availability/core/TableAvailability.h"
#include "availability/core/TableChoice.h"
#include "base/core/Database.h"
#include "base/core/MealPeriods.h"
#include "reservations/core/NewReservation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

namespace
{

// ---- What both parts share

// Live assignments sharing a table over clashing stays (touching ones included), each pair
// once.
qint64 doubleBookings(const Database& db)
{
    return db
        .scalar(QStringLiteral(
            "SELECT count(*) FROM ReservationTable a JOIN Reservation ra ON ra.ID = "
            "a.ReservationID JOIN ReservationTable b ON b.TableID = a.TableID AND "
            "b.ReservationID > a.ReservationID JOIN Reservation rb ON rb.ID = b.ReservationID "
            "WHERE ra.ReservationStatusID NOT IN (5, 6) AND rb.ReservationStatusID NOT IN (5, "
            "6) AND ra.ReservationDate <= rb.ReservationToDate AND rb.ReservationDate <= "
            "ra.ReservationToDate"))
        .toLongLong();
}

// ---- The ranked choice on a large book

constexpr int Reservations = 200000;
constexpr int Tables = 300;
const QDate BusyDay(2025, 7, 16);

void fillLargeBook(Database& db, const char* engine)
{
    QElapsedTimer took;
    took.start();
    loadWithoutGuards(db, [&db] {
        addLargeVenue(db, Tables);
        addThreeYearsOfReservations(db, Reservations, Tables);
    });
    // A running server has its statistics from autovacuum; a fresh one is told now.
    if (db.isServer())
        db.execute(QStringLiteral("ANALYZE"));
    std::fprintf(stderr, "%s book: %lld reservations, %lld assignments, built in %.1f s\n", engine,
                 db.scalar(QStringLiteral("SELECT count(*) FROM Reservation")).toLongLong(),
                 db.scalar(QStringLiteral("SELECT count(*) FROM ReservationTable")).toLongLong(),
                 took.elapsed() / 1000.0);
}

struct FileBook {
    QTemporaryDir dir;
    Database db;

    FileBook()
    {
        db.open(dir.filePath(Database::fileName()));
        fillLargeBook(db, "file");
    }
};

struct ServerBook {
    BenchServer server{QStringLiteral("orlenza_bench_tablechoice")};
    Database db;

    ServerBook()
    {
        server.createBookDatabase();
        if (db.openServer(server.bookConnection()) == Database::OpenStatus::Refused)
            throw std::runtime_error("book refused: " + db.lastOpenError().toStdString());
        fillLargeBook(db, "server");
    }
};

// Made on first use, so that a run of the file's cases starts no server; closed before the
// application ends (the SQL driver goes with it).
std::unique_ptr<FileBook>& fileBook()
{
    static std::unique_ptr<FileBook> made;
    return made;
}

std::unique_ptr<ServerBook>& serverBook()
{
    static std::unique_ptr<ServerBook> made;
    return made;
}

Database& fileDb()
{
    if (!fileBook())
        fileBook() = std::make_unique<FileBook>();
    return fileBook()->db;
}

// The server book, or none and why. A book that fails half-built is unwound, which stops the
// cluster it started.
Database* serverDb(std::string& why)
{
    static std::string failed;
    if (!serverBook() && failed.empty()) {
        try {
            serverBook() = std::make_unique<ServerBook>();
        } catch (const std::exception& e) {
            failed = e.what();
        }
    }
    why = failed;
    return serverBook() ? &serverBook()->db : nullptr;
}

TableChoice::Request eveningStay()
{
    TableChoice::Request request;
    request.venueId = 1;
    request.date = BusyDay;
    request.period = MealPeriods::Dinner;
    request.stay = Availability::proposedStay(BusyDay, QTime(19, 30), 120);
    request.covers = 4;
    return request;
}

QVector<AvailableTables::Row> shownFor(const Database& db, const TableChoice::Request& request)
{
    return AvailableTables::visibleRows(
        AvailableTables::candidates(db, TableChoice::listRequest(request)), request.percentage);
}

// The whole choice, the list of free tables included.
void rankedChoice(benchmark::State& state, Database& db)
{
    const TableChoice::Request request = eveningStay();
    int statements = 0;
    TableChoice::Result result;
    for (auto _ : state) {
        db.resetStatementCount();
        result = TableChoice::ranked(db, request);
        statements = db.statementCount();
        benchmark::DoNotOptimize(result);
    }
    state.counters["statements"] = statements;
    state.counters["free tables"] = static_cast<double>(shownFor(db, request).size());
    state.counters["choices"] = static_cast<double>(result.choices.size());
    state.counters["best seats"] = result.best() ? result.best()->seats : 0;
}

// The ranking alone, over a list already read: what the choice adds to the list.
void rankingOverShown(benchmark::State& state, Database& db)
{
    const TableChoice::Request request = eveningStay();
    const QVector<AvailableTables::Row> shown = shownFor(db, request);
    int statements = 0;
    for (auto _ : state) {
        db.resetStatementCount();
        const TableChoice::Result result = TableChoice::ranked(db, request, shown);
        statements = db.statementCount();
        benchmark::DoNotOptimize(result);
    }
    state.counters["statements"] = statements;
}

// The list of free tables alone, which the choice reads first.
void freeTableList(benchmark::State& state, Database& db)
{
    const TableChoice::Request request = eveningStay();
    int statements = 0;
    for (auto _ : state) {
        db.resetStatementCount();
        const QVector<AvailableTables::Row> shown = shownFor(db, request);
        statements = db.statementCount();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["statements"] = statements;
}

using Case = void (*)(benchmark::State&, Database&);

void onServer(benchmark::State& state, Case work)
{
    std::string why;
    if (Database* db = serverDb(why))
        work(state, *db);
    else
        state.SkipWithError(why.c_str());
}

void BM_RankedChoice(benchmark::State& state)
{
    rankedChoice(state, fileDb());
}
BENCHMARK(BM_RankedChoice)->Unit(benchmark::kMillisecond);

void BM_FreeTableList(benchmark::State& state)
{
    freeTableList(state, fileDb());
}
BENCHMARK(BM_FreeTableList)->Unit(benchmark::kMillisecond);

void BM_RankingOverShown(benchmark::State& state)
{
    rankingOverShown(state, fileDb());
}
BENCHMARK(BM_RankingOverShown)->Unit(benchmark::kMillisecond);

void BM_RankedChoiceServer(benchmark::State& state)
{
    onServer(state, rankedChoice);
}
BENCHMARK(BM_RankedChoiceServer)->Unit(benchmark::kMillisecond);

void BM_FreeTableListServer(benchmark::State& state)
{
    onServer(state, freeTableList);
}
BENCHMARK(BM_FreeTableListServer)->Unit(benchmark::kMillisecond);

void BM_RankingOverShownServer(benchmark::State& state)
{
    onServer(state, rankingOverShown);
}
BENCHMARK(BM_RankingOverShownServer)->Unit(benchmark::kMillisecond);

// ---- Busy evenings, booked by each policy

constexpr int Evenings = 200;
const QDate FirstEvening(2030, 3, 1);
// Requests ask for this many times the seat-minutes of the evening.
constexpr double Overbooking = 1.6;
// From the first start (5:00 PM) to the end of a two-hour stay from the last (9:30 PM).
constexpr int EveningMinutes = 390;
constexpr int QuarterHourStarts = 19;

// Covers of T1..T40: 16 twos, 16 fours, 8 sixes, so that name order is not size order.
constexpr std::array<int, 40> RoomCovers{4, 2, 6, 2, 4, 4, 2, 6, 2, 4, 2, 4, 2, 6,
                                         4, 2, 4, 2, 6, 4, 2, 4, 4, 6, 4, 2, 4, 2,
                                         2, 6, 4, 2, 4, 6, 2, 4, 2, 4, 6, 2};

struct Joined {
    const char* name;
    std::array<int, 2> tables;
    int minCovers;
    int maxCovers;
};
// Neighbouring tables that join, by table number.
constexpr std::array<Joined, 6> RoomCombinations{{{"T16 + T18", {16, 18}, 3, 4},
                                                  {"T28 + T29", {28, 29}, 3, 4},
                                                  {"T5 + T6", {5, 6}, 6, 8},
                                                  {"T31 + T33", {31, 33}, 6, 8},
                                                  {"T23 + T24", {23, 24}, 8, 10},
                                                  {"T34 + T39", {34, 39}, 10, 12}}};

int roomSeats()
{
    int seats = 0;
    for (const int covers : RoomCovers)
        seats += covers;
    return seats;
}

struct Party {
    QTime start;
    int covers = 0;
    int minutes = 0;
};

int stayMinutes(int covers)
{
    return covers <= 2 ? 90 : covers <= 6 ? 120 : 150;
}

// The evening's requests in the order they come in, the same for both policies. Of 1,000
// parties: 550 of one or two, 300 of three or four, 100 of five or six, 50 of seven to ten.
QVector<Party> requestsFor(int evening)
{
    static constexpr std::array<std::pair<int, int>, 10> PerThousand{{{1, 90},
                                                                      {2, 460},
                                                                      {3, 110},
                                                                      {4, 190},
                                                                      {5, 50},
                                                                      {6, 50},
                                                                      {7, 20},
                                                                      {8, 15},
                                                                      {9, 8},
                                                                      {10, 7}}};
    // Raw draws only: the standard distributions differ between libraries.
    std::mt19937 draw(7919u * static_cast<unsigned>(evening + 1));
    const double wanted = Overbooking * roomSeats() * EveningMinutes;
    double asked = 0;
    QVector<Party> parties;
    while (asked < wanted) {
        int pick = static_cast<int>(draw() % 1000);
        int covers = PerThousand.back().first;
        for (const auto& [size, share] : PerThousand) {
            if (pick < share) {
                covers = size;
                break;
            }
            pick -= share;
        }
        Party p;
        p.start = QTime(17, 0).addSecs(15 * 60 * static_cast<int>(draw() % QuarterHourStarts));
        p.covers = covers;
        p.minutes = stayMinutes(covers);
        asked += static_cast<double>(p.covers) * p.minutes;
        parties.push_back(p);
    }
    return parties;
}

enum class Policy { FirstByName, Ranked };

struct SimulationBook {
    QTemporaryDir dir;
    Database db;

    SimulationBook()
    {
        db.open(dir.filePath(Database::fileName()));
        // The simulation counts covers, not commits.
        db.execute(QStringLiteral("PRAGMA synchronous = OFF"));
        db.transaction([this] {
            QVector<qint64> ids;
            for (int t = 0; t < static_cast<int>(RoomCovers.size()); ++t)
                ids << addTable(db, QStringLiteral("T%1").arg(t + 1), RoomCovers[t]);
            for (const Joined& j : RoomCombinations)
                addCombination(db, QString::fromLatin1(j.name),
                               {ids[j.tables[0] - 1], ids[j.tables[1] - 1]}, j.minCovers,
                               j.maxCovers);
        });
    }
};

// The tables the policy gives the party; none turns it away.
QVector<qint64> chooseTables(const Database& db, Policy policy, const QDate& day,
                             const Party& party)
{
    const Availability::Stay stay = Availability::proposedStay(day, party.start, party.minutes);
    if (policy == Policy::FirstByName) {
        AvailableTables::Request list;
        list.venueId = 1;
        list.date = day;
        list.period = MealPeriods::Dinner;
        list.stay = stay;
        list.sortKey = AvailableTables::SortByName;
        for (const auto& row :
             AvailableTables::visibleRows(AvailableTables::candidates(db, list), std::nullopt)) {
            if (row.totalCovers >= party.covers)
                return {row.tableId};
        }
        return {};
    }
    TableChoice::Request request;
    request.venueId = 1;
    request.date = day;
    request.period = MealPeriods::Dinner;
    request.stay = stay;
    request.covers = party.covers;
    const TableChoice::Result result = TableChoice::ranked(db, request);
    if (const TableChoice::Choice* best = result.best())
        return best->tableIds;
    return {};
}

struct Tally {
    int covers = 0;
    int turnedAway = 0;
    int refusals = 0;
    int joined = 0;
    qint64 choosingNs = 0;
    int choices = 0;
};

// The reservation and its tables in one transaction, as the program writes them; false when
// the book refused it as a double booking.
bool writeBooking(const Database& db, const QDate& day, const Party& party,
                  const QVector<qint64>& tables)
{
    try {
        db.transaction([&] {
            const qint64 id =
                NewReservation::create(db, 1, 1, MealPeriods::stayStart(day, party.start),
                                       MealPeriods::stayEnd(day, party.start, party.minutes), 2);
            db.execute(QStringLiteral("UPDATE Reservation SET NoGuests = ? WHERE ID = ?"),
                       {party.covers, id});
            AvailableTables::replaceAssignments(db, id, tables);
        });
        return true;
    } catch (const DbError& e) {
        if (!Availability::isDoubleBookingRefusal(e))
            throw;
        return false;
    }
}

void bookEvening(const Database& db, Policy policy, const QDate& day, const QVector<Party>& parties,
                 Tally& tally)
{
    for (const Party& party : parties) {
        QElapsedTimer took;
        took.start();
        const QVector<qint64> tables = chooseTables(db, policy, day, party);
        tally.choosingNs += took.nsecsElapsed();
        ++tally.choices;
        if (tables.isEmpty()) {
            ++tally.turnedAway;
            continue;
        }
        if (writeBooking(db, day, party, tables)) {
            tally.covers += party.covers;
            if (tables.size() > 1)
                ++tally.joined;
        } else {
            ++tally.refusals;
            ++tally.turnedAway;
        }
    }
}

void BM_SeatingSimulation(benchmark::State& state)
{
    for (auto _ : state) {
        SimulationBook byName;
        SimulationBook ranked;
        Tally a;
        Tally b;
        int requestedCovers = 0;
        int requests = 0;
        double gainSum = 0;
        int worst = std::numeric_limits<int>::max();
        int worstEvening = -1;
        int fewer = 0;
        for (int e = 0; e < Evenings; ++e) {
            const QDate day = FirstEvening.addDays(e);
            const QVector<Party> parties = requestsFor(e);
            for (const Party& p : parties)
                requestedCovers += p.covers;
            requests += static_cast<int>(parties.size());
            const int aBefore = a.covers;
            const int bBefore = b.covers;
            bookEvening(byName.db, Policy::FirstByName, day, parties, a);
            bookEvening(ranked.db, Policy::Ranked, day, parties, b);
            const int aCovers = a.covers - aBefore;
            const int bCovers = b.covers - bBefore;
            const double gain = aCovers > 0 ? 100.0 * (bCovers - aCovers) / aCovers : 0.0;
            gainSum += gain;
            if (bCovers - aCovers < worst) {
                worst = bCovers - aCovers;
                worstEvening = e;
            }
            if (bCovers < aCovers) {
                ++fewer;
                std::fprintf(stderr, "evening %d (%s): first by name %d covers, ranked %d\n", e,
                             qPrintable(day.toString(Qt::ISODate)), aCovers, bCovers);
            }
        }
        const qint64 clashesA = doubleBookings(byName.db);
        const qint64 clashesB = doubleBookings(ranked.db);
        const double meanGain = gainSum / Evenings;
        std::fprintf(stderr,
                     "%d evenings, %d seats, %d requests for %d covers; first by name seats %d, "
                     "ranked %d; mean gain %.2f %%; worst evening %d (%s) by %d covers\n",
                     Evenings, roomSeats(), requests, requestedCovers, a.covers, b.covers, meanGain,
                     worstEvening,
                     qPrintable(FirstEvening.addDays(worstEvening).toString(Qt::ISODate)), worst);
        state.counters["requests"] = requests;
        state.counters["requested covers"] = requestedCovers;
        state.counters["A covers"] = a.covers;
        state.counters["B covers"] = b.covers;
        state.counters["A turned away"] = a.turnedAway;
        state.counters["B turned away"] = b.turnedAway;
        state.counters["mean gain %"] = meanGain;
        state.counters["worst B-A"] = worst;
        state.counters["evenings B<A"] = fewer;
        state.counters["B joined"] = b.joined;
        state.counters["refusals"] = a.refusals + b.refusals;
        state.counters["double bookings"] = static_cast<double>(clashesA + clashesB);
        state.counters["A ms/choice"] = a.choosingNs / 1e6 / std::max(1, a.choices);
        state.counters["B ms/choice"] = b.choosingNs / 1e6 / std::max(1, b.choices);
    }
}
BENCHMARK(BM_SeatingSimulation)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int code = runBenchmarks(argc, argv);
    fileBook().reset();
    serverBook().reset();
    return code;
}
