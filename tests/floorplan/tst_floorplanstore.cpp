/*
 * Checks FloorPlan's storage and calculations directly on a database, with no windows shown. init
 * builds six tables over two venues and several reservations on Day. tableStates then reads the
 * tables' states for a proposed stay as one letter per table, built by states. The remaining tests
 * cover upgrading an older book, how many statements tableEntries runs, hit testing with entryAt,
 * a savePlan that keeps all or nothing, and Scale's conversions between pixels and twips at
 * several screen resolutions.
 */
#include "support/TestSupport.h"

#include "PlanFixture.h"
#include "floorplan/core/FloorPlan.h"

#include <QtTest>

// The floor plan's data: where it is kept, the tables' states for a stay, which outline a
// point picks, and the conversion between pixels and twips.
class TestFloorPlanStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void versionThreeBookGetsThePictureColumn();
    void tableStates_data();
    void tableStates();
    void statementsDoNotGrowWithTables();
    void pointPicksFirstAvailableOutline();
    void savingIsAllOrNothing();
    void scaleUsesTheScreenResolution_data();
    void scaleUsesTheScreenResolution();

private:
    QString states(const QVector<FloorPlan::TableEntry>& entries) const;

    std::unique_ptr<TestSession> ts;
    // The reservation whose own tables count as selected in tableEntries.
    qint64 open = 0;
    QVector<qint64> tables;
};

namespace
{

const QDate Day(2026, 6, 15);

QDateTime at(int h, int m, int days = 0)
{
    // With days = 1, at(0, 30, 1) is 12:30 AM on the day after Day.
    return QDateTime(Day.addDays(days), QTime(h, m));
}

} // namespace

// T1 to T5 in the restaurant, T6 on the terrace. The open reservation, stored at lunch, holds T1
// and T2; others hold T2 from 7:30 PM to 9:30 PM, T3 from 5:00 PM to 7:00 PM and T5 from
// 12:30 AM the next day; a cancelled one holds T4.
void TestFloorPlanStore::init()
{
    ts = std::make_unique<TestSession>();
    ts->openDatabase();
    Database& db = ts->db();
    const qint64 terrace = Fixture::addVenue(db, QStringLiteral("Terrace"));
    tables.clear();
    for (int i = 1; i <= 6; ++i)
        tables << Fixture::addTable(db, QStringLiteral("T%1").arg(i), 4, i == 6 ? terrace : 1);
    open = Fixture::addReservation(db, at(12, 0), at(13, 0), 4);
    Fixture::assignTable(db, open, tables[0]);
    Fixture::assignTable(db, open, tables[1]);
    // Adds a reservation with the given status and assigns it one table.
    const auto hold = [&db](const QDateTime& from, const QDateTime& to, int status, qint64 t) {
        Fixture::assignTable(db, Fixture::addReservation(db, from, to, status), t);
    };
    hold(at(19, 30), at(21, 30), 2, tables[1]);
    hold(at(17, 0), at(19, 0), 2, tables[2]);
    hold(at(19, 0), at(21, 0), 5, tables[3]);
    hold(at(0, 30, 1), at(1, 30, 1), 2, tables[4]);
}

void TestFloorPlanStore::cleanup()
{
    ts.reset();
}

// One letter per table: S selected (blue), G free (green), R not free (red).
QString TestFloorPlanStore::states(const QVector<FloorPlan::TableEntry>& entries) const
{
    QString s;
    for (const auto& e : entries)
        s += e.selected ? QLatin1Char('S') : e.available ? QLatin1Char('G') : QLatin1Char('R');
    return s;
}

void TestFloorPlanStore::versionThreeBookGetsThePictureColumn()
{
    const QString path = ts->dir() + QStringLiteral("/old.mdb");
    {
        // Built and then closed at the end of this scope, so the second open below runs the
        // upgrade on a file whose user_version is 3 and which has no picture column.
        Database db;
        db.open(path);
        db.execute(QStringLiteral("ALTER TABLE visuallayoutsettings DROP COLUMN picture"));
        db.execute(QStringLiteral("UPDATE visuallayoutsettings SET filename = 'plan.png'"));
        db.execute(QStringLiteral("PRAGMA user_version = 3"));
    }
    Database db;
    // Opening raises the book to the current SchemaVersion and adds the column back.
    QCOMPARE(db.open(path), Database::OpenStatus::Opened);
    QCOMPARE(db.schemaVersion(), Database::SchemaVersion);
    const auto plan = FloorPlan::readStoredPlan(db);
    QVERIFY(plan);
    QCOMPARE(plan->fileName, QStringLiteral("plan.png"));
    // The upgrade leaves the picture empty. The plan still counts as installed because a file name
    // is stored.
    QVERIFY(plan->picture.isEmpty());
    QVERIFY(plan->isInstalled());
}

