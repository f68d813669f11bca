/*
 * Checks DayView::load, which lists one day's reservations for a meal period and venue, together
 * with its table list and instruction text helpers. init builds a fresh session for each test with
 * period boundaries at 11:00 and 15:00, two venues and three tables. It adds a breakfast on three
 * tables, an 11:00 Terrace stay, a Terrace dinner for customer 1, a cancelled Restaurant dinner
 * and one reservation on the next day. Tests read rows through the load helper, which stops the
 * run when no listing comes back, then compare name cells, counts and other cells.
 */
#include "support/TestSupport.h"

#include "base/core/MealPeriods.h"
#include "reservations/core/DayView.h"

#include <QTest>

namespace
{

const QDate Day(2026, 6, 15);

// Times here are plain QDateTime values, and the date defaults to the test day.
QDateTime at(int h, int m, const QDate& d = Day)
{
    return QDateTime(d, QTime(h, m));
}

// Names of the listed rows, in order.
QStringList names(const DayView::Listing& listing)
{
    QStringList n;
    for (const DayView::Row& r : listing.rows)
        n << r.cells.at(1);
    return n;
}

} // namespace

class TestDayView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listsByFilter_data();
    void listsByFilter();
    void rowCellsAndRowData();
    void occasionOnlyForNamedGuestsAndRealOccasions();
    void rowsWithoutStatusAreCountedButNotListed();
    void noSettingsRowGivesNothing();
    void statementsDoNotGrowWithRows();
    void reservedTableListInAssignmentOrder();
    void instructionLine();

private:
    DayView::Listing load(const QString& period, qint64 venue, bool cancelled,
                          bool occasion = false);

    std::unique_ptr<TestSession> m_ts;
    qint64 m_terrace = 0;
    qint64 m_john = 0;
    qint64 m_breakfast = 0;
    qint64 m_cancelled = 0;
    // Ids kept from init for the tests that check rows by id or change them.
    qint64 m_boundary = 0;
};

void TestDayView::init()
{
    m_ts = std::make_unique<TestSession>();
    m_ts->openDatabase();
    Database& db = m_ts->db();
    // With these boundaries an 11:00 start belongs to both breakfast and lunch, as the filter rows
    // show.
    Fixture::setPeriods(db, QTime(11, 0), QTime(15, 0));
    m_terrace = Fixture::addVenue(db, QStringLiteral("Terrace"));
    m_john = Fixture::addCustomer(db, QStringLiteral("John"), QStringLiteral("Smith"));
    // A customer with no first or last name; its business name, set below, stands as the guest
    // name.
    const qint64 acme = Fixture::addCustomer(db, QString(), QString());
    db.execute(QStringLiteral("UPDATE Customer SET BusinessName = ?, Preferences = ? WHERE ID = ?"),
               {QStringLiteral("Acme Ltd"), QStringLiteral("Window seat"), acme});
    const qint64 t1 = Fixture::addTable(db, QStringLiteral("T1"), 4, 1);
    const qint64 t2 = Fixture::addTable(db, QStringLiteral("T2"), 4, 1);
    const qint64 t3 = Fixture::addTable(db, QStringLiteral("T3"), 4, m_terrace);

    // Restaurant (venue 1) breakfast on three tables.
    m_breakfast = Fixture::addReservation(db, at(8, 0), at(9, 30), 2, 1, m_john, 3);
    // Tables are assigned T2, T1, T3, so the table cell can show assignment order rather than name
    // order.
    Fixture::assignTable(db, m_breakfast, t2);
    Fixture::assignTable(db, m_breakfast, t1);
    Fixture::assignTable(db, m_breakfast, t3);
    // Terrace, exactly at the end of breakfast.
    m_boundary = Fixture::addReservation(db, at(11, 0), at(12, 0), 3, m_terrace, acme, 5);
    // Terrace dinner still being made: the placeholder customer.
    Fixture::addReservation(db, at(19, 0), at(21, 0), 4, m_terrace, 1, 2);
    // Restaurant dinner, cancelled, on one table.
    m_cancelled = Fixture::addReservation(db, at(20, 0), at(22, 0), 5, 1, m_john, 2);
    Fixture::assignTable(db, m_cancelled, t1);
    // Another day.
    Fixture::addReservation(db, at(19, 0, Day.addDays(1)), at(21, 0, Day.addDays(1)), 2, 1, m_john);
}

void TestDayView::cleanup()
{
    // Drops the session so the next init starts from a fresh book.
    m_ts.reset();
}

DayView::Listing TestDayView::load(const QString& period, qint64 venue, bool cancelled,
                                   bool occasion)
{
    DayView::Filter f;
    f.date = Day;
    f.period = period;
    f.venueId = venue;
    f.showCancelled = cancelled;
    f.showOccasion = occasion;
    // No listing at all is expected only when the settings row is gone, so it stops the run here.
    const auto listing = DayView::load(m_ts->db(), f, QLocale::c());
    if (!listing)
        qFatal("no listing");
    return *listing;
}

