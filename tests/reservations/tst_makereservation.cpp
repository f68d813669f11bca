/*
 * Drives the main window through whole reservation flows (starting a booking from the day view,
 * menu or toolbar, picking tables in the modal availability dialog, completing or cancelling it,
 * and taking walk-ins) and checks both the widgets and the rows left in the database. Each test
 * calls open, or builds the same objects itself, to get a TestSession with a fixed clock, an open
 * database and a loaded frmMain; cleanup then destroys the window before the session. Fixture
 * helpers seed tables, customers and reservations straight into the database before the clicks are
 * simulated, and reservationRow and count read the results back. Modal dialogs are answered by
 * queuing a callback through whenTablesDialogOpens before the click that opens them, and prompts
 * land in the session's prompter, whose shown list and next answer the tests inspect and set.
 */
#include "support/TestSupport.h"

#include "base/ui/Grid.h"

#include "app/ui/frmMain.h"
#include "availability/ui/frmAvailableTables.h"
#include "base/core/MealPeriods.h"
#include "base/ui/ListHelpers.h"
#include "data/core/Values.h"
#include "reservations/ui/DayViewPanel.h"
#include "reservations/ui/ReservationPanel.h"
#include <QLabel>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

// The road of one reservation through the main window: starting it, choosing its tables,
// completing or cancelling it, and walk-ins.
class TestMakeReservation : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function and after every data row, so each row starts from a fresh
    // session and window built by open.
    void cleanup();

    // Checks the row inserted when a booking is started and the defaults the form is reset to.
    void startInsertsTheRowBeingMade();
    void allVenuesIsRefused();
    void menuAndToolbarStartWithNoReservationOpen();
    void blockDurationPresetsTheDineLength_data();
    void blockDurationPresetsTheDineLength();
    // Follows one booking from start, through table choice and customer details, to completion and
    // its line in the day view.
    void roadOfOneReservation();
    void mandatoryPhoneStopsCompletion();
    void cancelThrowsANewReservationAway();
    void cancelMarksAStoredReservationCancelled();
    void walkInStartsAtTheNextQuarterHour_data();
    void walkInStartsAtTheNextQuarterHour();
    void walkInKeepsTheShownPeriodWithoutBreakfast();
    void walkInTakesTheBestTables_data();
    void walkInTakesTheBestTables();
    void dineLengthFollowsTheCovers_data();
    void dineLengthFollowsTheCovers();
    void coversPerSlotWarnsTheHost_data();
    void coversPerSlotWarnsTheHost();

private:
    // Builds the session with the given clock, opens its database and loads the window, failing
    // the test unless Load reports Loaded; day and form are then refreshed from the new window.
    void open(const QDateTime& now);
    // Reads one Reservation row by ID, giving an empty record when no row matches.
    QSqlRecord reservationRow(qint64 id) const;
    // Runs a single-value query and returns it as an int; used for count(*) checks with optional
    // bound values.
    int count(const QString& sql, const QVariantList& binds = {}) const;
    // Runs `drive` on the available tables dialog once it is on screen.
    void whenTablesDialogOpens(const std::function<void(frmAvailableTables&)>& drive);

    // Owns the test session, its database and its prompter; replaced by each call to open and
    // released in cleanup.
    std::unique_ptr<TestSession> ts;
    // Main window under test; it is given the session from ts, so it must be destroyed before ts.
    std::unique_ptr<frmMain> w;
    // Points into w and is not owned; it is only valid until w is reset or replaced.
    DayViewPanel* day = nullptr;
    ReservationPanel* form = nullptr;
};

namespace
{

// Fixed day that every test's clock and expected stored values are built from, so date-based
// results do not depend on when the tests run.
const QDate Today(2026, 6, 15);

// Formats a date and clock time with toDbDateTime, the same form the Reservation columns are
// compared against, so checks are plain string equality.
QString stored(const QDate& date, int h, int m)
{
    return toDbDateTime(QDateTime(date, QTime(h, m)));
}

} // namespace

// Every test except walkInKeepsTheShownPeriodWithoutBreakfast starts here; that one must change a
// setting between creating the session and opening the database.
void TestMakeReservation::open(const QDateTime& now)
{
    ts = std::make_unique<TestSession>(now);
    ts->openDatabase();
    w = std::make_unique<frmMain>(ts->session());
    // QCOMPARE returns from this helper only, so a failed load still lets the calling test go on
    // unless it is checked there.
    QCOMPARE(w->Load(), frmMain::LoadResult::Loaded);
    day = w->dayView();
    form = w->reservationForm();
}

// The window goes first because it was built on the session that ts owns; resetting ts first would
// leave the window holding a destroyed session.
void TestMakeReservation::cleanup()
{
    w.reset();
    ts.reset();
}

QSqlRecord TestMakeReservation::reservationRow(qint64 id) const
{
    QSqlQuery q = ts->db().query(QStringLiteral("SELECT * FROM Reservation WHERE ID = ?"), {id});
    // An empty QSqlRecord stands for a missing row, which cancelThrowsANewReservationAway tests
    // with isEmpty.
    return q.next() ? q.record() : QSqlRecord();
}

