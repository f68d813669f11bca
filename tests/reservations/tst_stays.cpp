/*
 * Checks how a reservation's stay (date, meal period, slot and length on the reservation form) is
 * stored when it is opened, changed, made new or taken as a walk-in, and that no table ends up
 * under two live reservations. open builds the session at a given time with lunch ending at 2:00
 * PM, rebuilds the form's time slots and adds tables T1 and T2; book adds a customer and a
 * reservation on T1. The tables dialog is driven from a zero-delay timer armed by
 * whenTablesDialogOpens, so it must be armed before the event loop next runs. Tests end by
 * counting double bookings with Check::doubleBookings.
 */
#include "support/TestSupport.h"

#include "app/ui/frmMain.h"
#include "availability/ui/frmAvailableTables.h"
#include "base/ui/Grid.h"
#include "base/ui/ListHelpers.h"
#include "reservations/ui/DayViewPanel.h"
#include "reservations/ui/ReservationPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTimer>
#include <QtTest>
#include <functional>

// A reservation's stay is what its form shows, never changes by itself, and never puts a table
// under two live reservations, whichever way it is changed.
class TestStays : public QObject
{
    Q_OBJECT

private slots:
    // Destroys the window before the session it was built on, after each test function.
    void cleanup();
    void clashingChangeAsksFirst_data();
    void clashingChangeAsksFirst();
    void newReservationStoresTheStayItsTablesWereChosenFor();
    void statusBroughtBackOntoHeldTableIsRefused_data();
    void statusBroughtBackOntoHeldTableIsRefused();
    void openingChangesNothing_data();
    void openingChangesNothing();
    void walkInTakesTheSlotItFallsIn_data();
    void walkInTakesTheSlotItFallsIn();
    void staysAreWallClockOnDaylightSavingNights_data();
    void staysAreWallClockOnDaylightSavingNights();

private:
    void open(const QDateTime& now);
    // A customer's reservation on T1.
    qint64 book(const QString& last, const QDateTime& start, int minutes, int status = 2);
    QString row(qint64 id) const;
    QString startOf(qint64 id) const;
    int tablesOf(qint64 id) const;
    // Runs drive on the tables dialog once it is shown, and counts its openings.
    void whenTablesDialogOpens(const std::function<void(frmAvailableTables&)>& drive);
    void selectOnDayView(qint64 id);

    std::unique_ptr<TestSession> ts;
    std::unique_ptr<frmMain> w;
    ReservationPanel* form = nullptr;
    DayViewPanel* day = nullptr;
    qint64 t1 = 0;
    int dialogsOpened = 0;
};

namespace
{

const QDate Day(2026, 6, 15);

QDateTime at(int h, int m, int dayOffset = 0)
{
    return QDateTime(Day.addDays(dayOffset), QTime(h, m));
}

} // namespace

void TestStays::cleanup()
{
    w.reset();
    ts.reset();
}

void TestStays::open(const QDateTime& now)
{
    ts = std::make_unique<TestSession>(now);
    w = std::make_unique<frmMain>(ts->session());
    QCOMPARE(w->Load(), frmMain::LoadResult::Loaded);
    // Lunch ends at 2:00 PM.
    Fixture::setPeriods(ts->db(), QTime(11, 0), QTime(14, 0));
    form = w->reservationForm();
    // Slots are rebuilt after setPeriods so the form's lists follow the new lunch end.
    form->BuildTimeSlots();
    day = w->dayView();
    t1 = Fixture::addTable(ts->db(), QStringLiteral("T1"), 4, 1);
    Fixture::addTable(ts->db(), QStringLiteral("T2"), 4, 1);
    // Reset here so each test counts only its own tables dialogs.
    dialogsOpened = 0;
    w->show();
}

// Each call adds its own customer, and the stay ends the given minutes after start; status
// defaults to 2.
qint64 TestStays::book(const QString& last, const QDateTime& start, int minutes, int status)
{
    const qint64 guest = Fixture::addCustomer(ts->db(), QStringLiteral("John"), last);
    const qint64 id =
        Fixture::addReservation(ts->db(), start, start.addSecs(minutes * 60), status, 1, guest);
    Fixture::assignTable(ts->db(), id, t1);
    return id;
}

// Joins every column of the row with '|' and writes NULL for null values, so comparing two results
// catches a change in any column; a missing row gives an empty string.
QString TestStays::row(qint64 id) const
{
    // Every column, as stored.
    QSqlQuery q = ts->db().query(QStringLiteral("SELECT * FROM Reservation WHERE ID = ?"), {id});
    QStringList values;
    if (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
    }
    return values.join(QLatin1Char('|'));
}

