/*
 * Builds a random but seeded day of tables, combinations, a dinner-only block, a table of another
 * venue and sixty reservations. It then checks that DayChoices::seatable returns exactly the
 * starts at which TableChoice::ranked, asked for an automatic booking, finds a best choice. The
 * comparison runs for lunch and dinner over a range of party sizes, with and without a cap on
 * covers per slot. It runs once more for a whole-day request that joins both meals for four
 * covers, and counters make sure both seatable and refused starts occurred.
 */
#include "support/TestSupport.h"

#include "availability/core/DayChoices.h"
#include "availability/core/TableChoice.h"
#include "base/core/MealPeriods.h"
#include "data/core/Values.h"

#include <QRandomGenerator>
#include <QtTest>

// A whole day's seatable starts at once must say what the table choice says at each start.
class TestDayChoices : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void agreesWithTheChoiceAtEachStart_data();
    void agreesWithTheChoiceAtEachStart();

private:
    std::unique_ptr<TestSession> ts;
};

namespace
{

const QDate Day(2026, 6, 15);

// A busy evening: tables of every size, some joined, some in a block for dinner only, a table
// of another venue, and stays of every kind over the day, some cancelled or departed, one
// crossing midnight.
void fillDay(Database& db, quint32 seed)
{
    // Seeding makes each data row build the same day on every run.
    QRandomGenerator random(seed);
    Fixture::setPeriods(db, QTime(11, 0), QTime(16, 0));
    QVector<qint64> tables;
    // T1 to T10 in venue 1, with covers 2, 4, 6, 8, 2, 4 and so on, from 2 + 2 * (i % 4).
    for (int i = 0; i < 10; ++i)
        tables << Fixture::addTable(db, QStringLiteral("T%1").arg(i + 1), 2 + 2 * (i % 4), 1);
    const qint64 block = db.insert(QStringLiteral("TableBlock"),
                                   {{QStringLiteral("Name"), QStringLiteral("Terrace")},
                                    {QStringLiteral("AvailDinner"), 1},
                                    {QStringLiteral("AllDates"), 1}});
    // D1 and D2, six covers each, inserted straight into the table and linked to the dinner-only
    // block.
    for (int i = 0; i < 2; ++i) {
        const qint64 id = db.insert(QStringLiteral("table"),
                                    {{QStringLiteral("Name"), QStringLiteral("D%1").arg(i + 1)},
                                     {QStringLiteral("TotalCovers"), 6},
                                     {QStringLiteral("VenueID"), 1}});
        db.execute(QStringLiteral("INSERT INTO Table_TableBlock (TableID, TableBlockID) VALUES "
                                  "(?, ?)"),
                   {id, block});
        tables << id;
    }
    const qint64 other = Fixture::addVenue(db, QStringLiteral("Bar"));
    tables << Fixture::addTable(db, QStringLiteral("B1"), 8, other);
    // Indexes into tables: T1 + T2, T3 + T4 + T5 and D1 + D2, each combination seating 5 to 12
    // covers.
    const QList<QList<int>> joined = {{0, 1}, {2, 3, 4}, {10, 11}};
    for (const QList<int>& members : joined) {
        const qint64 id =
            db.insert(QStringLiteral("TableCombination"),
                      {{QStringLiteral("Name"), QStringLiteral("J%1").arg(members.first())},
                       {QStringLiteral("VenueID"), 1},
                       {QStringLiteral("MinCovers"), 5},
                       {QStringLiteral("MaxCovers"), 12}});
        for (const int m : members)
            db.execute(QStringLiteral("INSERT INTO TableCombinationTable (CombinationID, "
                                      "TableID) VALUES (?, ?)"),
                       {id, tables.at(m)});
    }
    // Status 2 is drawn three times in eight; 5 and 6, which hold no table, appear once each.
    const int statuses[] = {1, 2, 2, 2, 3, 5, 6, 7};
    for (int i = 0; i < 60; ++i) {
        // Starts fall on a quarter hour between 10:00 AM and 11:45 PM, because bounded's upper
        // limit is exclusive, so late starts cross midnight once the stay is added.
        const QDateTime start = MealPeriods::wallClock(
            Day, QTime(int(random.bounded(10, 24)), int(random.bounded(4)) * 15));
        // Lengths of 4 to 12 quarter hours, that is 60 to 180 minutes.
        const QDateTime end = start.addSecs(qint64(random.bounded(4, 13)) * 15 * 60);
        const qint64 id = Fixture::addReservation(db, start, end, statuses[random.bounded(8)], 1, 1,
                                                  int(random.bounded(1, 9)));
        const qint64 table = tables.at(int(random.bounded(tables.size())));
        // The drawn table is assigned only when no reservation on it, other than a status 5 or 6
        // one, overlaps or touches the stay. This is the inclusive test the guard applies, so
        // filling the day never trips it.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM ReservationTable rt JOIN Reservation "
                                     "r ON r.ID = rt.ReservationID WHERE rt.TableID = ? AND "
                                     "r.ReservationStatusID NOT IN (5, 6) AND "
                                     "r.ReservationDate <= ? AND r.ReservationToDate >= ?"),
                      {table, toDbDateTime(end), toDbDateTime(start)})
                .toInt() == 0)
            Fixture::assignTable(db, id, table);
    }
}

} // namespace