int TestMakeReservation::count(const QString& sql, const QVariantList& binds) const
{
    // A query that returns no row gives an invalid QVariant, which toInt turns into 0.
    return ts->db().scalar(sql, binds).toInt();
}

// The tables dialog is modal, so the click that opens it blocks until it closes; the callback has
// to be queued before that click.
void TestMakeReservation::whenTablesDialogOpens(
    const std::function<void(frmAvailableTables&)>& drive)
{
    // A zero-delay timer fires inside the dialog's own event loop once it is running; drive is
    // copied into the lambda so the caller's argument may go out of scope, and the this context
    // drops the timer if the test object is gone.
    QTimer::singleShot(0, this, [drive] {
        QWidget* modal = QApplication::activeModalWidget();
        // Any other modal window found on top is closed instead, so the blocked click can return
        // rather than leave the test waiting.
        if (auto* dialog = qobject_cast<frmAvailableTables*>(modal))
            drive(*dialog);
        else if (modal)
            modal->close();
    });
}

// The date is moved five days ahead and covers and taken-by are typed before the start, to show
// that the new row takes the day view's date while the typed fields are reset.
void TestMakeReservation::startInsertsTheRowBeingMade()
{
    open(QDateTime(Today, QTime(19, 10)));
    day->dtViewReseravtions->setDate(Today.addDays(5));
    form->txtResNoOfCovers->setText(QStringLiteral("7"));
    form->txtResTakenBy->setText(QStringLiteral("Ann"));

    day->cmdViewResMakeReservation->click();
    const qint64 id = ts->session().CurrentReservationId;
    QVERIFY(id > 0);
    const QSqlRecord r = reservationRow(id);
    // The row holds the stay the form shows: the first Dinner slot for the default length.
    QCOMPARE(form->cboResTime->currentText(), QStringLiteral("3:00 PM"));
    QCOMPARE(form->cboResDineLength->currentText(), QStringLiteral("120 minutes"));
    QCOMPARE(r.value(QStringLiteral("ReservationDate")).toString(),
             stored(Today.addDays(5), 15, 0));
    QCOMPARE(r.value(QStringLiteral("ReservationToDate")).toString(),
             stored(Today.addDays(5), 17, 0));
    // Status 4 is what a row has while it is still being made; completion and cancellation change
    // it in later tests.
    QCOMPARE(r.value(QStringLiteral("ReservationStatusID")).toInt(), 4);
    QCOMPARE(r.value(QStringLiteral("CustomerID")).toInt(), 1);
    QCOMPARE(r.value(QStringLiteral("BookedUserID")).toInt(), 1);
    QCOMPARE(r.value(QStringLiteral("NoGuests")).toInt(), 2);
    QCOMPARE(r.value(QStringLiteral("SpecialOccassionID")).toInt(), 1);
    QCOMPARE(r.value(QStringLiteral("MealPlanID")).toInt(), 1);
    QCOMPARE(r.value(QStringLiteral("price")).toInt(), 0);
    QCOMPARE(r.value(QStringLiteral("VenueID")).toInt(), 1);
    // These text columns must hold empty strings, not NULL, so each is checked both for non-null
    // and for empty.
    for (const char* text : {"Notes", "PaymentMethod", "CreditCardNo", "CreditCardExpiry",
                             "CreditCardType", "takenby"}) {
        QVERIFY2(!r.value(QString::fromLatin1(text)).isNull(), text);
        QCOMPARE(r.value(QString::fromLatin1(text)).toString(), QString());
    }

    // A fresh start marks the booking as new and moves to screen 2 with OK disabled, unlike a
    // walk-in, where OK is enabled at once.
    QVERIFY(ts->session().IsNewReservation);
    QCOMPARE(ts->session().CurrentScreen, 2);
    QVERIFY(!form->cmdResOk->isEnabled());
    QCOMPARE(form->dtResDate->date(), Today.addDays(5));
    QCOMPARE(form->cboResDineLength->currentText(), QStringLiteral("120 minutes"));
    // The covers typed before the start were reset to 2, which matches the NoGuests stored in the
    // row.
    QCOMPARE(form->txtResNoOfCovers->text(), QStringLiteral("2"));
    QCOMPARE(form->txtResPrice->text(), formatMoney(0));
    QVERIFY(form->txtResTakenBy->text().isEmpty());
    QVERIFY(form->cboResVenue->isEnabled());
    QCOMPARE(selectedItemData(form->cboResVenue), 1);
    QCOMPARE(form->cboResSpecialOccasion->currentIndex(), 0);

    // A second start lists each occasion once.
    const int occasions = form->cboResSpecialOccasion->count();
    QVERIFY(occasions > 0);
    day->cmdViewResMakeReservation->click();
    QCOMPARE(form->cboResSpecialOccasion->count(), occasions);
    // The second start inserts its own row rather than reusing the first, so its ID is larger.
    QVERIFY(ts->session().CurrentReservationId > id);
}

