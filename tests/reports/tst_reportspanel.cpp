/*
 * Drives the reports screen through the main window. The book holds Ann Lee, referred through
 * referral 2, two tables and four June 2026 reservations, with the clock at 19:30 on 17 June. Each
 * test gets a fresh session and a freshly loaded window, and cleanup destroys the window before
 * the session it uses. The tests trigger menu actions, change the graph type and style combo
 * boxes, emit hover signals and click buttons. They then read the figure labels, ReportChart's
 * data and its Qt Charts objects, and the prompter's messages.
 */
#include "support/TestSupport.h"

#include "app/ui/frmMain.h"
#include "base/core/MealPeriods.h"
#include "reports/ui/ReportChart.h"
#include "reports/ui/ReportsPanel.h"

#include <QAction>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPushButton>
#include <QTest>

namespace
{

const QDate Today(2026, 6, 17);

QDateTime at(const QDate& date, int h, int m = 0)
{
    return MealPeriods::wallClock(date, QTime(h, m));
}

QString dayLabel(int day)
{
    // Uses the default locale, like the chart's own labels, so the expected text matches on any
    // machine.
    return QLocale().toString(QDate(2026, 6, day), QLocale::ShortFormat);
}

} // namespace

// The reports screen driven through the main window on a small book.
class TestReportsPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void viewReportsShowsFiguresAndFirstChart();
    void reportsMenu_data();
    void reportsMenu();
    void viewGraphReadsTheBook();
    void graphStyles_data();
    void graphStyles();
    void hoverShowsTheValue();
    void expandAndShrink();
    void refreshReadsTheBookAgain();
    void failureIsReported();

private:
    QStringList guestRow() const;
    void showWindow();

    std::unique_ptr<TestSession> m_ts;
    std::unique_ptr<frmMain> m_window;
    ReportsPanel* m_reports = nullptr;
};

void TestReportsPanel::init()
{
    m_ts = std::make_unique<TestSession>(at(Today, 19, 30));
    m_ts->openDatabase();
    Database& db = m_ts->db();
    const qint64 ann = Fixture::addCustomer(db, QStringLiteral("Ann"), QStringLiteral("Lee"));
    db.execute(QStringLiteral("UPDATE Customer SET ReferralID = 2 WHERE ID = ?"), {ann});
    const qint64 table = Fixture::addTable(db, QStringLiteral("T1"), 4, 1);
    Fixture::addTable(db, QStringLiteral("T2"), 4, 1);
    // Of the four bookings, the 19:00 one on 1 June is not counted in the figures or charts below;
    // the others give 3 guests on day 1, 4 on day 15 and 2 today.
    Fixture::addReservation(db, at(QDate(2026, 6, 1), 12), at(QDate(2026, 6, 1), 13), 2, 1, ann, 3);
    Fixture::addReservation(db, at(QDate(2026, 6, 1), 19), at(QDate(2026, 6, 1), 21), 5, 1, ann, 6);
    Fixture::addReservation(db, at(QDate(2026, 6, 15), 19), at(QDate(2026, 6, 15), 21), 6, 1, ann,
                            4);
    // Only today's reservation gets a table, so one of the two tables is taken at the clock's
    // time.
    const qint64 seated = Fixture::addReservation(db, at(Today, 19), at(Today, 21), 7, 1, ann, 2);
    Fixture::assignTable(db, seated, table);

    m_window = std::make_unique<frmMain>(m_ts->session());
    QCOMPARE(m_window->Load(), frmMain::LoadResult::Loaded);
    m_reports = m_window->reports();
}

void TestReportsPanel::cleanup()
{
    m_window.reset();
    // The window holds the session, so it must go first.
    m_ts.reset();
}

QStringList TestReportsPanel::guestRow() const
{
    QStringList texts;
    for (const QLabel* label : m_reports->findChildren<QLabel*>(QStringLiteral("lblGuestDOW")))
        texts << label->text();
    return texts;
}

