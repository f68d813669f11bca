/*
 * Checks the figures of the reports screen. It first tests the pure helpers for month length,
 * month abbreviation and the capacity percentage, then tests ReportStatistics::compute against one
 * database that all tests share. initTestCase opens that database once, and init deletes
 * reservations, tables, added customers and added referrals before each test. Each test therefore
 * starts from an empty book and adds its own rows through Fixture. Results are read back as text
 * through the figures and week helpers, and the C locale keeps the expected strings fixed. The
 * last two tests check that compute runs a fixed number of statements and that an older book file
 * gets its totals index when opened.
 */
#include "support/TestSupport.h"

#include "base/core/MealPeriods.h"
#include "reports/core/ReportStatistics.h"

#include <QTest>

using ReportStatistics::Figures;

namespace
{

// Builds a time through MealPeriods::wallClock, as the program does, so stored starts match what
// compute reads; minutes default to zero.
QDateTime at(const QDate& date, int h, int m = 0)
{
    return MealPeriods::wallClock(date, QTime(h, m));
}

// Copies the seven week entries, Monday first, into a list so a whole week is compared in one
// QCOMPARE.
QStringList week(const Figures& f)
{
    return QStringList(f.guestsThisWeek.begin(), f.guestsThisWeek.end());
}

// Every figure but the week, in the order of the screen.
QStringList figures(const Figures& f)
{
    return {f.capacity,
            f.totalToday,
            f.mostReservationsOn,
            f.leastReservationsOn,
            f.mostPopularMonth,
            f.leastPopularMonth,
            f.mostGuestsOn,
            f.leastGuestsOn,
            f.mostRecurringCustomer,
            f.reservationsThisMonth,
            f.reservationsThisMonthLastYear,
            f.totalReservations};
}

} // namespace

class TestReportStatistics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void daysInMonth_data();
    void daysInMonth();
    void monthAbbreviation_data();
    void monthAbbreviation();
    void capacityText_data();
    void capacityText();
    void capacityNow_data();
    void capacityNow();
    void emptyBook();
    void cancelledRules();
    void guestsThisWeek_data();
    void guestsThisWeek();
    void lastYearOn29February();
    void placeholderNeverRecurs();
    void oddStoredStarts_data();
    void oddStoredStarts();
    void statementsDoNotGrowWithTheBook();
    void olderBookGetsTheTotalsIndex();

private:
    Figures compute(const QDateTime& now) const;
    void fillWeekBook();

    // Created once in initTestCase and kept for every test; init only empties it.
    std::unique_ptr<TestSession> m_ts;
};

void TestReportStatistics::initTestCase()
{
    m_ts = std::make_unique<TestSession>();
    m_ts->openDatabase();
}

// One book for every test, emptied of what the tests add: building a book per test would
// take most of the time.
void TestReportStatistics::init()
{
    // Link rows are deleted before the rows they point to. Customer 1 and referrals 1 to 6 stay,
    // so every test starts with the same customers and referrals, and the transaction makes the
    // cleanup one unit.
    const Database& db = m_ts->db();
    db.transaction([&db] {
        for (const char* sql :
             {"DELETE FROM ReservationTable", "DELETE FROM Reservation",
              "DELETE FROM Table_TableBlock", "DELETE FROM [table]",
              "DELETE FROM Customer WHERE ID <> 1", "DELETE FROM Referral WHERE ID > 6"})
            db.execute(QString::fromLatin1(sql));
    });
}

Figures TestReportStatistics::compute(const QDateTime& now) const
{
    // Every figure is formatted in the C locale, which gives fixed texts such as "33.3%" and
    // "01-Mar-2026".
    return ReportStatistics::compute(m_ts->db(), now, QLocale::c());
}

void TestReportStatistics::daysInMonth_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("days");
    // 2024 is a leap year, so its February has 29 days; February 2026 has 28.
    QTest::newRow("leap February") << QDate(2024, 2, 10) << 29;
    QTest::newRow("February") << QDate(2026, 2, 28) << 28;
    QTest::newRow("January 31") << QDate(2026, 1, 31) << 31;
    QTest::newRow("April") << QDate(2026, 4, 1) << 30;
    QTest::newRow("December") << QDate(2026, 12, 31) << 31;
}

void TestReportStatistics::daysInMonth()
{
    QFETCH(QDate, date);
    QFETCH(int, days);
    QCOMPARE(ReportStatistics::DaysInMonth(date), days);
}

