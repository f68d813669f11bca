/*
 * Checks ReportCharts::load for the four charts, numbered 0 to 3. The tests cover the day and
 * month categories, per-day counts of reservations, guests and referrals, rejection of other chart
 * numbers, the number of SQL statements each chart costs, and the table of drawing styles. One
 * session and book serve the whole case; init deletes what earlier tests added but keeps customer
 * 1 and referrals 1 to 6, which the tests count on. Charts are loaded with the C locale so the
 * expected labels do not depend on the machine.
 */
#include "support/TestSupport.h"

#include "base/core/MealPeriods.h"
#include "reports/core/ReportCharts.h"

#include <QTest>

using ReportCharts::ChartData;

namespace
{

QDateTime at(const QDate& date, int h, int m = 0)
{
    // Builds a wall-clock time on the date through MealPeriods, as the rest of the tests do.
    return MealPeriods::wallClock(date, QTime(h, m));
}

} // namespace

class TestReportCharts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void daysOfTheMonth_data();
    void daysOfTheMonth();
    void reservationsAndGuestsPerDay();
    void referralsPerDay();
    void perMonthInJanuary();
    void notAChart_data();
    void notAChart();
    void statementBudget_data();
    void statementBudget();
    void styles();

private:
    ChartData load(int chart, const QDate& today) const;
    qint64 customerFrom(qint64 referral);

    std::unique_ptr<TestSession> m_ts;
};

void TestReportCharts::initTestCase()
{
    m_ts = std::make_unique<TestSession>();
    m_ts->openDatabase();
}

// One book for every test, emptied of what the tests add: building a book per test would
// take most of the time.
void TestReportCharts::init()
{
    const Database& db = m_ts->db();
    db.transaction([&db] {
        // Only rows the tests create are removed: customer 1 serves as the placeholder guest, and
        // referrals 1 to 6 are the labels the referral chart expects.
        for (const char* sql :
             {"DELETE FROM ReservationTable", "DELETE FROM Reservation",
              "DELETE FROM Table_TableBlock", "DELETE FROM [table]",
              "DELETE FROM Customer WHERE ID <> 1", "DELETE FROM Referral WHERE ID > 6"})
            db.execute(QString::fromLatin1(sql));
    });
}

ChartData TestReportCharts::load(int chart, const QDate& today) const
{
    const auto data = ReportCharts::load(m_ts->db(), chart, today, QLocale::c());
    // qFatal stops the whole run, since the callers would read an empty optional otherwise.
    if (!data)
        qFatal("chart %d not loaded", chart);
    return *data;
}

qint64 TestReportCharts::customerFrom(qint64 referral)
{
    const qint64 id =
        Fixture::addCustomer(m_ts->db(), QStringLiteral("Guest"), QString::number(referral));
    m_ts->db().execute(QStringLiteral("UPDATE Customer SET ReferralID = ? WHERE ID = ?"),
                       {referral, id});
    return id;
}

void TestReportCharts::daysOfTheMonth_data()
{
    QTest::addColumn<int>("chart");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("days");
    // Charts 0, 1 and 3 have one category per day of today's month: 29 in leap February 2024, 28
    // in February 2023, 31 in January.
    for (const int chart : {0, 1, 3}) {
        const QByteArray name = QByteArray::number(chart);
        QTest::newRow(name + " leap February") << chart << QDate(2024, 2, 10) << 29;
        QTest::newRow(name + " February") << chart << QDate(2023, 2, 28) << 28;
        QTest::newRow(name + " January") << chart << QDate(2026, 1, 31) << 31;
    }
}

void TestReportCharts::daysOfTheMonth()
{
    QFETCH(int, chart);
    QFETCH(QDate, today);
    QFETCH(int, days);
    const ChartData data = load(chart, today);
    QCOMPARE(data.chart, chart);
    QCOMPARE(data.categories.size(), days);
    const QDate first(today.year(), today.month(), 1);
    // The first and last labels are the month's first and last days in short C-locale format.
    QCOMPARE(data.categories.first(), QLocale::c().toString(first, QLocale::ShortFormat));
    QCOMPARE(data.categories.last(),
             QLocale::c().toString(first.addDays(days - 1), QLocale::ShortFormat));
    QVERIFY(!data.series.isEmpty());
    // init has emptied the reservations, so every series must be all zeros.
    for (const ReportCharts::Series& s : data.series)
        QCOMPARE(s.values, QVector<qint64>(days, 0));
}