// Index 0 of the day view's venue list is the all-venues entry, from which a booking cannot be
// started.
void TestMakeReservation::allVenuesIsRefused()
{
    open(QDateTime(Today, QTime(19, 10)));
    day->cboVenue->setCurrentIndex(0);
    day->cmdViewResMakeReservation->click();
    QCOMPARE(ts->prompter->texts(),
             QStringList{QStringLiteral(
                 "No Venue has been selected. Please select a Venue and try again.")});
    QCOMPARE(ts->prompter->shown.last().icon, Prompter::Icon::Error);
    // The refusal happens before any insert, and the window stays on screen 0.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Reservation")), 0);
    QCOMPARE(ts->session().CurrentScreen, 0);
}

void TestMakeReservation::menuAndToolbarStartWithNoReservationOpen()
{
    open(QDateTime(Today, QTime(19, 10)));
    Session& s = ts->session();
    // Captured before any row exists, to show later that starting a new booking leaves this
    // reservation's start time untouched.
    const QString before = stored(Today, 19, 0);
    // This local named open hides the member function open for the rest of the test.
    const qint64 open = Fixture::addReservation(ts->db(), QDateTime(Today, QTime(19, 0)),
                                                QDateTime(Today, QTime(21, 0)), 2);

    // The time-of-day setting picks the meal period the new form opens with.
    s.settings().setTimeOfDay(QStringLiteral("Lunch"));
    // A reservation and customer are made to look open, so the test can see that the menu start
    // clears the customer and creates a new row instead of reusing this one.
    s.CurrentReservationId = open;
    s.CurrentCustomerId = 5;
    QAction* menu = w->action(QStringLiteral("mnuMakeReservation"));
    QCOMPARE(menu->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    menu->trigger();
    QCOMPARE(form->cboResTimeOfDay->currentText(), QStringLiteral("Lunch"));
    QCOMPARE(s.CurrentCustomerId, -1);
    QVERIFY(s.CurrentReservationId > open);
    // Choosing the period rebuilt the slots without touching the reservation open before.
    QCOMPARE(reservationRow(open).value(QStringLiteral("ReservationDate")).toString(), before);

    // The second start, from the toolbar, repeats the same checks for the Breakfast/Brunch period.
    s.settings().setTimeOfDay(QStringLiteral("Breakfast/Brunch"));
    s.CurrentReservationId = open;
    s.CurrentCustomerId = 5;
    QAction* toolbar = w->action(QStringLiteral("MakeReservation"));
    QVERIFY(w->toolbar()->actions().contains(toolbar));
    toolbar->trigger();
    QCOMPARE(form->cboResTimeOfDay->currentText(), QStringLiteral("Breakfast/Brunch"));
    // The first Breakfast/Brunch slot is 12:00 AM, so its row starts at midnight; the Lunch row
    // above started at its first slot, 11:00, which is what the count below looks for.
    QCOMPARE(form->cboResTime->currentText(), QStringLiteral("12:00 AM"));
    QCOMPARE(s.CurrentCustomerId, -1);
    QCOMPARE(reservationRow(open).value(QStringLiteral("ReservationDate")).toString(), before);
    // Each new row starts at the slot its form showed.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Reservation WHERE ReservationStatusID = "
                                  "4 AND ReservationDate IN (?, ?)"),
                   {stored(Today, 11, 0), stored(Today, 0, 0)}),
             2);
}

// Each row seeds one TableBlock and names the dine length a new Dinner booking should show; 120
// minutes is the default when no block applies.
void TestMakeReservation::blockDurationPresetsTheDineLength_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("dinner");
    QTest::addColumn<int>("duration");
    QTest::addColumn<QString>("chosen");
    // Date-only bounds ending today still cover today, so the block's 240 minutes is chosen.
    QTest::newRow("range ending today") << "2026-06-01"
                                        << "2026-06-15" << true << true << 240 << "240 minutes";
    // Bounds with a time part that start today at midnight also cover today, giving 90 minutes.
    QTest::newRow("range starting today")
        << "2026-06-15 00:00:00"
        << "2026-06-30 00:00:00" << true << true << 90 << "90 minutes";
    // The next three rows fall back to 120: a range that ended yesterday, a disabled block, and a
    // block for Lunch only.
    QTest::newRow("range ended yesterday") << "2026-06-01"
                                           << "2026-06-14" << true << true << 240 << "120 minutes";
    QTest::newRow("disabled") << "2026-06-01"
                              << "2026-06-30" << false << true << 240 << "120 minutes";
    QTest::newRow("other period") << "2026-06-01"
                                  << "2026-06-30" << true << false << 240 << "120 minutes";
    // 45 is not one of the dine lengths the form offers, so the default stays.
    QTest::newRow("not a choice") << "2026-06-01"
                                  << "2026-06-30" << true << true << 45 << "120 minutes";
}

