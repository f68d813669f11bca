// Long work on a large book: the exports, the mailing list, the calendar and the backup of a
// book of 1,000,000 customers and 200,000 reservations, and opening and closing that book with
// and without name keys to fill. Reported per case: the time, the peak memory above what the
// program held before (MB), and the longest stretch between two progress reports (ms), which
// is the longest the window goes without painting.
#include "BenchMain.h"
#include "GeneratedBook.h"
#include "base/core/Database.h"
#include "base/core/MealPeriods.h"
#include "base/core/Progress.h"
#include "output/core/Backup.h"
#include "output/core/CalendarExport.h"
#include "output/core/CsvExport.h"
#include "output/core/MailingList.h"
#include "output/core/OutputFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

constexpr int Customers = 1000000;
constexpr int Reservations = 200000;
constexpr int Tables = 60;

// Resident memory in kB, from the kernel's own account of this process.
qint64 statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Peak memory from here on, above the memory held now.
class PeakMemory
{
public:
    PeakMemory()
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        m_before = statusKb("VmRSS:");
    }
    double aboveMb() const { return double(statusKb("VmHWM:") - m_before) / 1024.0; }

private:
    qint64 m_before = 0;
};

// The longest stretch between two reports, as the window would see it.
class LongestPause final : public Progress
{
public:
    void start(const QString&, qint64) override { m_since.start(); }
    bool advance(qint64) override
    {
        if (!m_since.isValid())
            m_since.start();
        m_longest = std::max(m_longest, m_since.restart());
        return true;
    }
    double longestMs() const { return double(std::max(m_longest, m_since.elapsed())); }

private:
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

struct Book {
    QTemporaryDir dir;
    QString path;
};

Book& book()
{
    static Book b;
    return b;
}

// The book is kept in ORLENZA_BENCH_DIR when that is set, so that a later run reuses it.
void generate()
{
    Book& b = book();
    const QString kept = qEnvironmentVariable("ORLENZA_BENCH_DIR");
    b.path = (kept.isEmpty() ? b.dir.path() : kept) + QStringLiteral("/longwork.mdb");
    if (QFile::exists(b.path))
        return;
    Database db;
    db.open(b.path);
    loadWithoutGuards(db, [&] {
        db.execute(QStringLiteral(
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "?) INSERT INTO [table] (Name, TotalCovers, VenueID) SELECT 'T' || i, 2 + "
                       "2 * (i % 4), 1 FROM n"),
                   {Tables});
        db.execute(QStringLiteral(
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "?) INSERT INTO Customer (Salutation, FirstName, LastName, Address1, City, "
                       "PostCode, Phone, Email, SubmittedDate, ReferralID) SELECT 'Mr', 'First' "
                       "|| (i % 977), 'Last' || (i * 31 % 7919), i || ' Long Road', "
                       "'Springfield', printf('AB%d %dCD', i % 99, i % 9), printf('+44 20 %08d', "
                       "i), 'guest' || i || '@example.com', '2025-03-04 05:06:07', 1 FROM n"),
                   {Customers});
        addThreeYearsOfReservations(db, Reservations, Tables);
        db.execute(QStringLiteral("UPDATE Reservation SET CustomerID = 1 + ID % ?, NoGuests = 2 + "
                                  "ID % 5, Notes = 'Window seat'"),
                   {Customers});
    });
    // The keys as the program gives them, so that the first case's book needs nothing.
    NoProgress quiet;
    fillCustomerSortKeys(db, quiet);
    db.closeCompacted(nullptr, nullptr, Database::Compaction::Always);
}

template <typename Work> void measure(benchmark::State& state, const Work& work)
{
    Database db;
    db.open(book().path);
    for (auto _ : state) {
        OutputFile::Writer out(book().dir.filePath(QStringLiteral("out.file")));
        out.open();
        LongestPause pause;
        const PeakMemory peak;
        QElapsedTimer timer;
        timer.start();
        const bool done = work(db, out, pause);
        const bool written = out.commit();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["peak_MB"] = peak.aboveMb();
        state.counters["longest_pause_ms"] = pause.longestMs();
        if (!done || !written)
            state.SkipWithError("the work did not finish");
    }
}

OutputFile::Sink into(OutputFile::Writer& out)
{
    return [&out](const QByteArray& piece) { out.write(piece); };
}

void BM_ExportCustomers(benchmark::State& state)
{
    measure(state, [](const Database& db, OutputFile::Writer& out, Progress& progress) {
        return CsvExport::writeCustomers(db, QLocale::c(), into(out), progress);
    });
}

void BM_ExportReservations(benchmark::State& state)
{
    measure(state, [](const Database& db, OutputFile::Writer& out, Progress& progress) {
        return CsvExport::writeReservations(db, QLocale::c(), into(out), progress);
    });
}

void BM_MailingList(benchmark::State& state)
{
    measure(state, [](const Database& db, OutputFile::Writer& out, Progress& progress) {
        return MailingList::write(db, into(out), progress);
    });
}

void BM_ExportCalendar(benchmark::State& state)
{
    measure(state, [](const Database& db, OutputFile::Writer& out, Progress& progress) {
        return CalendarExport::write(db, QDate(2024, 1, 1), QDate(2026, 12, 31),
                                     QDateTime(QDate(2026, 12, 13), QTime(12, 0)),
                                     QStringLiteral("Cover"), into(out), progress);
    });
}

void BM_Backup(benchmark::State& state)
{
    measure(state, [](const Database& db, OutputFile::Writer&, Progress& progress) {
        QString why;
        return Backup::backUp(db, book().dir.filePath(QStringLiteral("backup.mdb")), &why,
                              &progress);
    });
}

// Opening and closing the book; with arg 1 every customer's keys are taken away first, as a
// book whose rows came from another program has none.
void BM_OpenAndClose(benchmark::State& state)
{
    const bool lacksKeys = state.range(0) == 1;
    for (auto _ : state) {
        if (lacksKeys) {
            Database db;
            db.open(book().path);
            db.execute(QStringLiteral("UPDATE Customer SET LastNameKey = NULL, FirstNameKey = "
                                      "NULL, Address1Key = NULL, PostCodeKey = NULL, PhoneKey = "
                                      "NULL"));
            db.close();
        }
        LongestPause pause;
        const PeakMemory peak;
        QElapsedTimer timer;
        timer.start();
        {
            Database db;
            db.setOpeningProgress(&pause);
            db.open(book().path);
            db.setOpeningProgress(nullptr);
            state.counters["open_ms"] = double(timer.elapsed());
            db.closeCompacted(nullptr, &pause);
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["peak_MB"] = peak.aboveMb();
        state.counters["longest_pause_ms"] = pause.longestMs();
    }
}

// The same on a book just made, for comparison.
void BM_OpenAndCloseSmallBook(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db.mdb"));
    {
        Database db;
        db.open(path);
    }
    for (auto _ : state) {
        const PeakMemory peak;
        QElapsedTimer timer;
        timer.start();
        {
            Database db;
            db.open(path);
            db.closeCompacted();
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["peak_MB"] = peak.aboveMb();
    }
}

} // namespace

BENCHMARK(BM_ExportCustomers)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportReservations)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MailingList)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCalendar)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backup)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndClose)
    ->ArgName("lacks_keys")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndCloseSmallBook)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv, [] {
        QElapsedTimer timer;
        timer.start();
        generate();
        std::fprintf(stderr, "generated %d customers and %d reservations in %.1f s (%lld MB)\n",
                     Customers, Reservations, double(timer.elapsed()) / 1000.0,
                     QFileInfo(book().path).size() / (1024 * 1024));
    });
}