void TestFloorPlanStore::tableStates_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("expected");
    // T2 is held but clashes, so it is red and not selected; touching stays clash; a cancelled
    // reservation holds nothing; the terrace's table is never free for a restaurant booking.
    QTest::newRow("7:00 PM for 2 hours") << at(19, 0) << 120 << "SRRGGR";
    // 9:30 to 10:30 PM: T2 ends exactly at 9:30 PM and is still R, while T3 is now free.
    QTest::newRow("9:30 PM touches T2's end") << at(21, 30) << 60 << "SRGGGR";
    // 10:00 PM to 1:00 AM reaches T5's 12:30 AM booking, so T5 turns R while T2 is selected again.
    QTest::newRow("10:00 PM past midnight") << at(22, 0) << 180 << "SSGGRR";
    // 11:00 PM to midnight ends before 12:30 AM, so T5 stays free.
    QTest::newRow("11:00 PM ending before T5") << at(23, 0) << 60 << "SSGGGR";
}

void TestFloorPlanStore::tableStates()
{
    QFETCH(QDateTime, start);
    QFETCH(int, minutes);
    QFETCH(QString, expected);
    const auto stay = Availability::proposedStay(start.date(), start.time(), minutes);
    // Asks for venue 1 with the open reservation's tables counted as selected. The terrace's T6 is
    // listed too.
    const auto entries = FloorPlan::tableEntries(ts->db(), open, 1, stay);
    QCOMPARE(states(entries), expected);
    QCOMPARE(entries.first().name, QStringLiteral("T1"));
    // Tables come in creation order: T1 first, the terrace's T6 last.
    QCOMPARE(entries.last().tableId, tables.last());
}

void TestFloorPlanStore::statementsDoNotGrowWithTables()
{
    Database& db = ts->db();
    const auto stay = Availability::proposedStay(Day, QTime(19, 0), 120);
    // Resets the counter, then returns the statements run and the entries returned for one call.
    const auto count = [&] {
        db.resetStatementCount();
        const auto entries = FloorPlan::tableEntries(db, open, 1, stay);
        return std::make_pair(db.statementCount(), entries.size());
    };
    PlanFixture::addOutline(db, tables[0], 0, 0, 100, 100);
    const auto few = count();
    // Forty more tables, each with its own rectangle, go into venue 1.
    for (int i = 0; i < 40; ++i)
        PlanFixture::addOutline(db, Fixture::addTable(db, QStringLiteral("X%1").arg(i), 2, 1), i, i,
                                i + 10, i + 10);
    const auto many = count();
    QCOMPARE(many.second, few.second + 40);
    // The number of statements stays the same after forty tables are added, and it is exactly 2.
    QCOMPARE(many.first, few.first);
    QCOMPARE(few.first, 2);
}

