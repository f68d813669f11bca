/*
 * Exercises the reservation day view through its own widgets against a small database built fresh
 * for every test. init starts a session clocked at 19:00 on the test day, adds two tables, two
 * guests and five reservations across venues, periods and statuses, then loads the main window and
 * takes its day view. cleanup destroys both, so no test sees another's edits. Each test changes a
 * filter, the date or a stored row, then reads back the grid's cells, row data, colours, column
 * widths and labels. Data rows are read in grid numbering from 1, while model checks index rows
 * from 0.
 */
#include "support/TestSupport.h"

#include "app/ui/frmMain.h"
#include "base/core/MealPeriods.h"
#include "base/ui/Grid.h"
#include "reservations/ui/DayViewPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace
{

// Every fixture time falls on this day, so the days before and after it hold no reservations.
const QDate Day(2026, 6, 15);

QDateTime at(int h, int m)
{
    return QDateTime(Day, QTime(h, m));
}

} // namespace

// The day view driven through its own controls on a small book.
class TestDayViewPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadShowsDinnerOfFirstVenue();
    void filtersRefreshTheList();
    void spinnerStepsTheDate();
    void emptyDay();
    void alternatingRowColours();
    void doubleBookingIsMarked();
    void requestedRowIsSelected();
    void venueChangeWaitsForLoading();
    void occasionFollowsTheSetting();
    void refreshRunsAFixedNumberOfStatements();
    void nameColumnTakesTheRest();

private:
    QStringList names() const;
    void selectEntry(QComboBox* list, const QString& text);

    std::unique_ptr<TestSession> m_ts;
    std::unique_ptr<frmMain> m_window;
    // Owned by m_window and valid only between init and cleanup.
    DayViewPanel* m_day = nullptr;
    // Ids kept for the tests that target these rows: John's dinner holding T1 and T2, Acme's
    // Terrace dinner with no table, table T1 and the Terrace venue.
    qint64 m_johnDinner = 0;
    qint64 m_acmeDinner = 0;
    qint64 m_t1 = 0;
    qint64 m_terrace = 0;
};

void TestDayViewPanel::init()
{
    // The session clock of 19:00 on Day is what the load test expects to open on the Dinner period
    // and this date.
    m_ts = std::make_unique<TestSession>(at(19, 0));
    m_ts->openDatabase();
    Database& db = m_ts->db();
    m_terrace = Fixture::addVenue(db, QStringLiteral("Terrace"));
    const qint64 john = Fixture::addCustomer(db, QStringLiteral("John"), QStringLiteral("Smith"));
    // Acme has no first or last name, so the grid falls back to its business name, as the filter
    // test shows.
    const qint64 acme = Fixture::addCustomer(db, QString(), QString());
    db.execute(QStringLiteral("UPDATE Customer SET BusinessName = ? WHERE ID = ?"),
               {QStringLiteral("Acme Ltd"), acme});
    m_t1 = Fixture::addTable(db, QStringLiteral("T1"), 4, 1);
    const qint64 t1 = m_t1;
    const qint64 t2 = Fixture::addTable(db, QStringLiteral("T2"), 4, 1);

    // By the checks below, status 2 shows as Booked, 7 as Seated and 5 as Cancelled, and the last
    // argument is the covers count. Two tables on one booking give the Table(s) cell "T1, T2".
    m_johnDinner = Fixture::addReservation(db, at(19, 0), at(21, 0), 2, 1, john, 4);
    Fixture::assignTable(db, m_johnDinner, t1);
    Fixture::assignTable(db, m_johnDinner, t2);
    m_acmeDinner = Fixture::addReservation(db, at(20, 0), at(22, 0), 7, m_terrace, acme, 6);
    // The cancelled booking also holds T2 during John's dinner. It is listed only with the
    // cancelled box ticked and is never flagged as a double booking.
    const qint64 cancelled = Fixture::addReservation(db, at(20, 30), at(22, 0), 5, 1, john, 2);
    Fixture::assignTable(db, cancelled, t2);
    // Customer 1 is the placeholder guest, shown as "No Reservation". This booking appears under
    // both the Breakfast and Lunch filters.
    Fixture::addReservation(db, at(11, 0), at(12, 0), 4, m_terrace, 1, 2);
    // A lunch booking at venue 1, kept out of the Dinner list that the load test checks.
    Fixture::addReservation(db, at(12, 0), at(13, 0), 2, 1, john, 2);

    m_window = std::make_unique<frmMain>(m_ts->session());
    // Load fills the day view with its first list, which the load test reads without any further
    // call.
    QCOMPARE(m_window->Load(), frmMain::LoadResult::Loaded);
    m_day = m_window->dayView();
}