void TestDayView::listsByFilter_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<int>("venue"); // 0 all, 1 restaurant, 2 terrace
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("tables");

    const QString john = QStringLiteral("Mr John Smith");
    // With all venues each name gets its venue prefix; the cancelled dinner appears only when
    // cancelled rows are asked for.
    QTest::newRow("all day, all venues")
        << MealPeriods::AllDay << 0 << false
        << QStringList{QStringLiteral("Restaurant - ") + john, QStringLiteral("Terrace - Acme Ltd"),
                       QStringLiteral("Terrace - No Reservation")}
        << 3;
    // Tables counts assignments, not distinct tables: breakfast's three plus the cancelled
    // dinner's T1 make 4.
    QTest::newRow("all day with cancelled")
        << MealPeriods::AllDay << 0 << true
        << QStringList{QStringLiteral("Restaurant - ") + john, QStringLiteral("Terrace - Acme Ltd"),
                       QStringLiteral("Terrace - No Reservation"),
                       QStringLiteral("Restaurant - ") + john}
        << 4;
    QTest::newRow("breakfast includes its end")
        << MealPeriods::Breakfast << 0 << false
        << QStringList{QStringLiteral("Restaurant - ") + john, QStringLiteral("Terrace - Acme Ltd")}
        << 3;
    // Only the 11:00 Terrace stay, which has no table, so the table count is 0.
    QTest::newRow("lunch includes its start")
        << MealPeriods::Lunch << 0 << false << QStringList{QStringLiteral("Terrace - Acme Ltd")}
        << 0;
    QTest::newRow("one venue has no prefix")
        << MealPeriods::AllDay << 1 << false << QStringList{john} << 3;
    QTest::newRow("one venue with cancelled")
        << MealPeriods::AllDay << 1 << true << QStringList{john, john} << 4;
    QTest::newRow("terrace dinner")
        << MealPeriods::Dinner << 2 << false << QStringList{QStringLiteral("No Reservation")} << 0;
    // The only Restaurant dinner is cancelled, so nothing is listed or counted.
    QTest::newRow("restaurant dinner without cancelled")
        << MealPeriods::Dinner << 1 << false << QStringList{} << 0;
}

void TestDayView::listsByFilter()
{
    QFETCH(QString, period);
    QFETCH(int, venue);
    QFETCH(bool, cancelled);
    QFETCH(QStringList, expected);
    QFETCH(int, tables);

    // 0 becomes -1, the all-venues filter; 1 is the Restaurant and 2 the Terrace made in init.
    const qint64 venueId = venue == 0 ? -1 : (venue == 1 ? 1 : m_terrace);
    const DayView::Listing listing = load(period, venueId, cancelled);
    QCOMPARE(names(listing), expected);
    QCOMPARE(listing.count, expected.size());
    QCOMPARE(listing.tablesAllocated, tables);
}

void TestDayView::rowCellsAndRowData()
{
    const DayView::Listing listing = load(MealPeriods::AllDay, -1, true);
    QCOMPARE(listing.rows.size(), 4);

    const DayView::Row& first = listing.rows.at(0);
    QCOMPARE(first.id, m_breakfast);
    QCOMPARE(first.cells.size(), DayView::Columns);
    // Start and end are shown in 12-hour form on two lines joined by CRLF.
    QCOMPARE(first.cells.at(0), QStringLiteral("08:00 AM\r\n09:30 AM"));
    QCOMPARE(first.cells.at(2), QStringLiteral("3"));
    QCOMPARE(first.cells.at(3), QStringLiteral("T2, T1, T3"));
    QCOMPARE(first.cells.at(4), QStringLiteral("Booked"));
    // John has no preferences, so the last cell is empty; Acme's shows its window seat.
    QCOMPARE(first.cells.at(5), QString());

    const DayView::Row& business = listing.rows.at(1);
    QCOMPARE(business.id, m_boundary);
    QCOMPARE(business.cells.at(0), QStringLiteral("11:00 AM\r\n12:00 PM"));
    QCOMPARE(business.cells.at(3), QString());
    QCOMPARE(business.cells.at(4), QStringLiteral("Arrived"));
    QCOMPARE(business.cells.at(5), QStringLiteral("Window seat"));

    // Stored as "Canceled", shown as "Cancelled".
    const DayView::Row& cancelled = listing.rows.at(3);
    QCOMPARE(cancelled.id, m_cancelled);
    QCOMPARE(cancelled.cells.at(4), QStringLiteral("Cancelled"));
    QCOMPARE(cancelled.cells.at(3), QStringLiteral("T1"));
}