void TestMakeReservation::blockDurationPresetsTheDineLength()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, enabled);
    QFETCH(bool, dinner);
    QFETCH(int, duration);
    QFETCH(QString, chosen);
    open(QDateTime(Today, QTime(19, 10)));
    // AllDates is 0 so the From and To bounds decide whether the block applies; the lunch and
    // dinner flags are set opposite each other so each row tests one period.
    ts->db().insert(QStringLiteral("TableBlock"), {{QStringLiteral("Name"), QStringLiteral("B")},
                                                   {QStringLiteral("Enabled"), enabled ? 1 : 0},
                                                   {QStringLiteral("AllDates"), 0},
                                                   {QStringLiteral("FromDate"), from},
                                                   {QStringLiteral("ToDate"), to},
                                                   {QStringLiteral("AvailLunch"), dinner ? 0 : 1},
                                                   {QStringLiteral("AvailDinner"), dinner ? 1 : 0},
                                                   {QStringLiteral("Duration"), duration}});
    day->cmdViewResMakeReservation->click();
    QCOMPARE(form->cboResDineLength->currentText(), chosen);
    // The row ends after the dine length the form shows, from the slot it shows.
    const QDateTime end =
        MealPeriods::stayEnd(Today, form->selectedSlot(), form->selectedDineLength());
    QCOMPARE(reservationRow(ts->session().CurrentReservationId)
                 .value(QStringLiteral("ReservationToDate"))
                 .toString(),
             toDbDateTime(end));
}