void TestDayViewPanel::cleanup()
{
    // The window goes first, so it never outlives the session it was constructed from.
    m_window.reset();
    m_ts.reset();
}

QStringList TestDayViewPanel::names() const
{
    QStringList n;
    // Data rows start at 1 in grid numbering, and column 1 is the Name column.
    for (int row = 1; row <= m_day->g->dataRows(); ++row)
        n << m_day->g->cellText(row, 1);
    return n;
}

void TestDayViewPanel::selectEntry(QComboBox* list, const QString& text)
{
    // Fails with the missing text instead of leaving the combo where it was. Changing the index is
    // what makes the panel refresh.
    const int index = list->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    list->setCurrentIndex(index);
}

void TestDayViewPanel::loadShowsDinnerOfFirstVenue()
{
    QCOMPARE(m_day->cboVenue->itemText(0), QStringLiteral("All Venues"));
    // The All Venues entry carries -1 as its data.
    QCOMPARE(m_day->cboVenue->itemData(0).toLongLong(), -1);
    QCOMPARE(m_day->cboVenue->currentText(), QStringLiteral("Restaurant"));
    QCOMPARE(m_day->cboTimeOfDay->currentText(), MealPeriods::Dinner);
    QCOMPARE(m_day->dtViewReseravtions->date(), Day);
    QCOMPARE(m_day->g->gridModel()->headers(),
             (QStringList{QStringLiteral("Time"), QStringLiteral("Name"), QStringLiteral("Covers"),
                          QStringLiteral("Table(s)"), QStringLiteral("Status"),
                          QStringLiteral("Preferences")}));
    QCOMPARE(names(), QStringList{QStringLiteral("Mr John Smith")});
    // The Time cell stacks start and end in 12-hour form on two lines joined by CR LF.
    QCOMPARE(m_day->g->cellText(1, 0), QStringLiteral("07:00 PM\r\n09:00 PM"));
    QCOMPARE(m_day->g->cellText(1, 2), QStringLiteral("4"));
    QCOMPARE(m_day->g->cellText(1, 3), QStringLiteral("T1, T2"));
    QCOMPARE(m_day->g->cellText(1, 4), QStringLiteral("Booked"));
    QCOMPARE(m_day->g->rowData(1), m_johnDinner);
    // Counts table assignments of the listed rows: T1 and T2 on John's dinner give 2.
    QCOMPARE(m_day->lblTablesAllocated->text(), QStringLiteral("2"));
    QVERIFY(m_day->lblViewResInstructions->text().startsWith(
        QStringLiteral("Instructions - you are currently viewing Dinner reservations for "
                       "15-Jun-2026.")));
    QCOMPARE(m_day->g->rowHeight(0), twipsToPixels(600, m_day->g));
}

void TestDayViewPanel::filtersRefreshTheList()
{
    selectEntry(m_day->cboVenue, QStringLiteral("All Venues"));
    QCOMPARE(names(), (QStringList{QStringLiteral("Restaurant - Mr John Smith"),
                                   QStringLiteral("Terrace - Acme Ltd")}));
    // Acme's dinner has no table, so listing it leaves the count at 2.
    QCOMPARE(m_day->lblTablesAllocated->text(), QStringLiteral("2"));

    m_day->chkShowCancelled->click();
    QCOMPARE(names(), (QStringList{QStringLiteral("Restaurant - Mr John Smith"),
                                   QStringLiteral("Terrace - Acme Ltd"),
                                   QStringLiteral("Restaurant - Mr John Smith")}));
    QCOMPARE(m_day->g->cellText(2, 4), QStringLiteral("Seated"));
    QCOMPARE(m_day->g->cellText(3, 4), QStringLiteral("Cancelled"));
    // The cancelled booking's T2 adds one assignment, so 2 + 0 + 1 = 3, even though T2 is counted
    // twice.
    QCOMPARE(m_day->lblTablesAllocated->text(), QStringLiteral("3"));

    // The reservation at the end of breakfast is in both periods.
    selectEntry(m_day->cboTimeOfDay, MealPeriods::Breakfast);
    QCOMPARE(names(), QStringList{QStringLiteral("Terrace - No Reservation")});
    selectEntry(m_day->cboTimeOfDay, MealPeriods::Lunch);
    QCOMPARE(names(), (QStringList{QStringLiteral("Terrace - No Reservation"),
                                   QStringLiteral("Restaurant - Mr John Smith")}));
    QVERIFY(m_day->lblViewResInstructions->text().contains(QStringLiteral("viewing Lunch")));

    selectEntry(m_day->cboVenue, QStringLiteral("Terrace"));
    // With a single venue chosen, the rows drop the venue prefix.
    QCOMPARE(names(), QStringList{QStringLiteral("No Reservation")});

    m_day->chkShowCancelled->click();
    selectEntry(m_day->cboTimeOfDay, MealPeriods::AllDay);
    // Unticking cancelled and widening to all day leaves the Terrace breakfast booking and Acme's
    // dinner, earliest first.
    QCOMPARE(names(), (QStringList{QStringLiteral("No Reservation"), QStringLiteral("Acme Ltd")}));

    m_day->dtViewReseravtions->setDate(Day.addDays(2));
    // Two days on there are no bookings, so row 1 is the placeholder with -1.
    QCOMPARE(m_day->g->rowData(1), -1);
}

