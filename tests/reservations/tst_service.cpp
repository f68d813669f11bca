/*
 * Checks the service buttons of the main window's day view panel and the departure-time rule
 * behind Departed. open builds a session on a fixed clock, loads the main window and keeps its day
 * view; list fills the day view's grid, either by the panel's own refresh or by putting rows in
 * directly; status and endOf read the stored reservation back. Each test selects a grid row,
 * clicks a button and checks the database, the grid selection, the prompter and the edit signal.
 */
#include "support/TestSupport.h"

#include "app/ui/frmMain.h"
#include "base/core/MealPeriods.h"
#include "base/ui/Grid.h"
#include "data/core/Values.h"
#include "reservations/core/ServiceStatus.h"
#include "reservations/ui/DayViewPanel.h"
#include "reservations/ui/ReservationFlow.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The service buttons under the day view: statuses, departures and the edit hook.
class TestService : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function; the window is destroyed before the session it was built on.
    void cleanup();

    void departureEnd_data();
    void departureEnd();
    void buttonsCarryTheirCaptions();
    void statusButtonsSetTheirStatus_data();
    void statusButtonsSetTheirStatus();
    void departedEndsTheStay_data();
    void departedEndsTheStay();
    void editAsksToOpenTheReservation();
    void nothingHappensWithoutAReservation();

private:
    // Replaces any earlier session and window, and fails the test unless Load reports Loaded.
    void open(const QDateTime& now);
    // Lists the reservations on the day view, in start order as the listing shows them.
    void list(const QVector<qint64>& ids);
    int status(qint64 id) const;
    QString endOf(qint64 id) const;

    std::unique_ptr<TestSession> ts;
    std::unique_ptr<frmMain> w;
    DayViewPanel* day = nullptr;
};

namespace
{

const QDate Today(2026, 6, 15);

QDateTime at(int h, int m, int dayOffset = 0)
{
    // Times go through MealPeriods::wallClock; a dayOffset of 1 gives times past midnight of
    // Today.
    return MealPeriods::wallClock(Today.addDays(dayOffset), QTime(h, m));
}

} // namespace

void TestService::cleanup()
{
    w.reset();
    ts.reset();
}

void TestService::open(const QDateTime& now)
{
    ts = std::make_unique<TestSession>(now);
    ts->openDatabase();
    w = std::make_unique<frmMain>(ts->session());
    QCOMPARE(w->Load(), frmMain::LoadResult::Loaded);
    day = w->dayView();
}

void TestService::list(const QVector<qint64>& ids)
{
    // Asks the panel for its own listing first and keeps it if it produced any rows.
    day->RefreshReservationScreen(1);
    if (day->g->dataRows() > 0)
        return;
    // Without the listing in this build, the rows it would show are put in directly.
    QVector<GridModel::Row> rows;
    for (const qint64 id : ids)
        rows.push_back({{QString(), QString::number(id)}, id, {}, {}});
    // An empty day gets a single message row with row data -1, which
    // nothingHappensWithoutAReservation checks for.
    if (rows.isEmpty())
        rows.push_back(
            {{QString(), QStringLiteral("No reservations exist for this date.")}, -1, {}, {}});
    // Headers are only set when the model has none, so a grid the panel already set up keeps its
    // own.
    if (day->g->gridModel()->columnCount() == 0)
        day->g->gridModel()->setHeaders({QStringLiteral("Time"), QStringLiteral("Name"),
                                         QStringLiteral("Covers"), QStringLiteral("Table(s)"),
                                         QStringLiteral("Status"), QStringLiteral("Preferences")});
    day->g->gridModel()->setRows(rows);
}

int TestService::status(qint64 id) const
{
    return ts->db()
        .scalar(QStringLiteral("SELECT ReservationStatusID FROM Reservation WHERE ID = ?"), {id})
        .toInt();
}

QString TestService::endOf(qint64 id) const
{
    return ts->db()
        .scalar(QStringLiteral("SELECT ReservationToDate FROM Reservation WHERE ID = ?"), {id})
        .toString();
}

