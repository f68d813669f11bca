/*
 * Tests the availability check of one table against one existing reservation on it. Each data row
 * sets that reservation's times, status and venue, plus a proposed stay, and says whether the
 * table is booked. Availability::IsTableAvailable and the set-based bookedTables must give the
 * same answer, while a second table U with nothing on it stays free. Two more tests cover a table
 * with no assignments and a stay far longer than a fixed search window would allow for.
 */
#include "support/TestSupport.h"

#include "availability/core/TableAvailability.h"

#include <QtTest>

// The conflict test against one existing reservation on table T.
class TestConflict : public QObject
{
    Q_OBJECT

private slots:
    void overlap_data();
    void overlap();
    void tableWithoutAssignmentsIsFree();
    void longestStayBoundsTheSearchExactly();
};

namespace
{

const QDate Day(2026, 6, 15);

QDateTime at(int h, int m, int dayOffset = 0)
{
    return QDateTime(Day.addDays(dayOffset), QTime(h, m));
}

} // namespace

void TestConflict::overlap_data()
{
    QTest::addColumn<QDateTime>("existingStart");
    QTest::addColumn<QDateTime>("existingEnd");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("otherVenue");
    QTest::addColumn<bool>("ownReservation");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<bool>("booked");

    // The existing stay runs from 6:00 PM to 8:00 PM; stays that touch it at either end count as
    // booked, while one a quarter hour clear does not.
    const QDateTime six = at(18, 0), eight = at(20, 0);
    QTest::newRow("starts as the other ends")
        << six << eight << 2 << false << false << at(20, 0) << at(22, 0) << true;
    QTest::newRow("a quarter hour later")
        << six << eight << 2 << false << false << at(20, 15) << at(22, 15) << false;
    QTest::newRow("ends as the other starts")
        << six << eight << 2 << false << false << at(16, 0) << at(18, 0) << true;
    QTest::newRow("ends a quarter hour before")
        << six << eight << 2 << false << false << at(15, 45) << at(17, 45) << false;
    QTest::newRow("around it") << six << eight << 2 << false << false << at(17, 0) << at(23, 0)
                               << true;
    QTest::newRow("inside it") << six << eight << 2 << false << false << at(18, 30) << at(19, 30)
                               << true;
    // Statuses 5 and 6 leave the table free; 2, 3, 4, 7 and 8 hold it.
    QTest::newRow("cancelled holds no table")
        << six << eight << 5 << false << false << at(19, 0) << at(21, 0) << false;
    QTest::newRow("departed holds no table")
        << six << eight << 6 << false << false << at(19, 0) << at(21, 0) << false;
    QTest::newRow("being made holds its table")
        << six << eight << 4 << false << false << at(19, 0) << at(21, 0) << true;
    QTest::newRow("arrived holds its table")
        << six << eight << 3 << false << false << at(19, 0) << at(21, 0) << true;
    QTest::newRow("seated holds its table")
        << six << eight << 7 << false << false << at(19, 0) << at(21, 0) << true;
    QTest::newRow("at the bar holds its table")
        << six << eight << 8 << false << false << at(19, 0) << at(21, 0) << true;
    // The proposed reservation is the existing one itself, so its own assignment to T is no clash.
    QTest::newRow("own assignments")
        << six << eight << 2 << false << true << at(19, 0) << at(21, 0) << false;
    // A table stands in one venue; a reservation that names another and holds it, holds it.
    QTest::newRow("another venue's reservation")
        << six << eight << 2 << true << false << at(19, 0) << at(21, 0) << true;
    QTest::newRow("another day") << at(18, 0, 1) << at(20, 0, 1) << 2 << false << false << at(18, 0)
                                 << at(20, 0) << false;
    // The two stays share 12:30 AM to 1:00 AM of the next day.
    QTest::newRow("past midnight against one after midnight")
        << at(0, 30, 1) << at(2, 30, 1) << 2 << false << false << at(23, 0) << at(1, 0, 1) << true;
    QTest::newRow("after midnight against one from the day before")
        << at(23, 0) << at(1, 0, 1) << 2 << false << false << at(0, 30, 1) << at(2, 30, 1) << true;
    // A late departure may leave an end before the start; such a row still counts as the
    // rule says (its end within the stay, its start after the stay's start).
    QTest::newRow("end before start")
        << at(22, 0) << at(0, 15) << 3 << false << false << at(20, 0) << at(21, 0) << true;
    // The existing stay starts at 1:15 AM, a quarter hour after the proposed one ends at 1:00 AM.
    QTest::newRow("past midnight, next day free after it")
        << at(1, 15, 1) << at(3, 0, 1) << 2 << false << false << at(23, 0) << at(1, 0, 1) << false;
}