void TestReportCharts::reservationsAndGuestsPerDay()
{
    Database& db = m_ts->db();
    const QDate june(2026, 6, 1);
    Fixture::addReservation(db, at(june, 0), at(june, 1), 2, 1, 1, 2);
    Fixture::addReservation(db, at(june, 19), at(june, 21), 6, 1, 1, 3);
    Fixture::addReservation(db, at(june, 20), at(june, 22), 5, 1, 1, 10);
    // Starts on 30 June at 23:45 and ends on 1 July, so it counts on 30 June by its start.
    Fixture::addReservation(db, at(june.addDays(29), 23, 45), at(june.addDays(30), 1), 7, 1, 1, 4);
    Fixture::addReservation(db, at(june.addDays(30), 0), at(june.addDays(30), 1), 2, 1, 1, 6);
    Fixture::addReservation(db, at(june.addDays(-1), 23, 45), at(june, 1), 2, 1, 1, 6);

    // June has 30 days. Day 1 counts two reservations with 2 + 3 = 5 guests; the 20:00 booking is
    // not counted. Day 30 has one with 4 guests. The 1 July start and the 31 May start fall
    // outside the month.
    QVector<qint64> count(30, 0);
    count[0] = 2;
    count[29] = 1;
    QVector<qint64> guests(30, 0);
    guests[0] = 5;
    guests[29] = 4;
    const ChartData reservations = load(ReportCharts::ReservationsThisMonth, june.addDays(16));
    const ChartData guestsChart = load(ReportCharts::GuestsThisMonth, june.addDays(16));
    // A single series needs no legend.
    for (const ChartData* data : {&reservations, &guestsChart}) {
        QVERIFY(!data->legend);
        QCOMPARE(data->series.size(), 1);
    }
    QCOMPARE(reservations.series[0].values, count);
    QCOMPARE(guestsChart.series[0].values, guests);
}

void TestReportCharts::referralsPerDay()
{
    Database& db = m_ts->db();
    // A new referral gets an ID above 6, so init removes it again.
    const qint64 extra =
        db.insert(QStringLiteral("Referral"), {{QStringLiteral("Name"), QStringLiteral("Radio")}});
    const QDate day(2026, 6, 10);
    const qint64 internet = customerFrom(2);
    Fixture::addReservation(db, at(day, 12), at(day, 13), 2, 1, internet);
    Fixture::addReservation(db, at(day, 19), at(day, 20), 3, 1, internet);
    Fixture::addReservation(db, at(day, 20), at(day, 21), 5, 1, internet);
    Fixture::addReservation(db, at(day.addDays(1), 12), at(day.addDays(1), 13), 2, 1,
                            customerFrom(extra));
    // The placeholder guest comes from referral 3, "Not known".
    Fixture::addReservation(db, at(day, 12), at(day, 13), 4);

    const ChartData data = load(ReportCharts::ReferralsThisMonth, day);
    QVERIFY(data.legend);
    QStringList labels;
    for (const ReportCharts::Series& s : data.series)
        labels << s.label;
    // Series follow the book's referrals, with the newly added Radio last.
    QCOMPARE(labels, (QStringList{QStringLiteral("Advertisement"), QStringLiteral("Internet"),
                                  QStringLiteral("Not known"), QStringLiteral("Recommendation"),
                                  QStringLiteral("Passing by"), QStringLiteral("Hotel guest"),
                                  QStringLiteral("Radio")}));
    QVector<qint64> expected(30, 0);
    // Of Internet's three bookings on day 10, two count, at index 9; the placeholder counts one
    // there, and Radio counts one on day 11, at index 10.
    expected[9] = 2;
    QCOMPARE(data.series[1].values, expected);
    expected[9] = 1;
    QCOMPARE(data.series[2].values, expected);
    expected[9] = 0;
    expected[10] = 1;
    QCOMPARE(data.series[6].values, expected);
    QCOMPARE(data.series[0].values, QVector<qint64>(30, 0));
}