void TestReportsPanel::showWindow()
{
    m_window->resize(1200, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestReportsPanel::viewReportsShowsFiguresAndFirstChart()
{
    // Nothing is read for the reports while the main window loads.
    QVERIFY(m_reports->c->data().categories.isEmpty());
    QCOMPARE(m_reports->cboGraphType->currentText(), QStringLiteral("Reservations this month"));
    QCOMPARE(m_reports->cboGraphStyle->currentText(), QStringLiteral("3D Bar"));

    showWindow();
    m_window->action(QStringLiteral("ViewReports"))->trigger();
    QCOMPARE(m_ts->session().CurrentScreen, 5);
    QCOMPARE(m_reports->lblCapacity->text(), QStringLiteral("50%"));
    QCOMPARE(m_reports->lblTotalResToday->text(), QStringLiteral("1"));
    QCOMPARE(m_reports->lblMostResDate->text(), QStringLiteral("01-Jun-2026"));
    QCOMPARE(m_reports->lblRecCust->text(), QStringLiteral("Ann Lee"));
    QCOMPARE(m_reports->lblResThisMonth->text(), QStringLiteral("3"));
    QCOMPARE(m_reports->lblTotRes->text(), QStringLiteral("3"));
    QCOMPARE(guestRow(), (QStringList{QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("2"),
                                      QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
                                      QStringLiteral("-")}));

    ReportChart* c = m_reports->c;
    QCOMPARE(c->data().chart, 0);
    QCOMPARE(c->data().categories.size(), 30);
    // Day 2, at index 1, has no bookings.
    QCOMPARE(c->data().series[0].values.value(1), 0);
    QVERIFY(!c->chart()->legend()->isVisible());
    QVERIFY(qobject_cast<QBarSeries*>(c->chart()->series().value(0)));
    // Thirty days keep all their labels, standing on end.
    auto* days = qobject_cast<QBarCategoryAxis*>(c->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(days);
    QCOMPARE(days->count(), 30);
    QVERIFY(!days->truncateLabels());
    QTRY_COMPARE(days->labelsAngle(), -90);
}

void TestReportsPanel::reportsMenu_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("chart");
    QTest::addColumn<bool>("legend");
    QTest::addColumn<int>("categories");
    QTest::newRow("referrals") << QStringLiteral("mnuReportsRefThisMonth") << 1 << true << 30;
    QTest::newRow("activity this month")
        << QStringLiteral("mnuReportsActThisMonth") << 0 << false << 30;
    QTest::newRow("activity by month") << QStringLiteral("mnuReportActivity") << 2 << false << 12;
}

void TestReportsPanel::reportsMenu()
{
    QFETCH(QString, item);
    QFETCH(int, chart);
    QFETCH(bool, legend);
    QFETCH(int, categories);
    // Starting on another screen with graph type 3 makes the menu item switch both the screen and
    // the chart.
    m_window->ShowScreen(4);
    m_reports->cboGraphType->setCurrentIndex(3);
    m_ts->db().resetStatementCount();
    m_window->action(item)->trigger();
    QCOMPARE(m_ts->session().CurrentScreen, 5);
    QCOMPARE(m_reports->cboGraphType->currentIndex(), chart);
    QCOMPARE(m_reports->c->data().chart, chart);
    QCOMPARE(m_reports->c->data().categories.size(), categories);
    QCOMPARE(m_reports->c->chart()->legend()->isVisible(), legend);
    QCOMPARE(m_reports->lblTotRes->text(), QStringLiteral("3"));
    // Three statements for the figures and at most two for the chart, read once.
    QVERIFY2(m_ts->db().statementCount() <= 5,
             qPrintable(QString::number(m_ts->db().statementCount())));
}

void TestReportsPanel::viewGraphReadsTheBook()
{
    m_window->action(QStringLiteral("ViewReports"))->trigger();
    m_reports->cboGraphType->setCurrentIndex(3);
    const ReportCharts::ChartData& data = m_reports->c->data();
    QCOMPARE(data.chart, 3);
    QCOMPARE(data.series[0].values.value(0), 3);
    QCOMPARE(data.series[0].values.value(1), 0);
    QCOMPARE(data.series[0].values.value(14), 4);
    QCOMPARE(data.series[0].values.value(16), 2);
}

void TestReportsPanel::graphStyles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("series");
    QTest::addColumn<int>("pointsPerDay");
    const char* types[] = {"QBarSeries", "QLineSeries", "QAreaSeries", "QLineSeries"};
    // types[style / 2] maps each pair of styles to one series class; the step styles, 6 and 7, are
    // drawn as lines with two points per day.
    for (int style = 0; style < 8; ++style)
        QTest::newRow(qPrintable(ReportCharts::styleNames()[style]))
            << style << QString::fromLatin1(types[style / 2]) << (style >= 6 ? 2 : 1);
}

void TestReportsPanel::graphStyles()
{
    QFETCH(int, style);
    QFETCH(QString, series);
    QFETCH(int, pointsPerDay);
    showWindow();
    m_window->action(QStringLiteral("ViewReports"))->trigger();
    ReportChart* c = m_reports->c;
    // style | 1 is the odd member of the style's pair. For style 4 it gives 5, so 5 is shown
    // first; for 5 it equals the style, so 4 is shown. Either way the other style of the same kind
    // is grabbed first.
    const int flat = style | 1;
    m_reports->cboGraphStyle->setCurrentIndex(flat == style ? style - 1 : flat);
    const QImage other = c->grab().toImage();

    m_ts->db().resetStatementCount();
    m_reports->cboGraphStyle->setCurrentIndex(style);
    // Changing only the style redraws the loaded data and must not query the book.
    QCOMPARE(m_ts->db().statementCount(), 0);
    QCOMPARE(c->chartStyle(), style);
    QCOMPARE(c->data().chart, 0);
    QAbstractSeries* drawn = c->chart()->series().value(0);
    QVERIFY(drawn);
    QCOMPARE(QString::fromLatin1(drawn->metaObject()->className()), series);
    QXYSeries* line = qobject_cast<QXYSeries*>(drawn);
    // An area series keeps its points in its upper line series.
    if (auto* area = qobject_cast<QAreaSeries*>(drawn))
        line = area->upperSeries();
    if (line)
        QCOMPARE(line->count(), 30 * pointsPerDay);
    // The depth is drawn over the flat chart, so the two pictures differ.
    QVERIFY(c->grab().toImage() != other);
}

void TestReportsPanel::hoverShowsTheValue()
{
    m_window->action(QStringLiteral("ViewReports"))->trigger();
    ReportChart* c = m_reports->c;
    auto* bars = qobject_cast<QBarSeries*>(c->chart()->series().value(0));
    QVERIFY(bars);
    // Day 1 has one counted reservation, so hovering its bar shows the day and 1.
    emit bars->barSets().value(0)->hovered(true, 0);
    QCOMPARE(c->hoverText(), dayLabel(1) + QStringLiteral(": 1"));
    emit bars->barSets().value(0)->hovered(false, 0);
    QVERIFY(c->hoverText().isEmpty());

    m_reports->cboGraphStyle->setCurrentIndex(7);
    auto* steps = qobject_cast<QLineSeries*>(c->chart()->series().value(0));
    QVERIFY(steps);
    // x = 16.3 falls in the category at index 16, which is the 17th of June, and today's
    // reservation gives 1.
    emit steps->hovered(QPointF(16.3, 1), true);
    QCOMPARE(c->hoverText(), dayLabel(17) + QStringLiteral(": 1"));

    // Switching the graph type keeps the chosen step style.
    m_reports->cboGraphType->setCurrentIndex(1);
    QCOMPARE(c->chartStyle(), 7);
    auto* internet = qobject_cast<QLineSeries*>(c->chart()->series().value(1));
    QVERIFY(internet);
    emit internet->hovered(QPointF(0, 1), true);
    // With several series, the series label is put before the day.
    QCOMPARE(c->hoverText(), QStringLiteral("Internet, ") + dayLabel(1) + QStringLiteral(": 1"));
}

void TestReportsPanel::expandAndShrink()
{
    showWindow();
    m_window->action(QStringLiteral("ViewReports"))->trigger();
    ReportChart* c = m_reports->c;
    QGroupBox* statistics = m_reports->fraStatistics;
    QPushButton* expand = m_reports->cmdExpand;
    QCOMPARE(expand->text(), QStringLiteral("<< Expand"));
    // Layout happens on later events, so the positions are waited for.
    QTRY_VERIFY(c->x() > statistics->geometry().right());
    const int narrow = c->width();

    QTest::mouseClick(expand, Qt::LeftButton);
    QCOMPARE(expand->text(), QStringLiteral("Shrink >>"));
    QVERIFY(!statistics->isVisible());
    // Hiding the statistics box must give the chart more than half its width and move the chart
    // left over the box's place.
    QTRY_VERIFY(c->width() > narrow + statistics->width() / 2);
    QVERIFY(c->x() < statistics->geometry().right());
    const int wide = c->width();

    QTest::mouseClick(expand, Qt::LeftButton);
    QCOMPARE(expand->text(), QStringLiteral("<< Expand"));
    QVERIFY(statistics->isVisible());
    QTRY_VERIFY(c->x() > statistics->geometry().right());
    QVERIFY(c->width() < wide);

    // The chart follows the window.
    const int shrunk = c->width();
    m_window->resize(m_window->width() - 200, m_window->height());
    QTRY_VERIFY(c->width() < shrunk);
}

void TestReportsPanel::refreshReadsTheBookAgain()
{
    m_window->action(QStringLiteral("ViewReports"))->trigger();
    // Added after the screen was read, so the chart keeps showing 0 until the refresh.
    Fixture::addReservation(m_ts->db(), at(QDate(2026, 6, 2), 12), at(QDate(2026, 6, 2), 13), 2);
    QCOMPARE(m_reports->c->data().series[0].values.value(1), 0);
    QTest::mouseClick(m_reports->cmdRefreshReports, Qt::LeftButton);
    QCOMPARE(m_reports->lblTotRes->text(), QStringLiteral("4"));
    QCOMPARE(m_reports->c->data().series[0].values.value(1), 1);
}

void TestReportsPanel::failureIsReported()
{
    m_window->action(QStringLiteral("ViewReports"))->trigger();
    const QString total = m_reports->lblTotRes->text();
    const int values = m_reports->c->data().categories.size();
    // Renaming both tables makes the chart read and the figures read fail on refresh.
    m_ts->db().execute(QStringLiteral("ALTER TABLE Reservation RENAME TO Gone"));
    m_ts->db().execute(QStringLiteral("ALTER TABLE ReservationDayTotal RENAME TO GoneTotals"));
    QTest::mouseClick(m_reports->cmdRefreshReports, Qt::LeftButton);
    const QStringList shown = m_ts->prompter->texts();
    // One message each, the graph's first and then the figures', shown as errors; the labels and
    // the chart keep the values from before.
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[0].contains(QStringLiteral("RefreshGraph")));
    QVERIFY(shown[1].contains(QStringLiteral("RefreshReportScreen")));
    QCOMPARE(m_ts->prompter->shown[0].icon, Prompter::Icon::Error);
    QCOMPARE(m_reports->lblTotRes->text(), total);
    QCOMPARE(m_reports->c->data().categories.size(), values);
}

QTEST_MAIN(TestReportsPanel)
#include "tst_reportspanel.moc"