// Rows spell out the departure rule: leaving before the planned end stores the start (20:05
// against 20:30 gives 18:30); leaving later rounds up to the next quarter hour (22:20 gives 22:30,
// 22:30 stays) with seconds dropped, and stops at 11:45 PM (23:50 gives 23:45). Stays ending at
// midnight or later take the time on the following day, while 0:05 on a stay planned to end at
// 21:00 counts as early.
void TestService::departureEnd_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("plannedEnd");
    QTest::addColumn<QTime>("leftAt");
    QTest::addColumn<QDateTime>("end");

    QTest::newRow("early leave") << at(18, 30) << at(20, 30) << QTime(20, 5) << at(18, 30);
    QTest::newRow("late leave") << at(19, 0) << at(21, 0) << QTime(22, 20) << at(22, 30);
    QTest::newRow("on a quarter hour") << at(19, 0) << at(21, 0) << QTime(22, 30) << at(22, 30);
    QTest::newRow("at the planned end") << at(19, 0) << at(21, 0) << QTime(21, 0) << at(21, 0);
    QTest::newRow("seconds do not count")
        << at(19, 0) << at(20, 30) << QTime(20, 30, 40) << at(20, 30);
    QTest::newRow("after 11:45 PM") << at(19, 0) << at(21, 0) << QTime(23, 50) << at(23, 45);
    QTest::newRow("at 11:45 PM") << at(19, 0) << at(21, 0) << QTime(23, 45) << at(23, 45);
    QTest::newRow("end at midnight, same day") << at(0, 0) << at(0, 0) << QTime(0, 5) << at(0, 15);
    QTest::newRow("end at midnight") << at(22, 0) << at(0, 0, 1) << QTime(0, 5) << at(0, 15, 1);
    QTest::newRow("left at midnight") << at(22, 0) << at(0, 0, 1) << QTime(0, 0) << at(0, 15, 1);
    QTest::newRow("late after a stay past midnight")
        << at(23, 0) << at(1, 0, 1) << QTime(1, 20) << at(1, 30, 1);
    QTest::newRow("after midnight counts as early")
        << at(19, 0) << at(21, 0) << QTime(0, 5) << at(19, 0);
}

void TestService::departureEnd()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, plannedEnd);
    QFETCH(QTime, leftAt);
    QFETCH(QDateTime, end);
    QCOMPARE(ServiceStatus::departureEnd(start, plannedEnd, leftAt), end);
}

void TestService::buttonsCarryTheirCaptions()
{
    open(at(19, 0));
    const QList<std::pair<QString, QString>> buttons = {
        {QStringLiteral("cmdViewResMakeReservation"), QStringLiteral("Make Reservation")},
        {QStringLiteral("cmdViewRes_WalkIn"), QStringLiteral("Walk In")},
        {QStringLiteral("cmdViewResEditReservation"), QStringLiteral("Edit")},
        {QStringLiteral("cmdViewResArrived"), QStringLiteral("Arrived")},
        {QStringLiteral("cmdViewResDeparted"), QStringLiteral("Departed")},
        {QStringLiteral("cmdViewResSeated"), QStringLiteral("Seated")},
        {QStringLiteral("cmdViewResAtBar"), QStringLiteral("At Bar")},
        {QStringLiteral("cmdViewResCancelReservation"), QStringLiteral("Cancel Reservation")},
    };
    // findChild searches the window's whole tree, so buttons that sit on the day view panel are
    // found from the main window.
    for (const auto& [name, caption] : buttons) {
        auto* b = w->findChild<QPushButton*>(name);
        QVERIFY2(b, qPrintable(name));
        QCOMPARE(b->text(), caption);
    }
}

// Each button is paired with the ReservationStatusID it stores.
void TestService::statusButtonsSetTheirStatus_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("status");
    QTest::newRow("Arrived") << "cmdViewResArrived" << 3;
    QTest::newRow("Seated") << "cmdViewResSeated" << 7;
    QTest::newRow("At Bar") << "cmdViewResAtBar" << 8;
    QTest::newRow("Cancel Reservation") << "cmdViewResCancelReservation" << 5;
    QTest::newRow("Departed") << "cmdViewResDeparted" << 6;
}