// Despite the name, returns ReservationDate and ReservationToDate joined by a space, so one string
// holds both ends of the stay, as in the expected values of the tests.
QString TestStays::startOf(qint64 id) const
{
    return ts->db()
        .scalar(QStringLiteral("SELECT ReservationDate || ' ' || ReservationToDate FROM "
                               "Reservation WHERE ID = ?"),
                {id})
        .toString();
}

int TestStays::tablesOf(qint64 id) const
{
    return ts->db()
        .scalar(QStringLiteral("SELECT count(*) FROM ReservationTable WHERE ReservationID = ?"),
                {id})
        .toInt();
}

// The single-shot timer fires the next time the event loop runs, which is inside the modal
// dialog's own loop when a click opens it, or inside QTest::qWait. It fires once: a tables dialog
// found then is counted and driven, any other modal window is closed, and with no modal window
// nothing happens, which leaves dialogsOpened at zero.
void TestStays::whenTablesDialogOpens(const std::function<void(frmAvailableTables&)>& drive)
{
    QTimer::singleShot(0, this, [this, drive] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<frmAvailableTables*>(modal)) {
            ++dialogsOpened;
            drive(*dialog);
        } else if (modal) {
            modal->close();
        }
    });
}

void TestStays::selectOnDayView(qint64 id)
{
    // Sets the day, the All Day period and Show Cancelled before refreshing, so the listing covers
    // the whole day and includes cancelled reservations.
    day->dtViewReseravtions->setDate(Day);
    SelectListItemByText(day->cboTimeOfDay, QStringLiteral("All Day"));
    day->chkShowCancelled->setChecked(true);
    day->RefreshReservationScreen(1);
    for (int r = 1; r <= day->g->dataRows(); ++r) {
        if (day->g->rowData(r) == id)
            day->g->selectGridRow(r);
    }
    // Fails when no listed row carries the id.
    QCOMPARE(day->g->currentRowData(), id);
}

// The four ways a test alters the stay on the form; passed through test data as an int.
enum class Change { Slot, Length, Date, Period };

// The reservation under test runs 5 to 7 PM on T1. A 7 PM slot gives 7 to 9 PM and a 240-minute
// length gives 5 to 9 PM, both clashing with the 8 PM booking; the next day clashes with that
// day's 5 PM booking; Lunch moves it to 11 AM to 1 PM, clashing with the 11 AM booking. Each
// change runs with both answers.
void TestStays::clashingChangeAsksFirst_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("clashWith");
    QTest::addColumn<QString>("newStay");
    const QString smith = QStringLiteral("Mr John Smith from 8:00 PM to 10:00 PM");
    const QString brown = QStringLiteral("Mr John Brown from 5:00 PM to 7:00 PM");
    const QString green = QStringLiteral("Mr John Green from 11:00 AM to 1:00 PM");
    for (const bool yes : {false, true}) {
        const char* answer = yes ? "Yes" : "No";
        QTest::addRow("slot onto the next party, %s", answer)
            << int(Change::Slot) << yes << smith
            << QStringLiteral("2026-06-15 19:00:00 2026-06-15 21:00:00");
        QTest::addRow("lengthened to 240 minutes, %s", answer)
            << int(Change::Length) << yes << smith
            << QStringLiteral("2026-06-15 17:00:00 2026-06-15 21:00:00");
        QTest::addRow("date moved, %s", answer)
            << int(Change::Date) << yes << brown
            << QStringLiteral("2026-06-16 17:00:00 2026-06-16 19:00:00");
        QTest::addRow("period changed, %s", answer)
            << int(Change::Period) << yes << green
            << QStringLiteral("2026-06-15 11:00:00 2026-06-15 13:00:00");
    }
}