void TestFloorPlanStore::pointPicksFirstAvailableOutline()
{
    using FloorPlan::Rect;
    using FloorPlan::TableEntry;
    const Rect a{100, 100, 200, 200};
    const Rect b{150, 150, 300, 300};
    const Rect upsideDown{200, 100, 100, 200};
    struct Case {
        const char* name = nullptr;
        QVector<TableEntry> entries;
        QPoint point;
        int expected = -1;
    };
    // The third value is whether the table is available and the fourth whether it is selected, as
    // the cases below use them.
    const TableEntry freeA{1, QStringLiteral("A"), true, false, {a}};
    const TableEntry freeB{2, QStringLiteral("B"), true, false, {b}};
    const TableEntry bookedA{1, QStringLiteral("A"), false, false, {a}};
    // Both corners count as inside. With overlapping rectangles the first entry in the list wins,
    // unless it is unavailable. A rectangle whose edges are reversed matches nothing, a table's
    // second rectangle also counts, and -1 means no entry.
    const Case cases[] = {
        {"top-left corner", {freeA}, {100, 100}, 0},
        {"bottom-right corner", {freeA}, {200, 200}, 0},
        {"just outside", {freeA}, {201, 150}, -1},
        {"overlap: first entry", {freeA, freeB}, {175, 175}, 0},
        {"overlap: booked one skipped", {bookedA, freeB}, {175, 175}, 1},
        {"upside down: never",
         {{1, QStringLiteral("A"), true, false, {upsideDown}}},
         {150, 150},
         -1},
        {"second rectangle of a table",
         {{1, QStringLiteral("A"), true, false, {a, b}}},
         {250, 250},
         0},
        {"no rectangle", {{1, QStringLiteral("A"), true, true, {}}}, {150, 150}, -1},
    };
    for (const Case& c : cases)
        QVERIFY2(FloorPlan::entryAt(c.entries, c.point) == c.expected, c.name);
}

void TestFloorPlanStore::savingIsAllOrNothing()
{
    Database& db = ts->db();
    const QByteArray picture = PlanFixture::sampleBytes();
    QVERIFY(!picture.isEmpty());
    const QVector<FloorPlan::Outline> first = {{tables[0], {10, 20, 30, 40}},
                                               {tables[1], {50, 60, 70, 80}}};
    // The first plan is committed: the picture, the file name and two rectangles.
    FloorPlan::savePlan(db, {QStringLiteral("floor.png"), picture}, first);

    // A rectangle for a table that is gone: nothing of the second plan is kept.
    QVERIFY_THROWS_EXCEPTION(
        DbError, FloorPlan::savePlan(db, {QStringLiteral("other.png"), QByteArray("x")},
                                     {{tables[2], {1, 2, 3, 4}}, {9999, {1, 2, 3, 4}}}));
    const auto plan = FloorPlan::readStoredPlan(db);
    QCOMPARE(plan->fileName, QStringLiteral("floor.png"));
    QCOMPARE(plan->picture, picture);
    const auto outlines = FloorPlan::readOutlines(db);
    QCOMPARE(outlines.size(), first.size());
    for (int i = 0; i < outlines.size(); ++i) {
        QCOMPARE(outlines[i].tableId, first[i].tableId);
        QVERIFY(outlines[i].rect == first[i].rect);
    }
    // Still one settings row, so saving updates that row rather than adding another.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM visuallayoutsettings")).toInt(), 1);
}

void TestFloorPlanStore::scaleUsesTheScreenResolution_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<QPoint>("twips");
    QTest::addColumn<QSize>("pictureOnScreen");
    // At 1440 twips per inch, 96 dpi gives 15 twips per pixel, 120 dpi gives 12 and 144 dpi gives
    // 10. So (3, 7) at 144 dpi is (30, 70) twips.
    QTest::newRow("96 dpi") << 96.0 << QPoint(10, 20) << QPoint(150, 300) << QSize(720, 480);
    QTest::newRow("120 dpi") << 120.0 << QPoint(10, 20) << QPoint(120, 240) << QSize(900, 600);
    QTest::newRow("144 dpi") << 144.0 << QPoint(3, 7) << QPoint(30, 70) << QSize(1080, 720);
}

void TestFloorPlanStore::scaleUsesTheScreenResolution()
{
    QFETCH(double, dpi);
    QFETCH(QPoint, pixels);
    QFETCH(QPoint, twips);
    QFETCH(QSize, pictureOnScreen);
    const FloorPlan::Scale scale(dpi, dpi);
    QCOMPARE(scale.toTwips(pixels), twips);
    QCOMPARE(scale.toPixels(twips), pixels);
    // The picture keeps its size in twips, so outlines stay on their tables at any resolution.
    const QSize picture(720, 480);
    QCOMPARE(FloorPlan::Scale::pictureTwips(picture), QSize(10800, 7200));
    // The 720 x 480 picture is 10800 x 7200 twips, which at 120 dpi is 900 x 600 screen pixels.
    QCOMPARE(scale.picturePixels(picture), pictureOnScreen);
}

QTEST_GUILESS_MAIN(TestFloorPlanStore)
#include "tst_floorplanstore.moc"