void TestReportStatistics::monthAbbreviation_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("text");
    // Months outside 1 to 12 give an empty string rather than a name.
    QTest::newRow("0") << 0 << QString();
    QTest::newRow("1") << 1 << QStringLiteral("Jan");
    QTest::newRow("5") << 5 << QStringLiteral("May");
    QTest::newRow("9") << 9 << QStringLiteral("Sep");
    QTest::newRow("12") << 12 << QStringLiteral("Dec");
    QTest::newRow("13") << 13 << QString();
}

void TestReportStatistics::monthAbbreviation()
{
    QFETCH(int, month);
    QFETCH(QString, text);
    QCOMPARE(ReportStatistics::MonthAbbreviation(month), text);
}

void TestReportStatistics::capacityText_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("tables");
    QTest::addColumn<QString>("text");
    // The share is held / tables as a percent with at most one decimal and no trailing zero: 1 of
    // 3 is 33.3%, 1 of 2 is 50%, 1 of 40 is 2.5%.
    QTest::newRow("half") << 1 << 2 << QStringLiteral("50%");
    QTest::newRow("third") << 1 << 3 << QStringLiteral("33.3%");
    QTest::newRow("two thirds") << 2 << 3 << QStringLiteral("66.7%");
    QTest::newRow("all") << 7 << 7 << QStringLiteral("100%");
    QTest::newRow("one of 40") << 1 << 40 << QStringLiteral("2.5%");
    // A zero count of held tables and a zero count of tables both read n/a rather than 0%.
    QTest::newRow("none held") << 0 << 5 << QStringLiteral("n/a");
    QTest::newRow("no tables") << 2 << 0 << QStringLiteral("n/a");
}

void TestReportStatistics::capacityText()
{
    QFETCH(int, held);
    QFETCH(int, tables);
    QFETCH(QString, text);
    QCOMPARE(ReportStatistics::capacityText(held, tables, QLocale::c()), text);
}

void TestReportStatistics::capacityNow_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("capacity");

    // capacityNow adds three tables for each row, so one held table is 1/3 = 33.3% and two are
    // 66.7%.
    const QDate day(2026, 6, 17);
    const QStringList t1{QStringLiteral("T1")};
    QTest::newRow("inside the stay")
        << at(day, 19) << at(day, 21) << 2 << t1 << at(day, 20) << QStringLiteral("33.3%");
    QTest::newRow("two tables seated") << at(day, 19) << at(day, 21) << 7
                                       << QStringList{QStringLiteral("T1"), QStringLiteral("T2")}
                                       << at(day, 20) << QStringLiteral("66.7%");
    // T1 assigned twice still counts as one table: 33.3%, not 66.7%.
    QTest::newRow("a table listed twice") << at(day, 19) << at(day, 21) << 8
                                          << QStringList{QStringLiteral("T1"), QStringLiteral("T1")}
                                          << at(day, 20) << QStringLiteral("33.3%");
    // Both ends of the stay count: 19:00 and 21:00 hold the table, while 18:59 and 21:01 do not.
    QTest::newRow("at the start") << at(day, 19) << at(day, 21) << 3 << t1 << at(day, 19)
                                  << QStringLiteral("33.3%");
    QTest::newRow("at the end") << at(day, 19) << at(day, 21) << 2 << t1 << at(day, 21)
                                << QStringLiteral("33.3%");
    QTest::newRow("before") << at(day, 19) << at(day, 21) << 2 << t1 << at(day, 18, 59)
                            << QStringLiteral("n/a");
    QTest::newRow("after") << at(day, 19) << at(day, 21) << 2 << t1 << at(day, 21, 1)
                           << QStringLiteral("n/a");
    // Status 6 and status 5 hold no table even while now lies inside their times; statuses 2, 3, 7
    // and 8 do in these rows.
    QTest::newRow("departed") << at(day, 19) << at(day, 21) << 6 << t1 << at(day, 20)
                              << QStringLiteral("n/a");
    QTest::newRow("cancelled") << at(day, 19) << at(day, 21) << 5 << t1 << at(day, 20)
                               << QStringLiteral("n/a");
    QTest::newRow("no table held")
        << at(day, 19) << at(day, 21) << 2 << QStringList() << at(day, 20) << QStringLiteral("n/a");
    // A stay from 23:00 to 01:00 still holds its table at 00:30 the next day, and a stay of
    // several days holds it in between.
    QTest::newRow("across midnight") << at(day, 23) << at(day.addDays(1), 1) << 2 << t1
                                     << at(day.addDays(1), 0, 30) << QStringLiteral("33.3%");
    QTest::newRow("a long stay") << at(day.addDays(-3), 12) << at(day.addDays(1), 12) << 2 << t1
                                 << at(day, 20) << QStringLiteral("33.3%");
}

