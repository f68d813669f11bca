// The booking page's service under eight clients at once, over HTTP on this machine, on a
// server book of 300 tables and 200,000 reservations, run as the booking login: how fast the
// free times of a day come back (median and 99th percentile), and how many bookings a second
// it stores. The server is the one ORLENZA_BENCH_SERVER names, else a throwaway cluster.
#include "BenchMain.h"
#include "BenchServer.h"
#include "GeneratedBook.h"
#include "base/core/Database.h"
#include "base/core/MealPeriods.h"
#include "web/core/WebAccess.h"
#include "web/core/WebBooking.h"
#include "web/service/WebService.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <mutex>
#include <random>
#include <thread>

namespace
{

constexpr int Tables = 300;
constexpr int Reservations = 200000;
constexpr int Clients = 8;
// Each measured run of the two web cases lasts this long; each client stops starting requests once
// it has passed, so a request still in flight can run past it.
constexpr auto Measured = std::chrono::seconds(5);
// The login that both the web service and the two direct cases connect as, after
// WebAccess::setUpRole has made it on the book.
const QString Role = QStringLiteral("orlenza_bench_web");
// The restaurant's clock: the middle of the generated book.
const QDateTime Now = MealPeriods::wallClock(QDate(2025, 7, 10), QTime(10, 0));

// Builds the server book, starts the web service on a thread of its own and, on destruction, stops
// it and waits for that thread.
struct Service {
    BenchServer server{QStringLiteral("orlenza_bench_web")};
    std::unique_ptr<WebService> web;
    std::thread serving;

    Service()
    {
        server.createBookDatabase();
        {
            // Scoped so this loading connection is closed before the service opens its own
            // connections as the booking login.
            Database db;
            if (db.openServer(server.bookConnection()) == Database::OpenStatus::Refused)
                throw std::runtime_error("book refused: " + db.lastOpenError().toStdString());
            loadWithoutGuards(db, [&db] {
                addLargeVenue(db, Tables);
                addThreeYearsOfReservations(db, Reservations, Tables);
            });
            // Gathers planner statistics for the rows just written before anything is measured.
            db.execute(QStringLiteral("ANALYZE"));
            WebAccess::setUpRole(db, Role);
            std::fprintf(
                stderr, "server book: %lld reservations\n",
                db.scalar(QStringLiteral("SELECT count(*) FROM Reservation")).toLongLong());
        }
        WebService::Options options;
        // The book's libpq string with the user key appended, so the service runs as the booking
        // login rather than the loading one.
        options.connection = server.bookConnection() + QStringLiteral(" user=") + Role;
        // Port 0 leaves the choice of port to the system; clients read the chosen one back through
        // port().
        options.port = 0;
        options.bookingsPerMinute = 100000000;
        // A fixed clock, so free times and bookings are judged against the same moment on every
        // run.
        options.clock = [] { return Now; };
        web = std::make_unique<WebService>(options);
        if (!web->bind())
            throw std::runtime_error("cannot listen");
        serving = std::thread([this] { web->run(); });
        // Polls every 10 ms until the service reports it is running, so no client connects before
        // it can answer.
        while (!web->isRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    ~Service()
    {
        // Stop comes first so that run returns and the join can finish.
        web->stop();
        serving.join();
    }
};

// Filled by the callback main hands to runBenchmarks and reset right after it, so the service and
// its thread end before the application object does.
std::unique_ptr<Service>& service()
{
    static std::unique_ptr<Service> made;
    return made;
}

// Per-request times in milliseconds, a count for each HTTP status (0 when no response came), and
// the wall time of the whole run.
struct Load {
    std::vector<double> millis;
    std::map<int, int> statuses;
    double seconds = 0;
};

// Each client sends what `next` makes, one request after another, for the time given.
template <typename Send> Load drive(std::chrono::seconds length, Send send)
{
    Load load;
    std::mutex mutex;
    const auto until = std::chrono::steady_clock::now() + length;
    const auto began = std::chrono::steady_clock::now();
    // Clients threads, each with its own HTTP client, all sharing the same deadline.
    std::vector<std::thread> clients;
    for (int c = 0; c < Clients; ++c)
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", service()->web->port());
            // The seed 1000 + c gives each client its own sequence, the same on every run.
            std::mt19937 random(1000 + c);
            // Each thread keeps its own results and merges them under the mutex only once, after
            // its loop, so requests are never timed with a lock held.
            std::vector<double> millis;
            std::map<int, int> statuses;
            int sequence = 0;
            while (std::chrono::steady_clock::now() < until) {
                const auto start = std::chrono::steady_clock::now();
                const int status = send(client, random, c, sequence++);
                millis.push_back(std::chrono::duration<double, std::milli>(
                                     std::chrono::steady_clock::now() - start)
                                     .count());
                ++statuses[status];
            }
            const std::lock_guard<std::mutex> lock(mutex);
            load.millis.insert(load.millis.end(), millis.begin(), millis.end());
            for (const auto& [status, count] : statuses)
                load.statuses[status] += count;
        });
    for (auto& client : clients)
        client.join();
    load.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // Sorted so percentile can index straight into it.
    std::sort(load.millis.begin(), load.millis.end());
    return load;
}

// Returns the sample at index p × size, capped at the last one; with 200 samples, p = 0.99 gives
// index 198 and p = 0.5 index 100. An empty run gives 0.
double percentile(const std::vector<double>& sorted, double p)
{
    if (sorted.empty())
        return 0;
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * double(sorted.size())))];
}