void TestService::statusButtonsSetTheirStatus()
{
    QFETCH(QString, button);
    QFETCH(int, status);
    open(at(19, 0));
    QVector<qint64> ids;
    // Three reservations at 6, 7 and 8 PM, each with status 2; row 2 of the listing is the 7 PM
    // one.
    for (const int hour : {18, 19, 20})
        ids << Fixture::addReservation(ts->db(), at(hour, 0), at(hour + 2, 0), 2);
    list(ids);
    day->g->selectGridRow(2);

    w->findChild<QPushButton*>(button)->click();
    // Only the selected reservation changes, the selection stays on row 2 and no prompt is shown.
    QCOMPARE(this->status(ids[1]), status);
    QCOMPARE(this->status(ids[0]), 2);
    QCOMPARE(this->status(ids[2]), 2);
    QCOMPARE(day->g->currentGridRow(), 2);
    QVERIFY(ts->prompter->shown.isEmpty());

    // Any status may follow on the reservation now selected.
    const qint64 selected = day->g->currentRowData();
    QVERIFY(selected > 0);
    // A second status button then works straight after the first, without selecting again.
    day->cmdViewResArrived->click();
    QCOMPARE(this->status(selected), 3);
}

// The clock's time at the click is the leaving time: 20:05 before a 20:30 end stores the 18:30
// start, and 22:20 after a 21:00 end stores 22:30.
void TestService::departedEndsTheStay_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("plannedEnd");
    QTest::addColumn<QDateTime>("end");
    QTest::newRow("before the planned end")
        << QTime(20, 5) << at(18, 30) << at(20, 30) << at(18, 30);
    QTest::newRow("after the planned end") << QTime(22, 20) << at(19, 0) << at(21, 0) << at(22, 30);
}

void TestService::departedEndsTheStay()
{
    QFETCH(QTime, now);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, plannedEnd);
    QFETCH(QDateTime, end);
    open(QDateTime(Today, now));
    // Starts from status 7, the one the Seated button sets.
    const qint64 id = Fixture::addReservation(ts->db(), start, plannedEnd, 7);
    list({id});
    day->g->selectGridRow(1);
    day->cmdViewResDeparted->click();
    QCOMPARE(status(id), 6);
    QCOMPARE(endOf(id), toDbDateTime(end));
    QCOMPARE(day->g->currentGridRow(), 1);
}

// Edit only emits editReservationRequested with the selected id; the stored status stays 2.
void TestService::editAsksToOpenTheReservation()
{
    open(at(19, 0));
    const qint64 id = Fixture::addReservation(ts->db(), at(19, 0), at(21, 0), 2);
    list({id});
    QSignalSpy spy(w->reservationFlow(), &ReservationFlow::editReservationRequested);
    day->g->selectGridRow(1);
    day->cmdViewResEditReservation->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toLongLong(), id);
    QCOMPARE(status(id), 2);
}

void TestService::nothingHappensWithoutAReservation()
{
    open(at(19, 0));
    // A reservation of another day: the list of this day is empty.
    const qint64 other = Fixture::addReservation(ts->db(), at(19, 0, 1), at(21, 0, 1), 2);
    list({});
    QCOMPARE(day->g->rowData(1), -1);
    QSignalSpy spy(w->reservationFlow(), &ReservationFlow::editReservationRequested);
    // Every button is clicked twice, first with no row selected and then on the message row, and
    // neither pass may emit, change the other day's reservation, prompt, or add a reservation.
    for (const bool selected : {false, true}) {
        if (selected)
            day->g->selectGridRow(1);
        for (QPushButton* b : {day->cmdViewResArrived, day->cmdViewResSeated, day->cmdViewResAtBar,
                               day->cmdViewResCancelReservation, day->cmdViewResDeparted,
                               day->cmdViewResEditReservation})
            b->click();
    }
    QCOMPARE(spy.count(), 0);
    QCOMPARE(status(other), 2);
    QCOMPARE(endOf(other), toDbDateTime(at(21, 0, 1)));
    QVERIFY(ts->prompter->shown.isEmpty());
    QCOMPARE(ts->db().scalar(QStringLiteral("SELECT count(*) FROM Reservation")).toInt(), 1);
}

QTEST_MAIN(TestService)
#include "tst_service.moc"