void TestStays::clashingChangeAsksFirst()
{
    QFETCH(int, change);
    QFETCH(bool, yes);
    QFETCH(QString, clashWith);
    QFETCH(QString, newStay);
    open(at(12, 0));
    book(QStringLiteral("Smith"), at(20, 0), 120);
    book(QStringLiteral("Brown"), at(17, 0, 1), 120);
    book(QStringLiteral("Green"), at(11, 0), 120);
    const qint64 ours = book(QStringLiteral("Lee"), at(17, 0), 120);
    w->ShowReservationEditScreen(ours);
    const QString before = row(ours);

    // The answer is queued before the change, since the question can come as soon as the field
    // changes.
    ts->prompter->setNextAnswer(yes ? Prompter::Answer::Yes : Prompter::Answer::No);
    switch (Change(change)) {
    case Change::Slot:
        SelectListItemByText(form->cboResTime, QStringLiteral("7:00 PM"));
        break;
    case Change::Length:
        SelectListItemByText(form->cboResDineLength, QStringLiteral("240 minutes"));
        break;
    case Change::Date:
        form->dtResDate->setDate(Day.addDays(1));
        break;
    case Change::Period:
        SelectListItemByText(form->cboResTimeOfDay, QStringLiteral("Lunch"));
        break;
    }
    // The tables dialog opens once the change has been handled; T1 is not offered, and the
    // table that is comes ticked.
    QStringList offered;
    whenTablesDialogOpens([&offered](frmAvailableTables& dialog) {
        for (int r = 1; r <= dialog.g->dataRows(); ++r)
            offered << dialog.g->cellText(r, 0);
        QVERIFY(dialog.isChosen(1));
        dialog.cdmOk->click();
    });
    // Spins the event loop so the armed timer can find and drive the tables dialog.
    QTest::qWait(20);

    QCOMPARE(ts->prompter->texts(),
             QStringList{QStringLiteral("Table T1 is already booked for ") + clashWith +
                         QStringLiteral(".\r\n\r\nDo you want to choose other tables for the new "
                                        "time?")});
    // On Yes the new stay is stored and T1 is swapped for T2; on No the row, the single table and
    // the form's fields all stay as they were.
    if (yes) {
        QCOMPARE(startOf(ours), newStay);
        QCOMPARE(dialogsOpened, 1);
        QCOMPARE(offered, QStringList{QStringLiteral("T2")});
        QCOMPARE(ts->db()
                     .scalar(QStringLiteral("SELECT group_concat(t.Name) FROM ReservationTable "
                                            "rt JOIN [table] t ON t.ID = rt.TableID WHERE "
                                            "rt.ReservationID = ?"),
                             {ours})
                     .toString(),
                 QStringLiteral("T2"));
    } else {
        QCOMPARE(row(ours), before);
        QCOMPARE(tablesOf(ours), 1);
        QCOMPARE(dialogsOpened, 0);
        // The form shows the stored stay again.
        QCOMPARE(form->dtResDate->date(), Day);
        QCOMPARE(form->cboResTimeOfDay->currentText(), QStringLiteral("Dinner"));
        QCOMPARE(form->cboResTime->currentText(), QStringLiteral("5:00 PM"));
        QCOMPARE(form->cboResDineLength->currentText(), QStringLiteral("120 minutes"));
    }
    QCOMPARE(Check::doubleBookings(ts->db()), 0);
}

void TestStays::newReservationStoresTheStayItsTablesWereChosenFor()
{
    // Made at 7:10 PM while the form shows the first Dinner slot: T1 is free then, not at 7:10.
    open(at(19, 10));
    const qint64 smith = book(QStringLiteral("Smith"), at(19, 0), 120);
    day->dtViewReseravtions->setDate(Day);
    // Make Reservation creates the reservation at once for the day shown and fills the form with
    // the first Dinner slot, 2:00 PM, stored as 2:00 to 4:00 PM; T1 is free then because the other
    // booking starts at 7 PM.
    day->cmdViewResMakeReservation->click();
    const qint64 id = ts->session().CurrentReservationId;
    QCOMPARE(form->cboResTime->currentText(), QStringLiteral("2:00 PM"));
    QCOMPARE(startOf(id), QStringLiteral("2026-06-15 14:00:00 2026-06-15 16:00:00"));

    // Armed before the click, since the availability button opens the dialog modally and the timer
    // runs inside it.
    whenTablesDialogOpens([](frmAvailableTables& dialog) {
        QCOMPARE(dialog.g->cellText(1, 0), QStringLiteral("T1"));
        QVERIFY(dialog.isChosen(1));
        dialog.cdmOk->click();
    });
    form->cmdResCheckAvailability->click();
    QCOMPARE(tablesOf(id), 1);
    QCOMPARE(Check::doubleBookings(ts->db()), 0);

    // Then the time is moved onto Smith's stay and the user keeps the tables.
    ts->prompter->setNextAnswer(Prompter::Answer::No);
    SelectListItemByText(form->cboResTime, QStringLiteral("6:00 PM"));
    QCOMPARE(form->cboResTime->currentText(), QStringLiteral("2:00 PM"));
    QCOMPARE(startOf(id), QStringLiteral("2026-06-15 14:00:00 2026-06-15 16:00:00"));
    // OK is enabled by hand before the click, and completing must still store the 2:00 PM stay and
    // leave T1 with the other booking.
    form->cmdResOk->setEnabled(true);
    form->cmdResOk->click();
    QCOMPARE(startOf(id), QStringLiteral("2026-06-15 14:00:00 2026-06-15 16:00:00"));
    QCOMPARE(tablesOf(smith), 1);
    QCOMPARE(Check::doubleBookings(ts->db()), 0);
}