void TestReportStatistics::capacityNow()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(int, status);
    QFETCH(QStringList, tables);
    QFETCH(QDateTime, now);
    QFETCH(QString, capacity);
    Database& db = m_ts->db();
    QHash<QString, qint64> ids;
    // The three tables make the denominator; T3 then goes to a January stay, so a table can be
    // assigned without being held now.
    for (const QString& name : {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3")})
        ids.insert(name, Fixture::addTable(db, name, 4, 1));
    const qint64 id = Fixture::addReservation(db, start, end, status);
    for (const QString& name : tables)
        Fixture::assignTable(db, id, ids.value(name));
    // A short stay elsewhere in the book that never holds "now".
    const qint64 other =
        Fixture::addReservation(db, at(QDate(2026, 1, 5), 12), at(QDate(2026, 1, 5), 13), 2);
    Fixture::assignTable(db, other, ids.value(QStringLiteral("T3")));
    QCOMPARE(compute(now).capacity, capacity);
}

void TestReportStatistics::emptyBook()
{
    // With no rows, capacity and every best or worst day, month and customer read n/a, and every
    // count reads 0.
    const Figures f = compute(at(QDate(2026, 6, 17), 19));
    const QString na = QStringLiteral("n/a");
    const QString zero = QStringLiteral("0");
    QCOMPARE(figures(f), (QStringList{na, zero, na, na, na, na, na, na, na, zero, zero, zero}));
    // Today is Wednesday, so Monday to Wednesday show 0 guests and the days still to come show a
    // dash.
    QCOMPARE(week(f), (QStringList{zero, zero, zero, QStringLiteral("-"), QStringLiteral("-"),
                                   QStringLiteral("-"), QStringLiteral("-")}));
}

// Today is Wednesday 17 June 2026. Cancelled reservations decide the busiest day, the quietest
// day by guests, the quietest month and the most recurring customer, and are left out of every
// count.
void TestReportStatistics::fillWeekBook()
{
    Database& db = m_ts->db();
    const qint64 ann = Fixture::addCustomer(db, QStringLiteral("Ann"), QStringLiteral("Lee"));
    const qint64 bob = Fixture::addCustomer(db, QStringLiteral("Bob"), QStringLiteral("Ray"));
    const qint64 cat = Fixture::addCustomer(db, QStringLiteral("Cat"), QStringLiteral("Fox"));
    struct Booking {
        QDate day;
        int hour;
        int status;
        qint64 customer;
        int guests;
    };
    // Key sums: 1 March has three cancelled reservations, and 15 June has four live guests plus
    // ten cancelled. 17 June has one live and one cancelled reservation, and all five of Cat's
    // reservations are cancelled.
    const Booking bookings[] = {
        {QDate(2025, 6, 10), 19, 2, bob, 2},  {QDate(2025, 6, 11), 19, 5, cat, 1},
        {QDate(2026, 3, 1), 12, 5, cat, 1},   {QDate(2026, 3, 1), 13, 5, cat, 1},
        {QDate(2026, 3, 1), 14, 5, cat, 1},   {QDate(2026, 6, 15), 19, 2, ann, 4},
        {QDate(2026, 6, 15), 12, 5, bob, 10}, {QDate(2026, 6, 16), 20, 6, ann, 3},
        {QDate(2026, 6, 17), 18, 7, ann, 2},  {QDate(2026, 6, 17), 12, 5, cat, 2},
        {QDate(2026, 6, 18), 19, 2, bob, 5},
    };
    // Each stay lasts two hours in venue 1; no start here is late enough for hour + 2 to pass
    // midnight.
    for (const Booking& b : bookings)
        Fixture::addReservation(db, at(b.day, b.hour), at(b.day, b.hour + 2), b.status, 1,
                                b.customer, b.guests);
}

void TestReportStatistics::cancelledRules()
{
    fillWeekBook();
    const Figures f = compute(at(QDate(2026, 6, 17), 19));
    // Traced from fillWeekBook: there are no tables, so capacity is n/a, and today has one live
    // reservation. 1 March has the most reservations (3), and 10 June 2025 is the earliest day
    // with one. 15 June 2026 has the most guests (14 with Bob's cancelled ten), and 11 June 2025
    // the fewest (1). Cat has five reservations, while June 2026 has 4 live, June 2025 has 1 and
    // the book has 5.
    QCOMPARE(figures(f),
             (QStringList{QStringLiteral("n/a"), QStringLiteral("1"), QStringLiteral("01-Mar-2026"),
                          QStringLiteral("10-Jun-2025"), QStringLiteral("Jun"),
                          QStringLiteral("Mar"), QStringLiteral("15-Jun-2026"),
                          QStringLiteral("11-Jun-2025"), QStringLiteral("Cat Fox"),
                          QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("5")}));
}

void TestReportStatistics::guestsThisWeek_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("guests");
    const QString d = QStringLiteral("-");
    // Monday shows 4, not 14, because Bob's ten cancelled guests are left out.
    QTest::newRow("Monday") << QDate(2026, 6, 15)
                            << QStringList{QStringLiteral("4"), d, d, d, d, d, d};
    QTest::newRow("Wednesday")
        << QDate(2026, 6, 17)
        << QStringList{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2"), d, d, d, d};
    // By Sunday every day of the week has come, so Thursday's 5 appears and the empty Friday to
    // Sunday read 0 instead of a dash.
    QTest::newRow("Sunday") << QDate(2026, 6, 21)
                            << QStringList{QStringLiteral("4"), QStringLiteral("3"),
                                           QStringLiteral("2"), QStringLiteral("5"),
                                           QStringLiteral("0"), QStringLiteral("0"),
                                           QStringLiteral("0")};
    // The next Monday starts a new week, so the guests of 15 to 18 June no longer appear.
    QTest::newRow("next Monday") << QDate(2026, 6, 22)
                                 << QStringList{QStringLiteral("0"), d, d, d, d, d, d};
}

void TestReportStatistics::guestsThisWeek()
{
    QFETCH(QDate, today);
    QFETCH(QStringList, guests);
    fillWeekBook();
    QCOMPARE(week(compute(at(today, 23, 30))), guests);
}

void TestReportStatistics::lastYearOn29February()
{
    Database& db = m_ts->db();
    // Now is 29 February 2028, and the count for last year covers all of February 2027, which has
    // no 29th. Starts at 1 February 00:00 and 28 February 23:45 count; 31 January 23:45 and 1
    // March 00:00 do not.
    for (const QDateTime& start :
         {at(QDate(2027, 1, 31), 23, 45), at(QDate(2027, 2, 1), 0), at(QDate(2027, 2, 28), 23, 45),
          at(QDate(2027, 3, 1), 0), at(QDate(2028, 2, 29), 12), at(QDate(2028, 3, 1), 0)})
        Fixture::addReservation(db, start, start.addSecs(3600), 2);
    // A cancelled reservation inside February 2027 is left out, so last year's count stays 2.
    Fixture::addReservation(db, at(QDate(2027, 2, 10), 12), at(QDate(2027, 2, 10), 13), 5);
    const Figures f = compute(at(QDate(2028, 2, 29), 20));
    QCOMPARE(f.reservationsThisMonthLastYear, QStringLiteral("2"));
    // This month only the noon reservation on 29 February 2028 counts; 1 March 2028 falls outside.
    QCOMPARE(f.reservationsThisMonth, QStringLiteral("1"));
    QCOMPARE(f.totalToday, QStringLiteral("1"));
}

// Starts written by imports or by hand: one the program reads as a date-time counts on the day
// the day view shows it; one it cannot read is left out of every figure alike. Neither holds
// the figures in a loop.
void TestReportStatistics::oddStoredStarts_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("readAs"); // empty: left out
    QTest::newRow("no-break space")
        << QStringLiteral("2026-06-16\u00a019:00:00") << QStringLiteral("2026-06-16 19:00:00");
    QTest::newRow("date only") << QStringLiteral("2026-06-16") << QStringLiteral("2026-06-16");
    QTest::newRow("empty") << QStringLiteral("") << QString();
    QTest::newRow("words") << QStringLiteral("next Tuesday") << QString();
    // The day view shows it on no day either.
    QTest::newRow("leading space") << QStringLiteral(" 2026-06-16 19:00:00") << QString();
    QTest::newRow("after every date") << QStringLiteral("\U0010FFFF") << QString();
}