void TestDayViewPanel::spinnerStepsTheDate()
{
    // Each spinner click moves the date by one day and refreshes both the list and the
    // instructions label.
    QTest::mouseClick(m_day->ViewResUp, Qt::LeftButton);
    QCOMPARE(m_day->dtViewReseravtions->date(), Day.addDays(1));
    QCOMPARE(m_day->g->rowData(1), -1);
    QVERIFY(m_day->lblViewResInstructions->text().contains(QStringLiteral("16-Jun-2026")));
    // Two clicks down from the day after land on the day before, which is empty; one more click up
    // returns to Day and John's dinner.
    QTest::mouseClick(m_day->ViewResDown, Qt::LeftButton);
    QTest::mouseClick(m_day->ViewResDown, Qt::LeftButton);
    QCOMPARE(m_day->dtViewReseravtions->date(), Day.addDays(-1));
    QTest::mouseClick(m_day->ViewResUp, Qt::LeftButton);
    QCOMPARE(m_day->g->rowData(1), m_johnDinner);
}

void TestDayViewPanel::emptyDay()
{
    m_day->dtViewReseravtions->setDate(Day.addDays(1));
    Grid* g = m_day->g;
    // An empty day still yields exactly one data row. It holds the message in the Name column and
    // -1 as its data, and it is made current.
    QCOMPARE(g->dataRows(), 1);
    QCOMPARE(g->rowData(1), -1);
    QCOMPARE(g->cellText(1, 1), QStringLiteral("No reservations exist for this date."));
    for (int c : {0, 2, 3, 4, 5})
        QCOMPARE(g->cellText(1, c), QString());
    QCOMPARE(m_day->lblTablesAllocated->text(), QStringLiteral("0"));
    QCOMPARE(g->rowHeight(0), twipsToPixels(600, g));
    QCOMPARE(g->currentGridRow(), 1);
    // Model row 0 is grid row 1, and the placeholder gets the same first-row shade as a listed
    // booking.
    QCOMPARE(g->gridModel()->data(g->gridModel()->index(0, 1), Qt::BackgroundRole).value<QColor>(),
             QColor(207, 218, 229));
}

void TestDayViewPanel::alternatingRowColours()
{
    selectEntry(m_day->cboVenue, QStringLiteral("All Venues"));
    m_day->chkShowCancelled->click();
    GridModel* model = m_day->g->gridModel();
    QCOMPARE(model->rowCount(), 3);
    // Shading alternates by model row across all six columns, starting shaded on row 0.
    const QColor expected[] = {QColor(207, 218, 229), Qt::white, QColor(207, 218, 229)};
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 6; ++c)
            QCOMPARE(model->index(row, c).data(Qt::BackgroundRole).value<QColor>(), expected[row]);
    }
}

// A double booking the book held from before its guards: both rows say so, in words and red.
void TestDayViewPanel::doubleBookingIsMarked()
{
    // Writes the assignment past the guards, giving Acme T1 while John's dinner holds it from
    // 20:00 to 21:00.
    Fixture::assignTableUnguarded(m_ts->db(), m_acmeDinner, m_t1);
    selectEntry(m_day->cboVenue, QStringLiteral("All Venues"));
    m_day->chkShowCancelled->click();
    GridModel* model = m_day->g->gridModel();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(m_day->g->cellText(1, 3), QStringLiteral("T1, T2\r\nDouble booked"));
    QCOMPARE(m_day->g->cellText(2, 3), QStringLiteral("T1\r\nDouble booked"));
    // The cancelled booking also overlaps John's T2 but is not marked, so cancelled rows do not
    // count as clashes.
    QVERIFY(!m_day->g->cellText(3, 3).contains(QLatin1String("Double booked")));
    QCOMPARE(model->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 199, 206));
    QCOMPARE(model->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 199, 206));
    // Only the Name column is checked for the clash shade; the unmarked third row keeps its
    // alternating colour.
    QCOMPARE(model->index(2, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(207, 218, 229));
}