// Starting statuses 5 and 6, which the Cancel Reservation and Departed buttons set, each tried
// with the three buttons that bring a reservation back into service.
void TestStays::statusBroughtBackOntoHeldTableIsRefused_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("button");
    for (const int from : {5, 6}) {
        for (const char* button : {"cmdViewResArrived", "cmdViewResSeated", "cmdViewResAtBar"})
            QTest::addRow("%d by %s", from, button) << from << QString::fromLatin1(button);
    }
}

void TestStays::statusBroughtBackOntoHeldTableIsRefused()
{
    QFETCH(int, from);
    QFETCH(QString, button);
    open(at(21, 0));
    // Left T1 at 9:00 PM; Smith took it at 9:00 PM.
    const qint64 left = book(QStringLiteral("Lee"), at(19, 0), 120, from);
    book(QStringLiteral("Smith"), at(21, 0), 120);
    selectOnDayView(left);

    // The refusal is an error message naming the holder of T1, and the stored status stays as it
    // was.
    day->findChild<QPushButton*>(button)->click();
    QCOMPARE(ts->prompter->texts(),
             QStringList{QStringLiteral("Table T1 is already booked for Mr John Smith from 9:00 "
                                        "PM to 11:00 PM. The status was not changed.")});
    QCOMPARE(ts->prompter->shown.first().icon, Prompter::Icon::Error);
    QCOMPARE(ts->db()
                 .scalar(QStringLiteral("SELECT ReservationStatusID FROM Reservation WHERE ID = ?"),
                         {left})
                 .toInt(),
             from);
    QCOMPARE(Check::doubleBookings(ts->db()), 0);
}

// Stored stays the form must show exactly as they are: a 2:30 PM start that falls in Dinner once
// lunch ends, a 45-minute and a 0-minute length, a 7:10 PM start off the quarter hours, and a 1:45
// PM Lunch start with 90 minutes.
void TestStays::openingChangesNothing_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("length");
    QTest::newRow("2:30 PM, after lunch ends at 2:00 PM") << at(14, 30) << 120 << 2 << "Dinner"
                                                          << "2:30 PM"
                                                          << "120 minutes";
    QTest::newRow("45-minute stay") << at(19, 0) << 45 << 2 << "Dinner"
                                    << "7:00 PM"
                                    << "45 minutes";
    QTest::newRow("departed, end at its start") << at(19, 0) << 0 << 6 << "Dinner"
                                                << "7:00 PM"
                                                << "0 minutes";
    QTest::newRow("off the quarter hours") << at(19, 10) << 120 << 2 << "Dinner"
                                           << "7:10 PM"
                                           << "120 minutes";
    QTest::newRow("last lunch slot") << at(13, 45) << 90 << 3 << "Lunch"
                                     << "1:45 PM"
                                     << "90 minutes";
}

void TestStays::openingChangesNothing()
{
    QFETCH(QDateTime, start);
    QFETCH(int, minutes);
    QFETCH(int, status);
    QFETCH(QString, period);
    QFETCH(QString, slot);
    QFETCH(QString, length);
    open(at(12, 0));
    const qint64 id = book(QStringLiteral("Lee"), start, minutes, status);
    // An occasion no longer offered is shown as the first one but stays stored.
    ts->db().execute(QStringLiteral("UPDATE Reservation SET SpecialOccassionID = 6, price = 1250, "
                                    "takenby = 'Ann' WHERE ID = ?"),
                     {id});
    // Deleting the occasion row leaves the reservation pointing at an id the form cannot list;
    // price and takenby are set so row compares those columns too.
    ts->db().execute(QStringLiteral("DELETE FROM specialoccassion WHERE ID = 6"));
    const QString before = row(id);

    // Opening must show the stored period, slot and length and write nothing back.
    w->ShowReservationEditScreen(id);
    QCOMPARE(form->cboResTimeOfDay->currentText(), period);
    QCOMPARE(form->cboResTime->currentText(), slot);
    QCOMPARE(form->cboResDineLength->currentText(), length);
    QCOMPARE(row(id), before);

    // Completing without a change keeps the stay too.
    form->cmdResOk->click();
    QCOMPARE(row(id), before);
    QVERIFY(ts->prompter->shown.isEmpty());

    // The extra entries belong to that reservation only.
    day->cmdViewResMakeReservation->click();
    // For a new reservation the length list is back to five entries and the 7:10 PM slot is gone.
    QCOMPARE(form->cboResDineLength->count(), 5);
    QVERIFY(form->cboResTime->findText(QStringLiteral("7:10 PM")) < 0);
}