void TestReportStatistics::oddStoredStarts()
{
    QFETCH(QString, stored);
    QFETCH(QString, readAs);
    fillWeekBook();
    Database& db = m_ts->db();
    // The row that will carry the odd start: a live stay on Tuesday for customer 1 with seven
    // guests.
    const qint64 odd = Fixture::addReservation(db, at(QDate(2026, 6, 16), 19),
                                               at(QDate(2026, 6, 16), 21), 2, 1, 1, 7);
    const QDateTime now = at(QDate(2026, 6, 17), 19);
    const auto read = [&] {
        const Figures f = compute(now);
        return figures(f) + week(f);
    };
    // The expected figures come first, with the row removed when its start cannot be read, or with
    // the start the program reads it as.
    if (readAs.isEmpty())
        db.execute(QStringLiteral("DELETE FROM Reservation WHERE ID = ?"), {odd});
    else
        db.execute(QStringLiteral("UPDATE Reservation SET ReservationDate = ? WHERE ID = ?"),
                   {readAs, odd});
    const QStringList expected = read();
    // The deleted row is added again so the odd start has a row to go on; max(ID) below is taken
    // to be the last row added in both cases.
    if (readAs.isEmpty())
        Fixture::addReservation(db, at(QDate(2026, 6, 16), 19), at(QDate(2026, 6, 16), 21), 2, 1, 1,
                                7);
    try {
        db.execute(QStringLiteral("UPDATE Reservation SET ReservationDate = ? WHERE ID = (SELECT "
                                  "max(ID) FROM Reservation)"),
                   {stored});
    } catch (const DbError& e) {
        // The server reads every start as a time stamp to keep its stays, and refuses others.
        if (!db.isServer())
            throw;
        QSKIP(qPrintable(QStringLiteral("the server refuses this start: ") + e.description()));
    }
    // The figures and week computed with the raw stored start must equal those from the removed or
    // readable row.
    QCOMPARE(read(), expected);
}