void TestMakeReservation::roadOfOneReservation()
{
    // The clock is 18:40, during Dinner, so the form opens on the Dinner period.
    open(QDateTime(Today, QTime(18, 40)));
    Database& db = ts->db();
    // T1 seats 2, T2 seats 4 and T3 seats 6; T1 is then given to another reservation from 7:00 to
    // 9:00 PM, so it is busy for a 7:30 PM booking.
    const qint64 t1 = Fixture::addTable(db, QStringLiteral("T1"), 2, 1);
    const qint64 t2 = Fixture::addTable(db, QStringLiteral("T2"), 4, 1);
    Fixture::addTable(db, QStringLiteral("T3"), 6, 1);
    const qint64 other = Fixture::addReservation(db, QDateTime(Today, QTime(19, 0)),
                                                 QDateTime(Today, QTime(21, 0)), 2);
    Fixture::assignTable(db, other, t1);
    w->show();

    day->cmdViewResMakeReservation->click();
    const qint64 id = ts->session().CurrentReservationId;
    QCOMPARE(form->cboResTimeOfDay->currentText(), QStringLiteral("Dinner"));
    SelectListItemByText(form->cboResTime, QStringLiteral("7:30 PM"));
    SelectListItemByText(form->cboResDineLength, QStringLiteral("90 minutes"));
    // Choosing 7:30 PM with 90 minutes rewrites the row at once: 19:30 plus 90 minutes ends at
    // 21:00.
    QCOMPARE(reservationRow(id).value(QStringLiteral("ReservationToDate")).toString(),
             stored(Today, 21, 0));

    QStringList offered;
    QString suggestion;
    QString selected;
    whenTablesDialogOpens([&](frmAvailableTables& dialog) {
        // Data rows are numbered from 1; column 0 holds the table name, and a star marks a row the
        // dialog ticked on its own.
        for (int r = 1; r <= dialog.g->dataRows(); ++r)
            offered << dialog.g->cellText(r, 0) + (dialog.isChosen(r) ? "*" : "");
        suggestion = dialog.lblSuggestion->text();
        selected = dialog.lblCoversSelected->text();
        // Pressing OK at once accepts the dialog's own choice, so the test checks that the
        // suggestion alone is stored.
        dialog.cdmOk->click();
    });
    form->cmdResCheckAvailability->click();
    // The couple is given the four, not the six; the host only confirms.
    QCOMPARE(offered, (QStringList{QStringLiteral("T2*"), QStringLiteral("T3")}));
    QCOMPARE(suggestion, QStringLiteral("Best fit: T2 (4 covers)"));
    // The covers-selected label shows the seats of the ticked tables, here T2's 4.
    QCOMPARE(selected, QStringLiteral("4"));
    // Accepting the dialog writes one ReservationTable link from the new booking to T2.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ReservationTable WHERE ReservationID = ? "
                                  "AND TableID = ?"),
                   {id, t2}),
             1);
    // Once tables are held, the customer search is shown and focused, and dine length and venue
    // are locked so the held tables stay valid.
    QVERIFY(!form->picResCustSearch->isHidden());
    QCOMPARE(w->focusWidget(), form->txtResCustomerSearch);
    QVERIFY(!form->cboResDineLength->isEnabled());
    QVERIFY(!form->cboResVenue->isEnabled());

    // The customer search attaches a customer and shows the customer fields.
    const qint64 customer = Fixture::addCustomer(db, QStringLiteral("Old"), QStringLiteral("Name"));
    // The effect of the customer search is applied directly: the session's customer and the row's
    // CustomerID are set, then screen 3 shows the customer fields.
    ts->session().CurrentCustomerId = customer;
    db.execute(QStringLiteral("UPDATE Reservation SET CustomerID = ? WHERE ID = ?"),
               {customer, id});
    w->ShowScreen(3);
    SelectListItemByText(form->cboResSalutation, QStringLiteral("Mrs"));
    form->txtResFirstname->setText(QStringLiteral("Mary"));
    form->txtResLastname->setText(QStringLiteral("O'Brien"));
    form->txtResPhone->setText(QStringLiteral("555 0101"));
    form->txtResEmail->setText(QStringLiteral("mary@example.org"));
    form->txtResCity->setText(QStringLiteral("Cork"));
    form->txtResPreferences->setPlainText(QStringLiteral("Window; no nuts"));
    // Referral and customer type are chosen by their item data, not by their text.
    SelectListItemByData(form->cboResReferred, 2);
    SelectListItemByData(form->cboResCustomerType, 3);
    form->cmdResOk->click();

    QSqlQuery c = db.query(QStringLiteral("SELECT Salutation, FirstName, LastName, Phone, Email, "
                                          "City, Preferences, ReferralID, CustomerTypeID "
                                          "FROM Customer WHERE ID = ?"),
                           {customer});
    QVERIFY(c.next());
    QCOMPARE(c.value(0).toString(), QStringLiteral("Mrs"));
    QCOMPARE(c.value(1).toString(), QStringLiteral("Mary"));
    QCOMPARE(c.value(2).toString(), QStringLiteral("O'Brien"));
    QCOMPARE(c.value(3).toString(), QStringLiteral("555 0101"));
    QCOMPARE(c.value(4).toString(), QStringLiteral("mary@example.org"));
    QCOMPARE(c.value(5).toString(), QStringLiteral("Cork"));
    QCOMPARE(c.value(6).toString(), QStringLiteral("Window; no nuts"));
    QCOMPARE(c.value(7).toInt(), 2);
    QCOMPARE(c.value(8).toInt(), 3);
    // Fields left empty are stored as empty text.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Customer WHERE ID = ? AND Address2 = '' "
                                  "AND Fax = ''"),
                   {customer}),
             1);
    // The placeholder guest is never written.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Customer WHERE ID = 1 AND "
                                  "ifnull(FirstName, '') = ''")),
             1);

    const QSqlRecord r = reservationRow(id);
    // Status 2 after completion matches the Booked text the day view shows below, and the times
    // chosen earlier are kept.
    QCOMPARE(r.value(QStringLiteral("ReservationStatusID")).toInt(), 2);
    QCOMPARE(r.value(QStringLiteral("ReservationDate")).toString(), stored(Today, 19, 30));
    QCOMPARE(r.value(QStringLiteral("ReservationToDate")).toString(), stored(Today, 21, 0));
    // Completion clears the session's reservation and customer and returns to screen 0.
    QCOMPARE(ts->session().CurrentReservationId, -1);
    QCOMPARE(ts->session().CurrentCustomerId, -1);
    QCOMPARE(ts->session().CurrentScreen, 0);
    // The day view lists it after the reservation that starts earlier.
    Grid* grid = day->g;
    // Two rows are listed: the earlier 7:00 PM reservation first, then this one.
    QCOMPARE(grid->dataRows(), 2);
    QCOMPARE(grid->rowData(2), id);
    QCOMPARE(grid->cellText(2, 1), QStringLiteral("Mrs Mary O'Brien"));
    QCOMPARE(grid->cellText(2, 3), QStringLiteral("T2"));
    QCOMPARE(grid->cellText(2, 4), QStringLiteral("Booked"));
    QCOMPARE(grid->cellText(2, 5), QStringLiteral("Window; no nuts"));
    // Two tables are allocated for the day: T1 for the other reservation and T2 for this one.
    QCOMPARE(day->lblTablesAllocated->text(), QStringLiteral("2"));
}

void TestMakeReservation::mandatoryPhoneStopsCompletion()
{
    open(QDateTime(Today, QTime(19, 10)));
    // With a phone number required, OK on the customer screen is refused until one is typed.
    ts->session().MandatoryPhone = true;
    day->cmdViewResMakeReservation->click();
    const qint64 id = ts->session().CurrentReservationId;
    const qint64 customer =
        Fixture::addCustomer(ts->db(), QStringLiteral("A"), QStringLiteral("B"));
    ts->session().CurrentCustomerId = customer;
    w->ShowScreen(3);
    // The changed first name checks that a refused completion writes nothing to the customer
    // either.
    form->txtResFirstname->setText(QStringLiteral("Changed"));
    form->cmdResOk->click();
    QCOMPARE(ts->prompter->texts(),
             QStringList{QStringLiteral(
                 "No phone number has been entered. Please enter a phone number to continue.")});
    // After the refusal the row is still being made (status 4), the customer keeps the first name
    // A, and the window stays on screen 3.
    QCOMPARE(reservationRow(id).value(QStringLiteral("ReservationStatusID")).toInt(), 4);
    QCOMPARE(
        ts->db().scalar(QStringLiteral("SELECT FirstName FROM Customer WHERE ID = ?"), {customer}),
        QVariant(QStringLiteral("A")));
    QCOMPARE(ts->session().CurrentScreen, 3);

    // With any phone text present, the same click completes the booking.
    form->txtResPhone->setText(QStringLiteral("555"));
    form->cmdResOk->click();
    QCOMPARE(reservationRow(id).value(QStringLiteral("ReservationStatusID")).toInt(), 2);
}

