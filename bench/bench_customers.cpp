// The customer list and the customer search on files of 100,000 and 1,000,000 customers (the
// first argument of each case). Target: each step within one frame (16 ms) whatever the size;
// the grid holds the blocks of rows in view, not a row per customer. The generated files are
// kept in ORLENZA_BENCH_DIR when it is set, so that a later run reuses them.
#include "BenchMain.h"
#include "base/core/Schema.h"
#include "base/core/Session.h"
#include "base/core/SortKey.h"
#include "base/ui/Grid.h"
#include "customers/core/CustomerHistory.h"
#include "customers/core/CustomerList.h"
#include "customers/core/CustomerSearch.h"
#include "customers/ui/CustomerGridRows.h"
#include "customers/ui/CustomerListPanel.h"
#include "customers/ui/frmCustomerSearch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace
{

const char* const FirstNames[] = {
    "James", "Mary",   "John",   "Patricia", "Robert", "Jennifer", "Michael", "Linda",
    "David", "Elena",  "Thomas", "Sarah",    "Daniel", "Karen",    "Paul",    "Nancy",
    "Mark",  "Lisa",   "Ahmed",  "Sofia",    "Kenji",  "Aoife",    "Lukas",   "Chloe",
    "Omar",  "Ingrid", "Pedro",  "Fatima",   "Ivan",   "Mei",      "Noah",    "Olga",
    "Rahul", "Zanele", "Sean",   "Grace",    "Marco",  "Anna",     "Pierre",  "Yusuf"};
const char* const LastNames[] = {
    "Smith",   "Jones",    "Brown",    "Taylor",   "Wilson",   "Davies",   "Evans",  "Thomas",
    "Johnson", "Roberts",  "Walker",   "Wright",   "Robinson", "Thompson", "White",  "Hughes",
    "Edwards", "Green",    "Hall",     "Wood",     "Harris",   "Lewis",    "Martin", "Jackson",
    "Clarke",  "Clark",    "Turner",   "Hill",     "Scott",    "Cooper",   "Morris", "Ward",
    "Moore",   "King",     "Watson",   "Baker",    "Harrison", "Morgan",   "Patel",  "Young",
    "Allen",   "Mitchell", "James",    "Anderson", "Phillips", "Lee",      "Bell",   "Parker",
    "Davis",   "O'Brien",  "O'Neil",   "Murphy",   "Kelly",    "Walsh",    "Byrne",  "Ryan",
    "Nguyen",  "Kim",      "Tanaka",   "Schmidt",  "Muller",   "Rossi",    "Garcia", "Fernandez",
    "Lopez",   "Silva",    "Kowalski", "Novak",    "Ivanov",   "Haddad"};

struct CustomerFile {
    QTemporaryDir dir;
    Session session;
};

QString valuesOf(const char* const* names, int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << QStringLiteral("(%1, '%2')")
                    .arg(i)
                    .arg(QString::fromUtf8(names[i]).replace(QLatin1Char('\''),
                                                             QStringLiteral("''")));
    return rows.join(QLatin1Char(','));
}

void fillFile(const Database& db, int customers)
{
    constexpr int Firsts = sizeof(FirstNames) / sizeof(*FirstNames);
    constexpr int Lasts = sizeof(LastNames) / sizeof(*LastNames);
    // The name lists are the program's own constants, written into the generating statement.
    db.execute(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?), "
            "f(k, name) AS (VALUES %1), l(k, name) AS (VALUES %2) "
            "INSERT INTO Customer (Salutation, FirstName, LastName, Address1, Address2, City, "
            "PostCode, Phone, Email, ReferralID, CustomerTypeID) "
            "SELECT CASE i % 4 WHEN 0 THEN 'Mrs' WHEN 1 THEN 'Dr' ELSE 'Mr' END, f.name, "
            "l.name || CASE WHEN i % 9 = 0 THEN '-' || f.name ELSE '' END, "
            "(i * 37 % 400 + 1) || ' ' || l.name || ' Road', "
            "CASE WHEN i % 3 = 0 THEN 'Flat ' || (i % 40 + 1) ELSE '' END, 'Springfield', "
            "printf('AB%d %dCD', i * 13 % 99, i % 9), printf('0%09d', i * 7919 % 1000000000), "
            "lower(f.name) || i || '@example.com', 1 + i % 6, 1 + i % 5 "
            "FROM n JOIN f ON f.k = i % ? JOIN l ON l.k = (i * 31) % ?")
            .arg(valuesOf(FirstNames, Firsts), valuesOf(LastNames, Lasts)),
        {customers, Firsts, Lasts});
}