int askTimes(httplib::Client& client, std::mt19937& random, int, int)
{
    // A day 1 to 30 days after Now and a party of 2 to 6.
    const QDate day = Now.date().addDays(1 + int(random() % 30));
    const std::string path = "/api/availability?date=" + day.toString(Qt::ISODate).toStdString() +
                             "&covers=" + std::to_string(2 + random() % 5);
    const auto result = client.Get(path);
    return result ? result->status : 0;
}

int bookTable(httplib::Client& client, std::mt19937& random, int c, int sequence)
{
    // A day 1 to 59 days ahead, a start from 17:00 to 22:45 on a quarter hour, and a party of 2 to
    // 4. The phone number and email carry both the client and its sequence number, so no two
    // requests repeat them.
    const QDate day = Now.date().addDays(1 + int(random() % 59));
    const QTime time(17 + int(random() % 6), 15 * int(random() % 4));
    const QJsonObject body{
        {QStringLiteral("date"), day.toString(Qt::ISODate)},
        {QStringLiteral("time"), time.toString(QStringLiteral("HH:mm"))},
        {QStringLiteral("covers"), int(2 + random() % 3)},
        {QStringLiteral("name"), QStringLiteral("Guest %1").arg(sequence)},
        {QStringLiteral("phone"),
         QStringLiteral("0700 %1 %2").arg(c).arg(sequence, 6, 10, QLatin1Char('0'))},
        {QStringLiteral("email"), QStringLiteral("g%1.%2@example.org").arg(c).arg(sequence)},
        {QStringLiteral("notes"), QString()},
        {QStringLiteral("consent"), true}};
    const auto result = client.Post(
        "/api/bookings", QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(),
        "application/json");
    return result ? result->status : 0;
}

void report(benchmark::State& state, const Load& load)
{
    state.counters["median_ms"] = percentile(load.millis, 0.5);
    state.counters["p99_ms"] = percentile(load.millis, 0.99);
    state.counters["requests_per_s"] = double(load.millis.size()) / load.seconds;
    for (const auto& [status, count] : load.statuses)
        state.counters["status_" + std::to_string(status)] = count;
}

// One day's free times asked of the book directly, one at a time: what each request costs
// before HTTP and the other clients.
void BM_FreeTimesAlone(benchmark::State& state)
{
    // A direct connection as the booking login with bookings-only access, the same one the service
    // uses but without HTTP.
    Database db;
    if (db.openServer(service()->server.bookConnection() + QStringLiteral(" user=") + Role,
                      Database::Access::BookingsOnly) == Database::OpenStatus::Refused)
        throw std::runtime_error("book refused");
    int day = 0;
    // Reset once before the loop, so the counter totals every iteration and kAvgIterations divides
    // that total by the iteration count.
    db.resetStatementCount();
    for (auto _ : state) {
        const auto times =
            WebBooking::freeTimes(db, Now.date().addDays(1 + day++ % 30), 2 + day % 5, Now);
        benchmark::DoNotOptimize(times.times.size());
    }
    state.counters["statements"] =
        benchmark::Counter(db.statementCount(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FreeTimesAlone)->Unit(benchmark::kMillisecond);

// One booking written directly, one at a time: its cost before HTTP and the other clients.
void BM_BookAlone(benchmark::State& state)
{
    Database db;
    if (db.openServer(service()->server.bookConnection() + QStringLiteral(" user=") + Role,
                      Database::Access::BookingsOnly) == Database::OpenStatus::Refused)
        throw std::runtime_error("book refused");
    int n = 0;
    int booked = 0;
    db.resetStatementCount();
    for (auto _ : state) {
        WebBooking::Booking b;
        b.date = Now.date().addDays(1 + n % 59);
        // The date cycles every 59 bookings, the hour steps from 12 to 15 every 59 and the quarter
        // every 236, so the first 944 bookings (59 × 4 × 4) each ask for a distinct date and time.
        b.time = QTime(12 + (n / 59) % 4, 15 * ((n / 236) % 4));
        b.covers = 2;
        b.name = QStringLiteral("Guest %1").arg(n);
        b.phone = QStringLiteral("0800 %1").arg(n, 6, 10, QLatin1Char('0'));
        b.email = QStringLiteral("alone%1@example.org").arg(n);
        b.consent = true;
        ++n;
        // Only bookings that come back as Booked are counted; any other outcome adds nothing.
        booked += WebBooking::book(db, b, Now).outcome == WebBooking::Result::Outcome::Booked;
    }
    state.counters["booked"] = booked;
    state.counters["statements"] =
        benchmark::Counter(db.statementCount(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BookAlone)->Unit(benchmark::kMillisecond);

void BM_WebAvailability(benchmark::State& state)
{
    for (auto _ : state) {
        // Every worker's connection is made before the measured run.
        drive(std::chrono::seconds(1), askTimes);
        // Only the second run is reported.
        report(state, drive(Measured, askTimes));
    }
}
BENCHMARK(BM_WebAvailability)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_WebBookings(benchmark::State& state)
{
    for (auto _ : state) {
        const Load load = drive(Measured, bookTable);
        report(state, load);
        // Only 201 responses count as stored bookings; with 4,000 of them over 5.0 seconds the
        // counter shows 800.
        const auto booked = load.statuses.find(201);
        state.counters["bookings_per_s"] =
            booked == load.statuses.end() ? 0 : booked->second / load.seconds;
    }
}
BENCHMARK(BM_WebBookings)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int status = runBenchmarks(argc, argv, [] { service() = std::make_unique<Service>(); });
    // Stops the service and joins its thread while the application object still exists.
    service().reset();
    return status;
}