void TestDayView::occasionOnlyForNamedGuestsAndRealOccasions()
{
    Database& db = m_ts->db();
    // A 13:00 Restaurant reservation falls in lunch; the name of occasion 2 is read from the table
    // rather than written here.
    const qint64 named = Fixture::addReservation(db, at(13, 0), at(14, 0), 2, 1, m_john);
    db.execute(QStringLiteral("UPDATE Reservation SET SpecialOccassionID = 2 WHERE ID = ?"),
               {named});
    // Occasion 1 means none; the business guest's occasion is never shown.
    db.execute(QStringLiteral("UPDATE Reservation SET SpecialOccassionID = 3 WHERE ID = ?"),
               {m_boundary});
    const QString birthday =
        db.scalar(QStringLiteral("SELECT Name FROM specialoccassion WHERE ID = 2")).toString();

    // The occasion follows the name on a second line in brackets, with or without the venue
    // prefix.
    QCOMPARE(names(load(MealPeriods::Lunch, 1, false, true)),
             QStringList{QStringLiteral("Mr John Smith\r\n(") + birthday + QLatin1Char(')')});
    QCOMPARE(names(load(MealPeriods::Lunch, -1, false, true)),
             (QStringList{QStringLiteral("Terrace - Acme Ltd"),
                          QStringLiteral("Restaurant - Mr John Smith\r\n(") + birthday +
                              QLatin1Char(')')}));
    // The breakfast reservation has no occasion set, and without showOccasion the lunch occasion
    // is left off too.
    QCOMPARE(names(load(MealPeriods::Breakfast, 1, false, true)),
             QStringList{QStringLiteral("Mr John Smith")});
    QCOMPARE(names(load(MealPeriods::Lunch, 1, false, false)),
             QStringList{QStringLiteral("Mr John Smith")});
}

void TestDayView::rowsWithoutStatusAreCountedButNotListed()
{
    // Status 99 still counts but is not listed: 2 counted, 1 listed.
    Fixture::addReservation(m_ts->db(), at(21, 0), at(22, 0), 99, m_terrace, m_john);
    const DayView::Listing listing = load(MealPeriods::Dinner, m_terrace, false);
    QCOMPARE(listing.count, 2);
    QCOMPARE(names(listing), QStringList{QStringLiteral("No Reservation")});
}

void TestDayView::noSettingsRowGivesNothing()
{
    m_ts->db().execute(QStringLiteral("DELETE FROM settings"));
    DayView::Filter f;
    f.date = Day;
    f.period = MealPeriods::AllDay;
    // Without the settings row, load returns no listing at all rather than an empty one.
    QVERIFY(!DayView::load(m_ts->db(), f).has_value());
}

void TestDayView::statementsDoNotGrowWithRows()
{
    Database& db = m_ts->db();
    db.resetStatementCount();
    load(MealPeriods::AllDay, -1, true, true);
    // Statements for the four rows from init, with cancelled rows and occasions shown.
    const int few = db.statementCount();

    db.transaction([&] {
        for (int i = 0; i < 60; ++i) {
            // Sixty Terrace reservations starting 12:00 to 12:59, each on its own new table, bring
            // the listing to 64 rows.
            const qint64 table =
                Fixture::addTable(db, QStringLiteral("T%1").arg(10 + i), 2, m_terrace);
            const qint64 id =
                Fixture::addReservation(db, at(12, i % 60), at(13, 0), 2, m_terrace, m_john);
            Fixture::assignTable(db, id, table);
        }
    });
    db.resetStatementCount();
    const DayView::Listing listing = load(MealPeriods::AllDay, -1, true, true);
    QCOMPARE(listing.rows.size(), 64);
    // 64 rows take as many statements as 4.
    QCOMPARE(db.statementCount(), few);
    // The settings, the counts, the rows and the double bookings among them.
    QVERIFY(db.statementCount() <= 4);
}

void TestDayView::reservedTableListInAssignmentOrder()
{
    QCOMPARE(DayView::reservedTableList(m_ts->db(), m_breakfast), QStringLiteral("T2, T1, T3"));
    // A reservation without tables gives an empty string.
    QCOMPARE(DayView::reservedTableList(m_ts->db(), m_boundary), QString());
}

void TestDayView::instructionLine()
{
    // The date is written dd-MMM-yyyy in the C locale.
    QCOMPARE(DayView::instructions(MealPeriods::Lunch, QDate(2026, 6, 5), QLocale::c()),
             QStringLiteral("Instructions - you are currently viewing Lunch reservations for "
                            "05-Jun-2026. To view reservations on another date, click Date. You "
                            "can view the details of a reservation by clicking the title and then "
                            "clicking View/Edit Reservation."));
}

QTEST_GUILESS_MAIN(TestDayView)
#include "tst_dayview.moc"