// The files opened, closed before the application ends (the SQL driver goes with it).
std::map<int, std::unique_ptr<CustomerFile>>& openFiles()
{
    static std::map<int, std::unique_ptr<CustomerFile>> files;
    return files;
}

CustomerFile& file(int customers)
{
    std::unique_ptr<CustomerFile>& f = openFiles()[customers];
    if (!f) {
        f = std::make_unique<CustomerFile>();
        const QString kept = qEnvironmentVariable("ORLENZA_BENCH_DIR");
        const QString folder =
            (kept.isEmpty() ? f->dir.path() : kept) + QStringLiteral("/customers%1").arg(customers);
        const QString path = folder + QStringLiteral("/db.mdb");
        const bool made = QFile::exists(path);
        QDir().mkpath(folder);
        f->session.db().open(path);
        if (!made && customers > 0) {
            f->session.db().transaction([&] { fillFile(f->session.db(), customers); });
            // The generated rows carry no sort keys; they get them as an upgraded book does.
            fillCustomerSortKeys(f->session.db());
        }
    }
    return *f;
}

// Resident memory of this process in MB.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

const std::vector<int64_t> Sizes = {100000, 1000000};

const QString SortColumns[] = {CustomerList::SortByName, CustomerList::SortByAddress,
                               CustomerList::SortByPostcode, CustomerList::SortByPhone};
const QString Keystrokes[] = {QStringLiteral("S"), QStringLiteral("Smi"), QStringLiteral("Smith"),
                              QStringLiteral("John Smith"), QStringLiteral("O'Brien"),
                              QStringLiteral("zzz"),
                              // Two letters in no name: the walks read every name.
                              QStringLiteral("Qz")};

