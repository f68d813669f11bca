// The floor plan opened for one slot on a large book: 300 tables, each with its rectangle on
// the sample picture, and 200,000 reservations over three years.
#include "BenchMain.h"
#include "GeneratedBook.h"
#include "base/core/Session.h"
#include "data/core/Values.h"
#include "floorplan/core/FloorPlan.h"
#include "floorplan/ui/frmVisualLayout.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

constexpr int Tables = 300;
constexpr int Reservations = 200000;

// Members are built in order: the temporary directory, then the session whose database the
// constructor opens inside it, then the input the constructor fills last.
struct Book {
    QTemporaryDir dir;
    Session session;
    frmVisualLayout::Input input;

    Book()
    {
        Database& db = session.db();
        db.open(dir.filePath(QStringLiteral("db.mdb")));
        // The bulk rows go in through loadWithoutGuards; the open reservation is added after it,
        // outside.
        loadWithoutGuards(db, [this] { fill(); });
        openReservation();
    }

    void fill()
    {
        const Database& db = session.db();
        // The picture comes from the Qt resource system; the UPDATE has no WHERE, so every
        // settings row gets it.
        QFile sample(QStringLiteral(":/floorplan/sample-floor-plan.png"));
        sample.open(QIODevice::ReadOnly);
        db.execute(QStringLiteral("UPDATE visuallayoutsettings SET filename = ?, picture = ?"),
                   {QStringLiteral("sample-floor-plan.png"), sample.readAll()});
        // 20 columns of 15 tables over the picture's 10,800 x 7,200 twips.
        for (int t = 0; t < Tables; ++t) {
            // Covers cycle 2, 4, 6, 8 with t % 4.
            const qint64 id = db.insert(QStringLiteral("table"),
                                        {{QStringLiteral("Name"), QStringLiteral("T%1").arg(t)},
                                         {QStringLiteral("TotalCovers"), 2 + 2 * (t % 4)},
                                         {QStringLiteral("VenueID"), 1}});
            // Each slot is 540 twips wide and 480 high with a 60 margin, and a rectangle is 420 by
            // 360: table 21 has left 600, top 540, right 1020, bottom 900, and table 299 ends at
            // 10,740 by 7,140, inside the picture.
            const int left = (t % 20) * 540 + 60;
            const int top = (t / 20) * 480 + 60;
            db.insert(QStringLiteral("visuallayout"), {{QStringLiteral("tableid"), id},
                                                       {QStringLiteral("top"), top},
                                                       {QStringLiteral("left"), left},
                                                       {QStringLiteral("bottom"), top + 360},
                                                       {QStringLiteral("right"), left + 420}});
        }
        addThreeYearsOfReservations(db, Reservations, Tables);
    }

    // The reservation on the form, holding the first table for its stay.
    void openReservation()
    {
        const Database& db = session.db();
        const QDate day(2025, 7, 16);
        // The form shows this reservation on its day at 19:00 for 120 minutes in venue 1.
        const qint64 open = addOpenReservation(db, day);
        input.reservationId = open;
        input.venueId = 1;
        input.date = day;
        input.slot = QTime(19, 0);
        input.dineMinutes = 120;
    }
};

Book& book()
{
    // Built once, on the first call, and shared by all cases.
    static Book b;
    return b;
}

// Opening the dialog: the picture decoded, every table's state and every rectangle read.
void BM_OpenVisualLayout(benchmark::State& state)
{
    Book& b = book();
    int statements = 0;
    int booked = 0;
    for (auto _ : state) {
        b.session.db().resetStatementCount();
        frmVisualLayout dialog(b.session, b.input);
        // Read right after the constructor, so the count covers every statement that opening the
        // dialog runs.
        statements = b.session.db().statementCount();
        booked = 0;
        // Booked counts the entries that are not available.
        for (const auto& e : dialog.entries())
            booked += e.available ? 0 : 1;
    }
    state.counters["statements"] = statements;
    state.counters["tables"] = Tables;
    state.counters["booked"] = booked;
}
BENCHMARK(BM_OpenVisualLayout)->Unit(benchmark::kMillisecond);

// The data step alone: the tables' states and rectangles.
void BM_TableEntries(benchmark::State& state)
{
    Book& b = book();
    // The stay is worked out once, outside the timed loop, with the same 120 minutes as the form.
    const auto stay = Availability::proposedStay(b.input.date, b.input.slot, 120);
    for (auto _ : state) {
        const auto entries =
            FloorPlan::tableEntries(b.session.db(), b.input.reservationId, b.input.venueId, stay);
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_TableEntries)->Unit(benchmark::kMillisecond);

// A repaint of the picture with its 300 outlines: no statement.
void BM_RepaintPlan(benchmark::State& state)
{
    Book& b = book();
    frmVisualLayout dialog(b.session, b.input);
    QImage canvas(dialog.picFore->size(), QImage::Format_ARGB32_Premultiplied);
    // Reset once before the loop, so the counter sums the statements of every repaint.
    b.session.db().resetStatementCount();
    for (auto _ : state)
        dialog.picFore->render(&canvas);
    state.counters["statements"] = b.session.db().statementCount();
}
BENCHMARK(BM_RepaintPlan)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // With no platform set, the offscreen one lets widgets be built and drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv, [] { book(); });
}