void TestDayViewPanel::requestedRowIsSelected()
{
    selectEntry(m_day->cboVenue, QStringLiteral("All Venues"));
    Grid* g = m_day->g;
    // The argument is the grid row to select after the refresh, and the whole row of six cells
    // becomes selected.
    m_day->RefreshReservationScreen(2);
    QCOMPARE(g->currentGridRow(), 2);
    QCOMPARE(g->currentRowData(), g->rowData(2));
    QCOMPARE(g->selectionModel()->selectedIndexes().size(), 6);
    m_day->RefreshReservationScreen(5);
    // A row past the two listed leaves no current row, reported as 0.
    QCOMPARE(g->currentGridRow(), 0);
}

void TestDayViewPanel::venueChangeWaitsForLoading()
{
    // While the session flags loading, a venue change must not refresh, so the Restaurant dinner
    // list stays.
    m_ts->session().IsLoading = true;
    selectEntry(m_day->cboVenue, QStringLiteral("Terrace"));
    QCOMPARE(names(), QStringList{QStringLiteral("Mr John Smith")});
    m_ts->session().IsLoading = false;
    selectEntry(m_day->cboVenue, QStringLiteral("All Venues"));
    QCOMPARE(names().size(), 2);
}

void TestDayViewPanel::occasionFollowsTheSetting()
{
    // Occasion 2 is rendered as "(Birthday)" on a second line of the Name cell, but only while the
    // setting is on at the time of the menu refresh.
    m_ts->db().execute(QStringLiteral("UPDATE Reservation SET SpecialOccassionID = 2 WHERE ID = ?"),
                       {m_johnDinner});
    m_ts->session().settings().setShowSpecialOccassionOnResList(true);
    m_window->action(QStringLiteral("mnuToolsRefresh"))->trigger();
    QCOMPARE(names(), QStringList{QStringLiteral("Mr John Smith\r\n(Birthday)")});
    m_ts->session().settings().setShowSpecialOccassionOnResList(false);
    m_window->action(QStringLiteral("mnuToolsRefresh"))->trigger();
    QCOMPARE(names(), QStringList{QStringLiteral("Mr John Smith")});
}

void TestDayViewPanel::refreshRunsAFixedNumberOfStatements()
{
    Database& db = m_ts->db();
    selectEntry(m_day->cboVenue, QStringLiteral("All Venues"));
    // Counting starts after the venue change, so only the refresh from the checkbox is measured.
    // The bound must hold whatever the number of rows, so one query per row would break it.
    db.resetStatementCount();
    m_day->chkShowCancelled->click();
    QCOMPARE(m_day->g->dataRows(), 3);
    QVERIFY2(db.statementCount() <= 4, qPrintable(QString::number(db.statementCount())));
}

void TestDayViewPanel::nameColumnTakesTheRest()
{
    // The window is shown and exposed so the viewport has a real width. Layout after each resize
    // settles through events, hence QTRY_COMPARE.
    m_window->resize(1400, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    Grid* g = m_day->g;
    // The Name column takes what the viewport leaves after the five other columns and a 100-twip
    // margin.
    auto expectedName = [g] {
        int others = 0;
        for (int c : {0, 2, 3, 4, 5})
            others += g->columnWidth(c);
        return g->viewport()->width() - others - twipsToPixels(100, g);
    };
    QTRY_COMPARE(g->columnWidth(1), expectedName());
    // The Time column keeps a floor of 800 twips and is at least as wide as the widest time text.
    QVERIFY(g->columnWidth(0) >= twipsToPixels(800, g));
    QVERIFY(g->columnWidth(0) >= g->fontMetrics().horizontalAdvance(QStringLiteral("00:00 PM")));
    QCOMPARE(g->columnWidth(5), twipsToPixels(2400, g));
    m_window->resize(1100, 800);
    QTRY_COMPARE(g->columnWidth(1), expectedName());
    // A refresh keeps the widths.
    m_day->chkShowCancelled->click();
    // The Table(s) column stays at its fixed 1600 twips, and Name still fills the rest after the
    // refresh.
    QCOMPARE(g->columnWidth(3), twipsToPixels(1600, g));
    QCOMPARE(g->columnWidth(1), expectedName());
}

QTEST_MAIN(TestDayViewPanel)
#include "tst_dayviewpanel.moc"