// RefreshCustomerScreen's data step: the number of customers, the grid's rows, and the first
// screen of rows read as it is drawn.
void BM_CustomerListData(benchmark::State& state)
{
    const Database& db = file(int(state.range(0))).session.db();
    const QString& sort = SortColumns[state.range(1)];
    qint64 rows = 0;
    for (auto _ : state) {
        rows = CustomerList::listedCount(db);
        const QVector<qint64> shown = CustomerList::idsAt(db, sort, 0, GridModel::FillBlock);
        benchmark::DoNotOptimize(CustomerList::listCells(db, shown));
    }
    state.counters["rows"] = double(rows);
    state.SetLabel((sort.isEmpty() ? QStringLiteral("name") : sort).toStdString());
}
BENCHMARK(BM_CustomerListData)->ArgsProduct({Sizes, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);

// A pager whose ladder has been climbed to the end, as the list panel climbs it between steps.
CustomerList::Pager climbedPager(const Database& db, const QString& sort)
{
    CustomerList::Pager pager(db, sort);
    while (pager.extendLadder(64)) {
    }
    return pager;
}

// A jump to a customer (Find Customer): finding its row, here one near the end, on the list's
// pager once its ladder is climbed.
void BM_CustomerListPosition(benchmark::State& state)
{
    Database& db = file(int(state.range(0))).session.db();
    const QString& sort = SortColumns[state.range(1)];
    const qint64 last =
        CustomerList::idsAt(db, sort, CustomerList::listedCount(db) - 1, 1).value(0);
    CustomerList::Pager pager = climbedPager(db, sort);
    qint64 position = 0;
    int statements = 0;
    for (auto _ : state) {
        db.resetStatementCount();
        position = pager.positionOf(last).value_or(-1);
        statements = db.statementCount();
    }
    state.counters["row"] = double(position + 1);
    state.counters["statements"] = statements;
    state.SetLabel((sort.isEmpty() ? QStringLiteral("name") : sort).toStdString());
}
BENCHMARK(BM_CustomerListPosition)
    ->ArgsProduct({Sizes, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

// The same on a list just shown, before any rung: the ladder climbed to the customer.
void BM_CustomerListPositionUnclimbed(benchmark::State& state)
{
    const Database& db = file(int(state.range(0))).session.db();
    const qint64 last = CustomerList::idsAt(db, {}, CustomerList::listedCount(db) - 1, 1).value(0);
    qint64 position = 0;
    for (auto _ : state)
        position = CustomerList::Pager(db, {}).positionOf(last).value_or(-1);
    state.counters["row"] = double(position + 1);
}
BENCHMARK(BM_CustomerListPositionUnclimbed)->ArgsProduct({Sizes})->Unit(benchmark::kMillisecond);

// One turn of the panel's climb between steps: eight rungs, here from the middle of the list.
void BM_LadderClimbTurn(benchmark::State& state)
{
    const Database& db = file(int(state.range(0))).session.db();
    CustomerList::Pager half(db, {});
    const qint64 rungs = CustomerList::listedCount(db) / CustomerList::Pager::RungStep / 2;
    half.extendLadder(int(rungs));
    for (auto _ : state) {
        CustomerList::Pager pager = half;
        benchmark::DoNotOptimize(pager.extendLadder(8));
    }
}
BENCHMARK(BM_LadderClimbTurn)->ArgsProduct({Sizes})->Unit(benchmark::kMillisecond);

// The whole refresh on the screen: total, model reset, the current row and its block read.
void BM_RefreshCustomerScreen(benchmark::State& state)
{
    CustomerListPanel panel(file(int(state.range(0))).session);
    panel.resize(1000, 700);
    panel.show();
    for (auto _ : state) {
        panel.RefreshCustomerScreen(1, 0);
        benchmark::DoNotOptimize(panel.gcust->cellText(1, 0));
    }
    state.counters["rows"] = double(panel.gcust->dataRows());
}
BENCHMARK(BM_RefreshCustomerScreen)->ArgsProduct({Sizes})->Unit(benchmark::kMillisecond);

// The refresh after a customer is saved: the customer's last name changed (from near the end
// of the list to its start, and back at the next turn) and the list shown again with it
// current, on a panel whose ladder was climbed before.
void BM_RefreshAfterEdit(benchmark::State& state)
{
    Session& session = file(int(state.range(0))).session;
    Database& db = session.db();
    CustomerListPanel panel(session);
    panel.resize(1000, 700);
    panel.show();
    const qint64 id = CustomerList::idsAt(db, {}, CustomerList::listedCount(db) - 10, 1).value(0);
    const QString original =
        db.scalar(QStringLiteral("SELECT LastName FROM Customer WHERE ID = ?"), {id}).toString();
    auto rename = [&db, id](const QString& last) {
        db.execute(QStringLiteral("UPDATE Customer SET LastName = ?, LastNameKey = ? WHERE ID = ?"),
                   {last, sortKey(last), id});
    };
    panel.RefreshCustomerScreen(1, id);
    // The ladder climbed between steps, as it is while the user reads the list.
    for (int turn = 0; turn < 1000; ++turn)
        QCoreApplication::processEvents();
    bool moved = false;
    int statements = 0;
    int farRow = 0;
    bool selected = true;
    for (auto _ : state) {
        state.PauseTiming();
        moved = !moved;
        rename(moved ? QStringLiteral("Aardvark") : original);
        state.ResumeTiming();
        db.resetStatementCount();
        const int row = panel.RefreshCustomerScreen(1, id);
        statements = db.statementCount();
        state.PauseTiming();
        selected = selected && panel.gcust->currentRowData() == id;
        if (!moved)
            farRow = row;
        state.ResumeTiming();
    }
    rename(original);
    state.counters["far_row"] = farRow;
    state.counters["selected"] = selected;
    state.counters["statements"] = statements;
}
BENCHMARK(BM_RefreshAfterEdit)->ArgsProduct({Sizes})->Unit(benchmark::kMillisecond);

// Opening the search dialog with no name given: nothing read.
void BM_SearchDialogOpen(benchmark::State& state)
{
    Session& session = file(int(state.range(0))).session;
    session.CustomerSearchText.clear();
    for (auto _ : state) {
        frmCustomerSearch dialog(session);
        benchmark::DoNotOptimize(dialog.g->dataRows());
    }
}
BENCHMARK(BM_SearchDialogOpen)->ArgsProduct({Sizes})->Unit(benchmark::kMillisecond);

// One keystroke's data step: the first window of matches in the list's order and its cells.
void BM_DoSearchData(benchmark::State& state)
{
    const Database& db = file(int(state.range(0))).session.db();
    const QString& text = Keystrokes[state.range(1)];
    qint64 rows = 0;
    for (auto _ : state) {
        CustomerSearch::Matches matches(db, text);
        const QVector<qint64> ids = matches.next(GridModel::FillBlock);
        rows = ids.size();
        benchmark::DoNotOptimize(CustomerList::searchCells(db, ids));
    }
    state.counters["rows"] = double(rows);
    state.SetLabel(text.toStdString());
}
BENCHMARK(BM_DoSearchData)
    ->ArgsProduct({Sizes, {0, 1, 2, 3, 4, 5, 6}})
    ->Unit(benchmark::kMillisecond);

// Scrolling the matches: the window after the tenth one read, started from its keyset.
void BM_SearchNextWindow(benchmark::State& state)
{
    const Database& db = file(int(state.range(0))).session.db();
    const QString& text = Keystrokes[state.range(1)];
    CustomerSearch::Matches matches(db, text);
    for (int i = 0; i < 10; ++i)
        matches.next(GridModel::FillBlock);
    qint64 rows = 0;
    for (auto _ : state) {
        // A copy keeps every iteration on the same window.
        CustomerSearch::Matches from = matches;
        const QVector<qint64> ids = from.next(GridModel::FillBlock);
        rows = ids.size();
        benchmark::DoNotOptimize(CustomerList::searchCells(db, ids));
    }
    state.counters["rows"] = double(rows);
    state.SetLabel(text.toStdString());
}
BENCHMARK(BM_SearchNextWindow)->ArgsProduct({Sizes, {0, 1, 3}})->Unit(benchmark::kMillisecond);

// One keystroke in the shown dialog: DoSearch with the model reset, the first window read and
// its last row current.
void BM_DoSearchDialog(benchmark::State& state)
{
    file(int(state.range(0))).session.CustomerSearchText.clear();
    frmCustomerSearch dialog(file(int(state.range(0))).session);
    dialog.show();
    const QString& text = Keystrokes[state.range(1)];
    for (auto _ : state)
        dialog.DoSearch(text);
    state.counters["rows"] = double(dialog.g->dataRows());
    state.SetLabel(text.toStdString());
}
BENCHMARK(BM_DoSearchDialog)
    ->ArgsProduct({Sizes, {0, 1, 2, 3, 4, 5}})
    ->Unit(benchmark::kMillisecond);

// Scrolling: one block of rows read for display at the start, the middle and the end, with no
// block read near it before (a drag of the scroll bar), on the list's climbed pager.
void BM_ReadShownBlock(benchmark::State& state)
{
    const Database& db = file(int(state.range(0))).session.db();
    const qint64 first =
        (CustomerList::listedCount(db) - GridModel::FillBlock) * state.range(1) / 2;
    const CustomerList::Pager climbed = climbedPager(db, {});
    for (auto _ : state) {
        // A copy per read keeps every read cold: no block read before it.
        CustomerList::Pager pager = climbed;
        const QVector<qint64> ids = pager.ids(first, GridModel::FillBlock);
        benchmark::DoNotOptimize(CustomerList::listCells(db, ids));
    }
    state.counters["row"] = double(first + 1);
}
BENCHMARK(BM_ReadShownBlock)->ArgsProduct({Sizes, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// A regular of long standing: the first listed customer with 20,000 reservations, one a
// day. Added once to the kept file.
qint64 regular(const Database& db)
{
    constexpr int Visits = 20000;
    const qint64 id = CustomerList::idsAt(db, {}, 0, 1).value(0);
    if (db.scalar(QStringLiteral("SELECT count(*) FROM Reservation WHERE CustomerID = ?"), {id})
            .toLongLong() < Visits) {
        db.execute(QStringLiteral(
                       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "?) INSERT INTO Reservation (ReservationDate, ReservationToDate, "
                       "CustomerID, ReservationStatusID, VenueID) SELECT datetime('1980-01-01 "
                       "19:00:00', '+' || i || ' days'), datetime('1980-01-01 21:00:00', '+' || "
                       "i || ' days'), ?, 2 + i % 2, 1 FROM n"),
                   {Visits - 1, id});
    }
    return id;
}

// The history dialog's data step: a window of the regular's reservations with their tables,
// the first one and the one after ten windows read.
void BM_CustomerHistoryWindow(benchmark::State& state)
{
    Database& db = file(int(state.range(0))).session.db();
    const qint64 id = regular(db);
    CustomerHistory::Reader reader(db, id);
    for (int i = 0; i < state.range(1); ++i)
        reader.next(GridModel::FillBlock);
    int rows = 0;
    int statements = 0;
    for (auto _ : state) {
        CustomerHistory::Reader from = reader;
        db.resetStatementCount();
        rows = int(from.next(GridModel::FillBlock).size());
        statements = db.statementCount();
    }
    state.counters["rows"] = rows;
    state.counters["statements"] = statements;
    state.counters["windows_before"] = double(state.range(1));
}
BENCHMARK(BM_CustomerHistoryWindow)->ArgsProduct({Sizes, {0, 10}})->Unit(benchmark::kMillisecond);

// The steps a user takes, in one run, then the resident memory: the list shown, re-sorted by
// every column, a jump to a customer, the search dialog opened and typed in. Size 0 is an
// empty book; run each size alone (--benchmark_filter) to compare resident sizes.
void BM_StepsResident(benchmark::State& state)
{
    CustomerFile& f = file(int(state.range(0)));
    const double before = residentMb();
    for (auto _ : state) {
        CustomerListPanel panel(f.session);
        panel.resize(1000, 700);
        panel.show();
        for (int column = 0; column < 4; ++column) {
            panel.CustomerSortColumn = CustomerList::sortColumnForHeading(column);
            panel.RefreshCustomerScreen(1, 0);
            benchmark::DoNotOptimize(panel.gcust->cellText(1, 0));
        }
        panel.SelectCustomerRow(panel.gcust->rowData(panel.gcust->dataRows()));
        f.session.CustomerSearchText.clear();
        frmCustomerSearch dialog(f.session);
        dialog.show();
        for (const QString& text : Keystrokes) {
            dialog.txtCustomerName->setText(text);
            QApplication::processEvents();
        }
    }
    state.counters["rss_mb"] = residentMb();
    state.counters["rss_before_mb"] = before;
}
BENCHMARK(BM_StepsResident)
    ->Arg(0)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int code = runBenchmarks(argc, argv);
    openFiles().clear();
    return code;
}