// A walk-in starts at the next quarter hour after now: 2:20 PM becomes 2:30 PM and 1:50 PM becomes
// 2:00 PM, both in Dinner since lunch ends at 2:00 PM; 7:01 PM becomes 7:15 PM; 11:50 PM becomes
// midnight on the next day, in Breakfast/Brunch.
void TestStays::walkInTakesTheSlotItFallsIn_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("stored");
    QTest::newRow("2:20 PM, after lunch") << at(14, 20) << "Dinner"
                                          << "2:30 PM"
                                          << "2026-06-15 14:30:00";
    QTest::newRow("1:50 PM, last lunch quarter") << at(13, 50) << "Dinner"
                                                 << "2:00 PM"
                                                 << "2026-06-15 14:00:00";
    QTest::newRow("7:01 PM") << at(19, 1) << "Dinner"
                             << "7:15 PM"
                             << "2026-06-15 19:15:00";
    QTest::newRow("11:50 PM, next day") << at(23, 50) << "Breakfast/Brunch"
                                        << "12:00 AM"
                                        << "2026-06-16 00:00:00";
}

void TestStays::walkInTakesTheSlotItFallsIn()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, period);
    QFETCH(QString, slot);
    QFETCH(QString, stored);
    open(now);
    // No table fits in a new book, so the host is shown the list.
    whenTablesDialogOpens([](frmAvailableTables& dialog) { dialog.reject(); });
    day->cmdViewRes_WalkIn->click();
    const qint64 id = ts->session().CurrentReservationId;
    QVERIFY(id > 0);
    QCOMPARE(form->cboResTimeOfDay->currentText(), period);
    QCOMPARE(form->cboResTime->currentText(), slot);
    // Only the start date and time are compared, and the form's date must match the stored day,
    // which moves forward in the 11:50 PM row.
    QCOMPARE(startOf(id).left(19), stored);
    QCOMPARE(form->dtResDate->date().toString(Qt::ISODate), stored.left(10));
}

void TestStays::staysAreWallClockOnDaylightSavingNights_data()
{
    QTest::addColumn<QDate>("night");
    // The last Sundays of March and October: clocks go forward, then back, in much of Europe.
    QTest::newRow("spring forward") << QDate(2027, 3, 28);
    QTest::newRow("fall back") << QDate(2026, 10, 25);
}

// The reservation is stored from 1:00 to 2:00 UTC on a night when many local zones skip or repeat
// an hour near then; the form must read it as 1:00 AM, and each change must store plain wall-clock
// times two hours on from the start, with no hour added or lost and no prompt.
void TestStays::staysAreWallClockOnDaylightSavingNights()
{
    QFETCH(QDate, night);
    const QString d = night.toString(Qt::ISODate);
    open(QDateTime(night.addDays(-1), QTime(12, 0)));
    const qint64 id = Fixture::addReservation(ts->db(), QDateTime(night, QTime(1, 0), Qt::UTC),
                                              QDateTime(night, QTime(2, 0), Qt::UTC), 2);
    w->ShowReservationEditScreen(id);
    QCOMPARE(form->cboResTime->currentText(), QStringLiteral("1:00 AM"));

    SelectListItemByText(form->cboResDineLength, QStringLiteral("120 minutes"));
    QCOMPARE(startOf(id), d + QStringLiteral(" 01:00:00 ") + d + QStringLiteral(" 03:00:00"));
    SelectListItemByText(form->cboResTime, QStringLiteral("2:30 AM"));
    QCOMPARE(startOf(id), d + QStringLiteral(" 02:30:00 ") + d + QStringLiteral(" 04:30:00"));
    QVERIFY(ts->prompter->shown.isEmpty());
}

QTEST_MAIN(TestStays)
#include "tst_stays.moc"