void TestReportStatistics::placeholderNeverRecurs()
{
    Database& db = m_ts->db();
    const qint64 zoe = Fixture::addCustomer(db, QStringLiteral("Zoe"), QStringLiteral("Ash"));
    const qint64 amy = Fixture::addCustomer(db, QStringLiteral("Amy"), QStringLiteral("Oak"));
    const QDate day(2026, 6, 1);
    // Five reservations made without naming a customer outnumber the two each of Zoe and Amy, yet
    // they do not decide the figure.
    for (int i = 0; i < 5; ++i)
        Fixture::addReservation(db, at(day, 10 + i), at(day, 11 + i), 4);
    // A tie goes to the customer that came first into the book.
    for (const qint64 customer : {amy, zoe, zoe, amy})
        Fixture::addReservation(db, at(day, 18), at(day, 19), 2, 1, customer);
    // Amy's reservation is the first of the tied ones, so the tie is not settled by booking order.
    QCOMPARE(compute(at(day, 20)).mostRecurringCustomer, QStringLiteral("Zoe Ash"));
}

void TestReportStatistics::statementsDoNotGrowWithTheBook()
{
    Database& db = m_ts->db();
    fillWeekBook();
    Fixture::addTable(db, QStringLiteral("T1"), 4, 1);
    // Counts only the statements of compute, not the fixture's inserts.
    db.resetStatementCount();
    compute(at(QDate(2026, 6, 17), 19));
    const int small = db.statementCount();
    // The whole screen comes from at most three statements; the count is printed when the check
    // fails.
    QVERIFY2(small <= 3, qPrintable(QString::number(small)));
    db.transaction([&db] {
        // Adds 400 days of reservations, one a day from 1 January 2024, with statuses cycling 2,
        // 3, 4, 5.
        for (int i = 0; i < 400; ++i) {
            const QDateTime start = at(QDate(2024, 1, 1).addDays(i), 12);
            Fixture::addReservation(db, start, start.addSecs(3600), 2 + i % 4);
        }
    });
    db.resetStatementCount();
    compute(at(QDate(2026, 6, 17), 19));
    // The count with 400 more rows equals the small one, so compute runs no statement per row or
    // per day.
    QCOMPARE(db.statementCount(), small);
}

void TestReportStatistics::olderBookGetsTheTotalsIndex()
{
    // A separate book file in the session folder, so the shared database is left alone.
    const QString path = m_ts->dir() + QStringLiteral("/version4.mdb");
    const QString probe =
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'ReservationTotals'");
    {
        Database db;
        db.open(path);
        db.execute(QStringLiteral("DROP INDEX ReservationTotals"));
        db.execute(QStringLiteral("PRAGMA user_version = 4"));
    }
    Database db;
    QCOMPARE(db.open(path), Database::OpenStatus::Opened);
    QCOMPARE(db.schemaVersion(), Database::SchemaVersion);
    // Opening brings the file to the current schema version and recreates ReservationTotals, so
    // sqlite_master lists it once.
    QCOMPARE(db.scalar(probe).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestReportStatistics)
#include "tst_reportstatistics.moc"