void TestReportCharts::perMonthInJanuary()
{
    Database& db = m_ts->db();
    // Each reservation lasts half an hour and counts in the month it starts.
    for (const QDateTime& start :
         {at(QDate(2025, 1, 31), 23, 45), at(QDate(2025, 2, 1), 0), at(QDate(2025, 7, 4), 12),
          at(QDate(2025, 7, 31), 23, 45), at(QDate(2026, 1, 31), 23, 45), at(QDate(2026, 2, 1), 0)})
        Fixture::addReservation(db, start, start.addSecs(1800), 2);
    Fixture::addReservation(db, at(QDate(2025, 2, 15), 12), at(QDate(2025, 2, 15), 13), 5);

    // On 20 January 2026 the window runs from February 2025 to January 2026. Feb 2025 gets 1: the
    // 1 February start counts, the 31 January start is before the window, and the 15 February
    // booking is not counted. Jul gets 2, Jan-2026 gets 1, and 1 February 2026 is after the
    // window.
    const ChartData data = load(ReportCharts::ReservationsPerMonth, QDate(2026, 1, 20));
    QVERIFY(!data.legend);
    QCOMPARE(data.categories,
             (QStringList{QStringLiteral("Feb-2025"), QStringLiteral("Mar-2025"),
                          QStringLiteral("Apr-2025"), QStringLiteral("May-2025"),
                          QStringLiteral("Jun-2025"), QStringLiteral("Jul-2025"),
                          QStringLiteral("Aug-2025"), QStringLiteral("Sep-2025"),
                          QStringLiteral("Oct-2025"), QStringLiteral("Nov-2025"),
                          QStringLiteral("Dec-2025"), QStringLiteral("Jan-2026")}));
    QCOMPARE(data.series.size(), 1);
    QCOMPARE(data.series[0].values, (QVector<qint64>{1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1}));
}

void TestReportCharts::notAChart_data()
{
    QTest::addColumn<int>("chart");
    // Only 0 to 3 are charts; one below and one above must return an empty result.
    QTest::newRow("-1") << -1;
    QTest::newRow("4") << 4;
}

void TestReportCharts::notAChart()
{
    QFETCH(int, chart);
    QVERIFY(!ReportCharts::load(m_ts->db(), chart, QDate(2026, 6, 1)));
}

void TestReportCharts::statementBudget_data()
{
    QTest::addColumn<int>("chart");
    QTest::addColumn<int>("statements");
    QTest::newRow("reservations this month") << 0 << 1;
    QTest::newRow("referrals this month") << 1 << 2;
    QTest::newRow("reservations per month") << 2 << 1;
    QTest::newRow("guests this month") << 3 << 1;
}

void TestReportCharts::statementBudget()
{
    QFETCH(int, chart);
    QFETCH(int, statements);
    Database& db = m_ts->db();
    db.transaction([&] {
        // Sixty days of reservations spread over referrals 1 to 6. A chart that queried per day or
        // per referral would exceed its budget.
        for (int i = 0; i < 60; ++i) {
            const QDateTime start = at(QDate(2026, 5, 1).addDays(i), 12);
            Fixture::addReservation(db, start, start.addSecs(3600), 2, 1, customerFrom(1 + i % 6));
        }
    });
    // The count starts after the setup inserts, so it measures only the load.
    db.resetStatementCount();
    load(chart, QDate(2026, 6, 15));
    QCOMPARE(db.statementCount(), statements);
}

void TestReportCharts::styles()
{
    using ReportCharts::Kind;
    // Eight styles in pairs of the same kind. Each style must have depth exactly when its name
    // begins with "3D".
    const QVector<Kind> kinds = {Kind::Bar,  Kind::Bar,  Kind::Line, Kind::Line,
                                 Kind::Area, Kind::Area, Kind::Step, Kind::Step};
    QCOMPARE(ReportCharts::styleNames().size(), kinds.size());
    for (int style = 0; style < kinds.size(); ++style) {
        QCOMPARE(ReportCharts::kindOf(style), kinds[style]);
        QCOMPARE(ReportCharts::hasDepth(style),
                 ReportCharts::styleNames()[style].startsWith(QStringLiteral("3D")));
    }
}

QTEST_GUILESS_MAIN(TestReportCharts)
#include "tst_reportcharts.moc"
