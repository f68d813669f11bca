// The customer list and the customer search on a file of 100,000 customers. Target: the
// list's data step and one search keystroke each well under one frame (16 ms); the grid is
// given one small row per customer and reads the cells of the rows it shows.
#include "base/core/Schema.h"
#include "base/core/Session.h"
#include "base/ui/Grid.h"
#include "customers/core/CustomerList.h"
#include "customers/core/CustomerSearch.h"
#include "customers/ui/CustomerGridRows.h"
#include "customers/ui/CustomerListPanel.h"
#include "customers/ui/frmCustomerSearch.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

constexpr int Customers = 100000;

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

void fillFile(const Database& db)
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
        {Customers, Firsts, Lasts});
}

CustomerFile& file()
{
    static std::unique_ptr<CustomerFile> f = [] {
        auto made = std::make_unique<CustomerFile>();
        made->session.db().open(made->dir.path() + QStringLiteral("/db.mdb"));
        fillFile(made->session.db());
        // The generated rows carry no sort keys; they get them as an upgraded book does.
        fillCustomerSortKeys(made->session.db());
        return made;
    }();
    return *f;
}

const QString SortColumns[] = {CustomerList::SortByName, CustomerList::SortByAddress,
                               CustomerList::SortByPostcode, CustomerList::SortByPhone};
const QString Keystrokes[] = {QStringLiteral("S"),       QStringLiteral("Smi"),
                              QStringLiteral("Smith"),   QStringLiteral("John Smith"),
                              QStringLiteral("O'Brien"), QStringLiteral("zzz")};

// RefreshCustomerScreen's data step: the number of customers, the grid's rows, and the first
// screen of rows read as it is drawn.
void BM_CustomerListData(benchmark::State& state)
{
    const Database& db = file().session.db();
    const QString& sort = SortColumns[state.range(0)];
    qint64 rows = 0;
    for (auto _ : state) {
        QVector<GridModel::Row> grid = CustomerGridRows::emptyRows(CustomerList::listedCount(db));
        const QVector<qint64> shown = CustomerList::idsAt(db, sort, 0, GridModel::FillBlock);
        benchmark::DoNotOptimize(CustomerList::listCells(db, shown));
        rows = grid.size();
        benchmark::DoNotOptimize(grid.data());
    }
    state.counters["rows"] = double(rows);
    state.SetLabel((sort.isEmpty() ? QStringLiteral("name") : sort).toStdString());
}
BENCHMARK(BM_CustomerListData)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The refresh that selects a saved customer: finding its row, here one near the end.
void BM_CustomerListPosition(benchmark::State& state)
{
    const Database& db = file().session.db();
    const QString& sort = SortColumns[state.range(0)];
    const qint64 last =
        CustomerList::idsAt(db, sort, CustomerList::listedCount(db) - 1, 1).value(0);
    qint64 position = 0;
    for (auto _ : state)
        position = CustomerList::positionOf(db, sort, last).value_or(-1);
    state.counters["row"] = double(position + 1);
    state.SetLabel((sort.isEmpty() ? QStringLiteral("name") : sort).toStdString());
}
BENCHMARK(BM_CustomerListPosition)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The whole refresh on the screen: total, model reset, the current row and its block read.
void BM_RefreshCustomerScreen(benchmark::State& state)
{
    CustomerListPanel panel(file().session);
    panel.resize(1000, 700);
    panel.show();
    for (auto _ : state) {
        panel.RefreshCustomerScreen(1, 0);
        benchmark::DoNotOptimize(panel.gcust->cellText(1, 0));
    }
    state.counters["rows"] = double(panel.gcust->dataRows());
}
BENCHMARK(BM_RefreshCustomerScreen)->Unit(benchmark::kMillisecond);

// Opening the search dialog: every name read once.
void BM_SearchNamesRead(benchmark::State& state)
{
    const Database& db = file().session.db();
    int names = 0;
    for (auto _ : state) {
        const CustomerSearch::NameIndex index(db);
        names = index.size();
    }
    state.counters["names"] = double(names);
}
BENCHMARK(BM_SearchNamesRead)->Unit(benchmark::kMillisecond);

// One keystroke's data step: the matches and the grid's rows.
void BM_DoSearchData(benchmark::State& state)
{
    static const CustomerSearch::NameIndex index(file().session.db());
    const QString& text = Keystrokes[state.range(0)];
    qint64 rows = 0;
    for (auto _ : state) {
        QVector<GridModel::Row> grid = CustomerGridRows::rowsFor(index.find(text));
        rows = grid.size();
        benchmark::DoNotOptimize(grid.data());
    }
    state.counters["rows"] = double(rows);
    state.SetLabel(text.toStdString());
}
BENCHMARK(BM_DoSearchData)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// One keystroke in the shown dialog: DoSearch with the model reset and the last row current.
void BM_DoSearchDialog(benchmark::State& state)
{
    file().session.CustomerSearchText.clear();
    frmCustomerSearch dialog(file().session);
    dialog.show();
    const QString& text = Keystrokes[state.range(0)];
    for (auto _ : state)
        dialog.DoSearch(text);
    state.counters["rows"] = double(dialog.g->dataRows());
    state.SetLabel(text.toStdString());
}
BENCHMARK(BM_DoSearchDialog)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// Scrolling: one block of rows read for display, at the start, the middle and the end.
void BM_ReadShownBlock(benchmark::State& state)
{
    const Database& db = file().session.db();
    const qint64 first =
        (CustomerList::listedCount(db) - GridModel::FillBlock) * state.range(0) / 2;
    for (auto _ : state) {
        const QVector<qint64> ids = CustomerList::idsAt(db, {}, first, GridModel::FillBlock);
        benchmark::DoNotOptimize(CustomerList::listCells(db, ids));
    }
    state.counters["row"] = double(first + 1);
}
BENCHMARK(BM_ReadShownBlock)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    file();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