void TestMakeReservation::cancelThrowsANewReservationAway()
{
    open(QDateTime(Today, QTime(19, 10)));
    const qint64 t1 = Fixture::addTable(ts->db(), QStringLiteral("T1"), 2, 1);
    Fixture::addTable(ts->db(), QStringLiteral("T2"), 4, 1);
    day->cmdViewResMakeReservation->click();
    const qint64 id = ts->session().CurrentReservationId;
    // T1 seats the couple and comes ticked; T2 is added.
    whenTablesDialogOpens([](frmAvailableTables& dialog) {
        // Row 2 is T2; clicking it adds T2 to the pre-ticked T1, so two link rows are written.
        dialog.clickRow(2);
        dialog.accept();
    });
    form->cmdResCheckAvailability->click();
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ReservationTable WHERE ReservationID = ?"),
                   {id}),
             2);

    // Cancelling a booking that is still new deletes its row and its table links rather than
    // keeping a cancelled record.
    form->cmdResCancel->click();
    QVERIFY(reservationRow(id).isEmpty());
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ReservationTable")), 0);
    QCOMPARE(ts->session().CurrentScreen, 0);
    QCOMPARE(ts->session().CurrentReservationId, -1);
    // The table is free again for the next reservation.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [table] WHERE ID = ?"), {t1}), 1);
}

void TestMakeReservation::cancelMarksAStoredReservationCancelled()
{
    open(QDateTime(Today, QTime(19, 10)));
    const qint64 id = Fixture::addReservation(ts->db(), QDateTime(Today, QTime(20, 0)),
                                              QDateTime(Today, QTime(22, 0)), 2);
    // IsNewReservation is false, so the reservation counts as one already stored.
    ts->session().IsNewReservation = false;
    ts->session().CurrentReservationId = id;
    w->ShowScreen(3);
    form->cmdResCancel->click();
    // A stored reservation is kept with status 5 instead of being deleted, and no confirmation
    // prompt is shown.
    QCOMPARE(reservationRow(id).value(QStringLiteral("ReservationStatusID")).toInt(), 5);
    QCOMPARE(ts->session().CurrentReservationId, -1);
    QCOMPARE(ts->session().CurrentScreen, 0);
    QVERIFY(ts->prompter->shown.isEmpty());
}

// A walk-in starts at the clock rounded up to the next quarter hour, while a time already on a
// quarter stays: 19:01 becomes 19:15 and 19:46 becomes 20:00.
void TestMakeReservation::walkInStartsAtTheNextQuarterHour_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QTime>("start");
    QTest::newRow("7:00 PM") << QTime(19, 0) << "7:00 PM" << QTime(19, 0);
    QTest::newRow("7:01 PM") << QTime(19, 1) << "7:15 PM" << QTime(19, 15);
    QTest::newRow("7:46 PM") << QTime(19, 46) << "8:00 PM" << QTime(20, 0);
}

void TestMakeReservation::walkInStartsAtTheNextQuarterHour()
{
    QFETCH(QTime, now);
    QFETCH(QString, slot);
    QFETCH(QTime, start);
    open(QDateTime(Today, now));
    // The day view is moved three days back and a customer is set, to show that a walk-in returns
    // the view to today and clears the customer.
    day->dtViewReseravtions->setDate(Today.addDays(-3));
    ts->session().CurrentCustomerId = 9;

    // A new book has no tables: the host is shown the empty list.
    bool listShown = false;
    whenTablesDialogOpens([&](frmAvailableTables& dialog) {
        listShown = true;
        dialog.reject();
    });
    day->cmdViewRes_WalkIn->click();
    QVERIFY(listShown);
    const qint64 id = ts->session().CurrentReservationId;
    QCOMPARE(day->dtViewReseravtions->date(), Today);
    QCOMPARE(form->cboResTime->currentText(), slot);
    QCOMPARE(ts->session().CurrentCustomerId, -1);
    QVERIFY(form->cmdResOk->isEnabled());
    const QSqlRecord r = reservationRow(id);
    // A walk-in row is stored with status 3 from the start, and OK is enabled without a trip
    // through the customer screen.
    QCOMPARE(r.value(QStringLiteral("ReservationStatusID")).toInt(), 3);
    QCOMPARE(r.value(QStringLiteral("ReservationDate")).toString(),
             toDbDateTime(QDateTime(Today, start)));

    // Completed at once, a walk-in stays arrived.
    form->cmdResOk->click();
    QCOMPARE(reservationRow(id).value(QStringLiteral("ReservationStatusID")).toInt(), 3);
    // The stay uses the 120 minute default, so a walk-in at 19:15 ends at 21:15.
    QCOMPARE(reservationRow(id).value(QStringLiteral("ReservationToDate")).toString(),
             toDbDateTime(QDateTime(Today, start).addSecs(120 * 60)));
}