void TestDayChoices::init()
{
    ts = std::make_unique<TestSession>();
    ts->openDatabase();
}

void TestDayChoices::cleanup()
{
    ts.reset();
}

void TestDayChoices::agreesWithTheChoiceAtEachStart_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("slotLimit");
    QTest::newRow("evening 1") << 1u << 0;
    QTest::newRow("evening 2") << 2u << 0;
    // Nonzero limits cap the covers starting per Lunch and Dinner slot; the first two rows store 0
    // in both columns.
    QTest::newRow("evening 3, covers per slot") << 3u << 8;
    QTest::newRow("evening 4, covers per slot") << 4u << 5;
}

void TestDayChoices::agreesWithTheChoiceAtEachStart()
{
    QFETCH(quint32, seed);
    QFETCH(int, slotLimit);
    Database& db = ts->db();
    fillDay(db, seed);
    db.execute(
        QStringLiteral("UPDATE SeatingSettings SET SlotCoversLunch = ?, SlotCoversDinner = ?"),
        {slotLimit, slotLimit});
    int seatable = 0;
    int refused = 0;
    // The whole day at once, lunch and dinner each with its own length of stay.
    DayChoices::DayRequest whole;
    whole.venueId = 1;
    whole.date = Day;
    whole.covers = 4;
    QVector<QTime> wholeExpected;
    for (const QString& period : {MealPeriods::Lunch, MealPeriods::Dinner}) {
        // 9 covers need a combination; 13 exceed every combination's maximum of 12 and every table
        // in venue 1.
        for (const int covers : {1, 2, 4, 6, 8, 9, 13}) {
            DayChoices::Request day;
            day.venueId = 1;
            day.date = Day;
            day.period = period;
            day.starts = MealPeriods::slotsFor(period, QTime(11, 0), QTime(16, 0));
            day.covers = covers;
            // Lunch stays last 90 minutes and dinner stays 120, given to both answers alike.
            day.stayMinutes = period == MealPeriods::Lunch ? 90 : 120;
            const QVector<QTime> found = DayChoices::seatable(db, day);
            QVector<QTime> expected;
            for (const QTime& start : day.starts) {
                TableChoice::Request one;
                one.venueId = 1;
                one.date = Day;
                one.period = period;
                one.stay = Availability::proposedStay(Day, start, day.stayMinutes);
                one.covers = covers;
                // Automatic, since the slot cap refuses only automatic bookings and the reference
                // answer must feel it.
                one.automatic = true;
                if (TableChoice::ranked(db, one).best())
                    expected << start;
            }
            QCOMPARE(found, expected);
            // Only the four-cover runs feed the whole-day request, lunch first and then dinner, so
            // wholeExpected lists starts in that order.
            if (covers == whole.covers) {
                whole.meals.push_back({period, day.starts, day.stayMinutes});
                wholeExpected += expected;
            }
            seatable += int(expected.size());
            refused += int(day.starts.size() - expected.size());
        }
    }
    QCOMPARE(DayChoices::seatable(db, whole), wholeExpected);
    // Both answers occur, so the comparison says something.
    QVERIFY(seatable > 0);
    QVERIFY(refused > 0);
}

QTEST_GUILESS_MAIN(TestDayChoices)
#include "tst_daychoices.moc"