void TestConflict::overlap()
{
    QFETCH(QDateTime, existingStart);
    QFETCH(QDateTime, existingEnd);
    QFETCH(int, status);
    QFETCH(bool, otherVenue);
    QFETCH(bool, ownReservation);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(bool, booked);

    // Each row builds its own session, so rows share no reservations.
    TestSession ts;
    ts.openDatabase();
    Database& db = ts.db();
    const qint64 terrace = Fixture::addVenue(db, QStringLiteral("Terrace"));
    const qint64 table = Fixture::addTable(db, QStringLiteral("T"), 4, 1);
    const qint64 other = Fixture::addTable(db, QStringLiteral("U"), 4, 1);
    // The reservation is in venue 1 unless the row names the Terrace venue, which has no tables of
    // its own.
    const qint64 existing =
        Fixture::addReservation(db, existingStart, existingEnd, status, otherVenue ? terrace : 1);
    Fixture::assignTable(db, existing, table);
    // A new status 4 reservation in venue 1 asks for the table, unless the row tests the existing
    // reservation against itself.
    const qint64 proposed =
        ownReservation ? existing : Fixture::addReservation(db, start, end, 4, 1);
    const Availability::Stay stay{start, end};

    QString result;
    // The out-string must agree with the boolean: Booked when the table is taken, Available
    // otherwise.
    QCOMPARE(Availability::IsTableAvailable(db, proposed, table, stay, 1, &result), !booked);
    QCOMPARE(result, booked ? Availability::Booked : Availability::Available);
    // The set-based form used by the dialog agrees table by table.
    const QSet<qint64> taken = Availability::bookedTables(db, proposed, stay);
    QCOMPARE(taken.contains(table), booked);
    QVERIFY(!taken.contains(other));
    // U has no assignment, so it is free whatever the row.
    QVERIFY(Availability::IsTableAvailable(db, proposed, other, stay, 1));
}

void TestConflict::tableWithoutAssignmentsIsFree()
{
    TestSession ts;
    ts.openDatabase();
    const qint64 table = Fixture::addTable(ts.db(), QStringLiteral("T"), 4, 1);
    // A reservation over the same hours exists but holds no table, so T stays free.
    Fixture::addReservation(ts.db(), at(18, 0), at(20, 0), 2);
    QString result;
    QVERIFY(Availability::IsTableAvailable(ts.db(), -1, table, {at(18, 0), at(20, 0)}, 1, &result));
    QCOMPARE(result, Availability::Available);
}

// A stay far longer than any other still conflicts: the search window grows with the book's
// longest stay instead of assuming one.
void TestConflict::longestStayBoundsTheSearchExactly()
{
    TestSession ts;
    ts.openDatabase();
    const qint64 table = Fixture::addTable(ts.db(), QStringLiteral("T"), 4, 1);
    // Starts at noon seven days before Day and ends at 11:00 PM on Day.
    const qint64 week = Fixture::addReservation(ts.db(), at(12, 0, -7), at(23, 0), 2);
    Fixture::assignTable(ts.db(), week, table);
    QVERIFY(!Availability::IsTableAvailable(ts.db(), -1, table, {at(19, 0), at(21, 0)}, 1));
    QVERIFY(Availability::bookedTables(ts.db(), -1, {at(19, 0), at(21, 0)}).contains(table));
    // 11:15 PM is a quarter hour after the long stay ends, so the search is exact at the far end
    // too.
    QVERIFY(Availability::IsTableAvailable(ts.db(), -1, table, {at(23, 15), at(23, 45)}, 1));
}

QTEST_GUILESS_MAIN(TestConflict)
#include "tst_conflict.moc"