void TestMakeReservation::walkInKeepsTheShownPeriodWithoutBreakfast()
{
    // The session is built by hand instead of through open, because the hide-breakfast setting has
    // to be set before the database is opened and the window loads.
    ts = std::make_unique<TestSession>(QDateTime(Today, QTime(9, 5)));
    ts->session().settings().setHideBreakfastOnNew(true);
    ts->openDatabase();
    w = std::make_unique<frmMain>(ts->session());
    QCOMPARE(w->Load(), frmMain::LoadResult::Loaded);
    day = w->dayView();
    form = w->reservationForm();
    // The clock is 9:05, yet Lunch and 12:30 PM are picked by hand before the walk-in.
    SelectListItemByText(form->cboResTimeOfDay, QStringLiteral("Lunch"));
    SelectListItemByText(form->cboResTime, QStringLiteral("12:30 PM"));

    whenTablesDialogOpens([](frmAvailableTables& dialog) { dialog.reject(); });
    day->cmdViewRes_WalkIn->click();
    QCOMPARE(form->cboResTimeOfDay->currentText(), QStringLiteral("Lunch"));
    // The period shown is kept, and the row starts at 11:00, the first Lunch slot, rather than at
    // the clock's next quarter or the chosen 12:30 PM.
    QCOMPARE(reservationRow(ts->session().CurrentReservationId)
                 .value(QStringLiteral("ReservationDate"))
                 .toString(),
             stored(Today, 11, 0));
}

// busy lists the tables held by a 7:00 PM reservation, slotLimit is the Dinner covers limit per
// quarter hour (0 means none), and taken is what the walk-in should hold, empty when the host is
// left to choose.
void TestMakeReservation::walkInTakesTheBestTables_data()
{
    QTest::addColumn<QString>("busy");
    QTest::addColumn<int>("slotLimit");
    QTest::addColumn<QString>("taken");
    QTest::newRow("smallest table that seats the party") << "" << 0 << "T2";
    QTest::newRow("the next when it is busy") << "T2" << 0 << "T4";
    QTest::newRow("nothing free: the host chooses") << "T2,T4" << 0 << "";
    // 3 covers already start at 7:00 PM; the walk-in's 2 would pass 4.
    QTest::newRow("quarter hour full: the host chooses") << "" << 4 << "";
}

void TestMakeReservation::walkInTakesTheBestTables()
{
    QFETCH(QString, busy);
    QFETCH(int, slotLimit);
    QFETCH(QString, taken);
    open(QDateTime(Today, QTime(19, 0)));
    Database& db = ts->db();
    QHash<QString, qint64> tables;
    // T4 is added before T2, so taking T2 shows the pick goes by seats and not by the order the
    // tables were added.
    tables.insert(QStringLiteral("T4"), Fixture::addTable(db, QStringLiteral("T4"), 4, 1));
    tables.insert(QStringLiteral("T2"), Fixture::addTable(db, QStringLiteral("T2"), 2, 1));
    const qint64 other = Fixture::addReservation(db, QDateTime(Today, QTime(19, 0)),
                                                 QDateTime(Today, QTime(20, 0)), 2, 1, 1, 3);
    // SkipEmptyParts makes an empty busy string assign no table at all.
    for (const QString& name : busy.split(QLatin1Char(','), Qt::SkipEmptyParts))
        Fixture::assignTable(db, other, tables.value(name));
    db.execute(QStringLiteral("UPDATE SeatingSettings SET SlotCoversDinner = ?"), {slotLimit});
    w->show();

    // The dialog is answered by rejecting it; it is expected to open only when no table could be
    // taken.
    bool listShown = false;
    whenTablesDialogOpens([&](frmAvailableTables& dialog) {
        listShown = true;
        dialog.reject();
    });
    day->cmdViewRes_WalkIn->click();
    const qint64 id = ts->session().CurrentReservationId;
    QSqlQuery q = db.query(QStringLiteral("SELECT t.Name FROM ReservationTable rt JOIN [table] t "
                                          "ON t.ID = rt.TableID WHERE rt.ReservationID = ?"),
                           {id});
    QStringList held;
    while (q.next())
        held << q.value(0).toString();
    QCOMPARE(held.join(QLatin1Char(',')), taken);
    QCOMPARE(listShown, taken.isEmpty());
    // The customer search appears only when tables were held automatically.
    QCOMPARE(form->picResCustSearch->isHidden(), taken.isEmpty());
    // Whatever was taken, no table may end up held by two overlapping reservations.
    QCOMPARE(Check::doubleBookings(db), 0);
}

void TestMakeReservation::dineLengthFollowsTheCovers_data()
{
    // byParty sets DineLengthByCovers; atStart is the length right after the start, covers is the
    // text typed next, and after is the length expected once editing ends.
    QTest::addColumn<bool>("byParty");
    QTest::addColumn<QString>("atStart");
    QTest::addColumn<QString>("covers");
    QTest::addColumn<QString>("after");
    // A new book's bands: 1-2 90 minutes, 3-4 and 5-6 120, 7 and more 240.
    QTest::newRow("off: the single default stays") << false << "120 minutes"
                                                   << "8"
                                                   << "120 minutes";
    QTest::newRow("a couple, then a large party") << true << "90 minutes"
                                                  << "8"
                                                  << "240 minutes";
    QTest::newRow("a party of five") << true << "90 minutes"
                                     << "5"
                                     << "120 minutes";
    // Text that is not a number leaves the current length alone.
    QTest::newRow("not a number leaves it") << true << "90 minutes"
                                            << "many"
                                            << "90 minutes";
}

void TestMakeReservation::dineLengthFollowsTheCovers()
{
    QFETCH(bool, byParty);
    QFETCH(QString, atStart);
    QFETCH(QString, covers);
    QFETCH(QString, after);
    open(QDateTime(Today, QTime(18, 0)));
    ts->db().execute(QStringLiteral("UPDATE SeatingSettings SET DineLengthByCovers = ?"),
                     {byParty ? 1 : 0});
    // The window is shown and made active before the form is driven.
    w->show();
    QApplication::setActiveWindow(w.get());

    day->cmdViewResMakeReservation->click();
    const qint64 id = ts->session().CurrentReservationId;
    QCOMPARE(form->cboResDineLength->currentText(), atStart);
    form->txtResNoOfCovers->setText(covers);
    // setText does not emit editingFinished, so the signal is raised by hand to run the covers
    // handling.
    emit form->txtResNoOfCovers->editingFinished();
    QCOMPARE(form->cboResDineLength->currentText(), after);
    // The stored stay follows the form.
    const int minutes = form->cboResDineLength->currentData().toInt();
    const QSqlRecord r = reservationRow(id);
    QCOMPARE(fromDbDateTime(r.value(QStringLiteral("ReservationDate")))
                 .secsTo(fromDbDateTime(r.value(QStringLiteral("ReservationToDate")))),
             qint64(minutes) * 60);
}

void TestMakeReservation::coversPerSlotWarnsTheHost_data()
{
    // limit is the Dinner covers per slot, answer is queued for the warning prompt, warned says
    // whether it should appear, and status is what the row ends with.
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<int>("status");
    // 3 covers already start at 7:30 PM; the new booking adds 2.
    QTest::newRow("no limit") << 0 << int(Prompter::Answer::No) << false << 2;
    // 3 plus 2 is 5, which does not pass a limit of 5, so no warning is shown.
    QTest::newRow("room left") << 5 << int(Prompter::Answer::No) << false << 2;
    QTest::newRow("passed, host goes on") << 4 << int(Prompter::Answer::Yes) << true << 2;
    // With a limit of 4, 5 covers pass it; answering No stops completion and the row stays at
    // status 4.
    QTest::newRow("passed, host stops") << 4 << int(Prompter::Answer::No) << true << 4;
}

void TestMakeReservation::coversPerSlotWarnsTheHost()
{
    QFETCH(int, limit);
    QFETCH(int, answer);
    QFETCH(bool, warned);
    QFETCH(int, status);
    open(QDateTime(Today, QTime(18, 0)));
    ts->db().execute(QStringLiteral("UPDATE SeatingSettings SET SlotCoversDinner = ?"), {limit});
    // A booking starting at 7:35 PM counts toward the 7:30 PM slot, since both fall in the same
    // quarter hour, as the warning text shows.
    Fixture::addReservation(ts->db(), QDateTime(Today, QTime(19, 35)),
                            QDateTime(Today, QTime(21, 0)), 2, 1, 1, 3);
    day->cmdViewResMakeReservation->click();
    const qint64 id = ts->session().CurrentReservationId;
    SelectListItemByText(form->cboResTime, QStringLiteral("7:30 PM"));
    // The answer is queued before OK, because the warning prompt is raised during the click.
    ts->prompter->setNextAnswer(static_cast<Prompter::Answer>(answer));
    w->ShowScreen(3);
    form->cmdResOk->click();

    QCOMPARE(ts->prompter->shown.size(), warned ? 1 : 0);
    if (warned)
        QVERIFY2(ts->prompter->texts().first().startsWith(
                     QStringLiteral("3 covers already start at 7:30 PM, and this booking adds 2; "
                                    "the most for Dinner is 4")),
                 qPrintable(ts->prompter->texts().first()));
    QCOMPARE(reservationRow(id).value(QStringLiteral("ReservationStatusID")).toInt(), status);
}

// QTEST_MAIN supplies main, creating the application object and running every slot in turn.
QTEST_MAIN(TestMakeReservation)
#include "tst_makereservation.moc"
