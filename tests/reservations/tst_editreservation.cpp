/*
 * Drives the reservation edit form inside the main window against a fresh session per test,
 * checking what the form shows and what it writes to the Reservation and Customer tables. open
 * builds the session clocked at 18:00 on the test day, loads and shows the window, and takes its
 * reservation form. storedReservation adds a 19:00 booking with known values, and column reads one
 * field back. The form commits a field on editingFinished or on a selection change, which
 * typeAndLeave and SelectListItemByData fire. Dialogs opened from menus and buttons block, so
 * whenModal queues their handling before the triggering call.
 */
#include "TestSupport.h"

#include "app/ui/frmMain.h"
#include "base/ui/Grid.h"
#include "base/ui/ListHelpers.h"
#include "customers/ui/CustomerListPanel.h"
#include "customers/ui/frmCustomerHistory.h"
#include "customers/ui/frmCustomerSearch.h"
#include "data/core/Values.h"
#include "reservations/ui/DayViewPanel.h"
#include "reservations/ui/ReservationPanel.h"
#include "reservations/ui/frmReservationSearch.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace
{

const QDate Day(2026, 6, 1);

// Drives the next modal dialog of type T once it is shown.
template <typename T> void whenModal(QObject* context, std::function<void(T&)> drive)
{
    // The zero-delay timer fires inside the dialog's own event loop, after the blocking call has
    // shown it, so whenModal must be called before that call. Any other modal dialog is closed so
    // the test cannot hang; with no modal open, nothing runs.
    QTimer::singleShot(0, context, [drive] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<T*>(modal))
            drive(*dialog);
        else if (modal)
            modal->close();
    });
}

} // namespace

class TestEditReservation : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSession> ts;
    std::unique_ptr<frmMain> w;
    // Points into w and is valid only after open.
    ReservationPanel* form = nullptr;

    void open()
    {
        // Each test calls open first, since the members start empty after every cleanup.
        ts = std::make_unique<TestSession>(QDateTime(Day, QTime(18, 0)));
        w = std::make_unique<frmMain>(ts->session());
        QCOMPARE(w->Load(), frmMain::LoadResult::Loaded);
        Fixture::setPeriods(ts->db(), QTime(11, 0), QTime(15, 0));
        form = w->reservationForm();
        // Shown so that the focus, active-window and key-press checks can work.
        w->show();
    }

    QVariant column(qint64 id, const QString& name)
    {
        // The column name is spliced into the SQL text, so only fixed column names from the tests
        // go here; the id is bound.
        return ts->db().scalar(QStringLiteral("SELECT %1 FROM Reservation WHERE ID = ?").arg(name),
                               {id});
    }

    // With the defaults the booking runs 19:00 to 21:00; minutes = 90 gives 19:00 to 20:30.
    qint64 storedReservation(qint64 customer, int minutes = 120, qint64 occasion = 1)
    {
        const QDateTime start(Day, QTime(19, 0));
        const qint64 id = Fixture::addReservation(ts->db(), start, start.addSecs(minutes * 60), 2,
                                                  1, customer, 4);
        // Price is stored in hundredths: 2550 displays as formatMoney(2550), and a typed 12.50
        // stores 1250.
        ts->db().execute("UPDATE Reservation SET SpecialOccassionID = ?, MealPlanID = 2, "
                         "takenby = 'Ann', price = 2550 WHERE ID = ?",
                         {occasion, id});
        return id;
    }

    static void typeAndLeave(QLineEdit* box, const QString& text)
    {
        // setText alone does not emit editingFinished, so the signal is emitted by hand after
        // focusing the box. That signal is when the form commits.
        box->setFocus();
        box->setText(text);
        emit box->editingFinished();
    }

private slots:
    void cleanup()
    {
        w.reset();
        ts.reset();
    }

    void opensWithItsValuesAndItsGuest()
    {
        open();
        const qint64 guest = Fixture::addCustomer(ts->db(), "Sean", "O'Neil", "Dr");
        ts->db().execute("UPDATE Customer SET Phone = '555 1234', Preferences = 'Quiet', "
                         "ReferralID = 2, CustomerTypeID = 3 WHERE ID = ?",
                         {guest});
        const qint64 id = storedReservation(guest, 90, 2);
        // Opening an existing booking sets the session's current screen, reservation and guest,
        // and fills every box from the row and its customer.
        w->ShowReservationEditScreen(id);

        QCOMPARE(ts->session().CurrentScreen, 3);
        QCOMPARE(ts->session().CurrentReservationId, id);
        QVERIFY(!ts->session().IsNewReservation);
        QCOMPARE(ts->session().CurrentCustomerId, guest);
        QCOMPARE(form->dtResDate->date(), Day);
        QCOMPARE(form->cboResTimeOfDay->currentText(), QStringLiteral("Dinner"));
        QCOMPARE(form->cboResTime->currentData().toTime(), QTime(19, 0));
        // 90 minutes from 19:00 ends at 20:30, which the form reads back as this length.
        QCOMPARE(form->cboResDineLength->currentText(), QStringLiteral("90 minutes"));
        QCOMPARE(form->txtResNoOfCovers->text(), QStringLiteral("4"));
        QCOMPARE(form->txtResTakenBy->text(), QStringLiteral("Ann"));
        QCOMPARE(form->txtResPrice->text(), formatMoney(2550));
        QCOMPARE(selectedItemData(form->cboResMealPlan), 2);
        QCOMPARE(selectedItemData(form->cboResSpecialOccasion), 2);
        QCOMPARE(form->cboResSalutation->currentText(), QStringLiteral("Dr"));
        QCOMPARE(form->txtResLastname->text(), QStringLiteral("O'Neil"));
        QCOMPARE(form->txtResPhone->text(), QStringLiteral("555 1234"));
        QCOMPARE(form->txtResPreferences->toPlainText(), QStringLiteral("Quiet"));
        QCOMPARE(selectedItemData(form->cboResReferred), 2);
        QCOMPARE(selectedItemData(form->cboResCustomerType), 3);
        QVERIFY(form->cmdResOk->isEnabled());
        // The venue cannot be changed on an existing booking.
        QVERIFY(!form->cboResVenue->isEnabled());
        QVERIFY(!form->picResCustomer->isHidden());
        // Opening rewrote nothing it did not have to.
        QCOMPARE(column(id, "ReservationToDate").toString(), QStringLiteral("2026-06-01 20:30:00"));
        QCOMPARE(column(id, "price").toLongLong(), 2550);
    }

    void fieldsAreWrittenAsTheyChange()
    {
        open();
        const qint64 id = storedReservation(Fixture::addCustomer(ts->db(), "Ann", "Lee"));
        w->ShowReservationEditScreen(id);

        // Non-numeric covers are refused and the stored 4 stays; a valid number is written at
        // once.
        typeAndLeave(form->txtResNoOfCovers, "four");
        QCOMPARE(column(id, "NoGuests").toInt(), 4);
        typeAndLeave(form->txtResNoOfCovers, "6");
        QCOMPARE(column(id, "NoGuests").toInt(), 6);

        // The apostrophe is stored exactly as typed.
        typeAndLeave(form->txtResTakenBy, "O'Brien");
        QCOMPARE(column(id, "takenby").toString(), QStringLiteral("O'Brien"));

        // The price box accepts its own currency text back unchanged, and a typed amount.
        typeAndLeave(form->txtResPrice, formatMoney(1234));
        QCOMPARE(column(id, "price").toLongLong(), 1234);
        typeAndLeave(form->txtResPrice, "12.50");
        QCOMPARE(column(id, "price").toLongLong(), 1250);
        // Unparseable text leaves the stored 1250 untouched and stays in the box.
        typeAndLeave(form->txtResPrice, "a lot");
        QCOMPARE(column(id, "price").toLongLong(), 1250);
        QCOMPARE(form->txtResPrice->text(), QStringLiteral("a lot"));

        SelectListItemByData(form->cboResMealPlan, 3);
        QCOMPARE(column(id, "MealPlanID").toInt(), 3);
        SelectListItemByData(form->cboResSpecialOccasion, 4);
        QCOMPARE(column(id, "SpecialOccassionID").toInt(), 4);

        // Moving the date moves start and end together.
        form->dtResDate->setDate(QDate(2026, 6, 5));
        // A move of four days keeps both times, 19:00 and 21:00.
        QCOMPARE(column(id, "ReservationDate").toString(), QStringLiteral("2026-06-05 19:00:00"));
        QCOMPARE(column(id, "ReservationToDate").toString(), QStringLiteral("2026-06-05 21:00:00"));
        // None of these writes, refused ones included, raises a prompt.
        QVERIFY(ts->prompter->shown.isEmpty());
    }

    void placeholderGuestGetsOneCustomerOfItsOwn()
    {
        open();
        // Customer 1 is the placeholder guest; opening a booking that uses it swaps in a new
        // customer.
        const qint64 id = storedReservation(1);
        const int before = ts->db().scalar("SELECT count(*) FROM Customer").toInt();
        w->ShowReservationEditScreen(id);
        const qint64 guest = column(id, "CustomerID").toLongLong();
        QVERIFY(guest != 1);
        QCOMPARE(ts->session().CurrentCustomerId, guest);
        // The new guest gets salutation Mr, referral 3, customer type 1 and an empty first name,
        // both on the form and in the table.
        QCOMPARE(form->cboResSalutation->currentText(), QStringLiteral("Mr"));
        QCOMPARE(selectedItemData(form->cboResReferred), 3);
        QCOMPARE(selectedItemData(form->cboResCustomerType), 1);
        QSqlQuery q = ts->db().query(
            "SELECT Salutation, FirstName, ReferralID, CustomerTypeID FROM Customer WHERE ID = ?",
            {guest});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Mr"));
        QCOMPARE(q.value(1).toString(), QString());
        QCOMPARE(q.value(2).toInt(), 3);
        QCOMPARE(q.value(3).toInt(), 1);

        // On reopening, the booking is already on its own guest, so the customer count grows by
        // one in all.
        w->ShowReservationEditScreen(id);
        QCOMPARE(column(id, "CustomerID").toLongLong(), guest);
        QCOMPARE(ts->db().scalar("SELECT count(*) FROM Customer").toInt(), before + 1);
    }

    void formKeysAndLimits()
    {
        open();
        // Esc presses "&Cancel Reservation", which keeps its Alt+C.
        QCOMPARE(form->cmdResCancel->shortcut(), QKeySequence(QStringLiteral("Alt+C")));
        const qint64 id = storedReservation(Fixture::addCustomer(ts->db(), "Ann", "Lee"));
        w->ShowReservationEditScreen(id);
        // The window must be active for the key press to reach the box and the form's Esc
        // handling.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        form->txtResTakenBy->setFocus();
        QTest::keyClick(form->txtResTakenBy, Qt::Key_Escape);
        // Esc cancels the booking, storing status 5, and returns to screen 0.
        QCOMPARE(column(id, "ReservationStatusID").toInt(), 5);
        QCOMPARE(ts->session().CurrentScreen, 0);
    }

    void preferencesLimitAppliesToTypingOnly()
    {
        open();
        QPlainTextEdit* box = form->txtResPreferences;
        // Typing stops at 255 characters, and the remaining 45 key presses are dropped.
        QTest::keyClicks(box, QString(300, QLatin1Char('x')));
        QCOMPARE(box->toPlainText(), QString(255, QLatin1Char('x')));

        // An emoji typed at the limit is refused whole, never split.
        box->setPlainText(QString(254, QLatin1Char('x')));
        box->moveCursor(QTextCursor::End);
        // The emoji is two UTF-16 units, one more than the single free slot at 254. A plain y
        // still fits and makes 255.
        QKeyEvent emoji(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("🍽"));
        QApplication::sendEvent(box, &emoji);
        QCOMPARE(box->toPlainText(), QString(254, QLatin1Char('x')));
        QTest::keyClicks(box, QStringLiteral("y"));
        QCOMPARE(box->toPlainText().right(1), QStringLiteral("y"));

        // A longer stored text is shown whole; typing may shorten it, not lengthen it.
        box->setPlainText(QString(400, QLatin1Char('x')));
        // setPlainText bypasses the limit, which applies only to typed input.
        QCOMPARE(box->toPlainText().size(), 400);
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, QStringLiteral("y"));
        QCOMPARE(box->toPlainText().size(), 400);
        // Deleting is allowed even above the limit.
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->toPlainText().size(), 399);
    }

    void longPreferencesPassThroughUnchanged()
    {
        open();
        // 400 characters with Windows line breaks, a no-break space and an emoji across the
        // 255th character.
        const QString stored = QString(253, QLatin1Char('a')) + QStringLiteral("🍽\r\n") +
                               QString(100, QLatin1Char('b')) + QStringLiteral("\u00a0") +
                               QString(42, QLatin1Char('c'));
        // In UTF-16 units: 253 + 2 for the emoji + 2 for CR LF + 100 + 1 + 42 = 400, with the
        // emoji filling units 254 and 255.
        QCOMPARE(stored.size(), 400);
        const qint64 guest = Fixture::addCustomer(ts->db(), "Ann", "Lee");
        ts->db().execute("UPDATE Customer SET Preferences = ? WHERE ID = ?", {stored, guest});
        const qint64 id = storedReservation(guest);
        w->ShowReservationEditScreen(id);
        const QString shown = form->txtResPreferences->toPlainText();
        QCOMPARE(shown.size(), 399); // the box shows CR LF as one line break
        QVERIFY(shown.contains(QStringLiteral("🍽")));

        // OK completes the booking and writes the customer's preferences.
        form->cmdResOk->click();
        QCOMPARE(ts->session().CurrentScreen, 0);
        // Comparing hex checks the exact bytes, so a cut at 255, a lost CR or an altered no-break
        // space would each fail.
        QCOMPARE(ts->db()
                     .scalar("SELECT hex(Preferences) FROM Customer WHERE ID = ?", {guest})
                     .toByteArray(),
                 stored.toUtf8().toHex().toUpper());
    }

    // Each row names the box by object name, the Reservation column it feeds, and text that box
    // must refuse.
    void refusedInputKeepsTheBoxAndStoresNothing_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        const QString price = QStringLiteral("txtResPrice");
        const QString covers = QStringLiteral("txtResNoOfCovers");
        QTest::newRow("price, two signs") << price << "price" << QStringLiteral("--5");
        QTest::newRow("price, exponent") << price << "price" << QStringLiteral("1e3");
        QTest::newRow("price, symbol inside") << price << "price" << QStringLiteral("5$5");
        // 10000 is beyond what the covers box accepts, and int max checks that no overflow lets a
        // value through.
        QTest::newRow("covers, too many") << covers << "NoGuests" << QStringLiteral("10000");
        QTest::newRow("covers, int max") << covers << "NoGuests" << QStringLiteral("2147483647");
        QTest::newRow("covers, negative") << covers << "NoGuests" << QStringLiteral("-1");
        QTest::newRow("covers, fraction") << covers << "NoGuests" << QStringLiteral("2.5");
    }

    void refusedInputKeepsTheBoxAndStoresNothing()
    {
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(QString, text);
        open();
        const qint64 id = storedReservation(Fixture::addCustomer(ts->db(), "Ann", "Lee"));
        w->ShowReservationEditScreen(id);
        const QVariant before = column(id, field);
        // Looked up by object name, so a renamed widget fails the QVERIFY instead of crashing.
        auto* edit = form->findChild<QLineEdit*>(box);
        QVERIFY(edit);
        typeAndLeave(edit, text);
        // Refused text is neither stored nor cleared, and it raises no prompt.
        QCOMPARE(column(id, field), before);
        QCOMPARE(edit->text(), text);
        QVERIFY(ts->prompter->shown.isEmpty());
    }

    void missingReservationIsReported()
    {
        open();
        w->ShowScreen(0);
        // 999 is never stored, so the form stays closed on screen 0 and a single message is shown.
        w->ShowReservationEditScreen(999);
        QCOMPARE(ts->session().CurrentScreen, 0);
        QCOMPARE(ts->prompter->texts(), QStringList{"This reservation no longer exists."});
    }

    void dayViewEditOpensTheSelectedReservation()
    {
        open();
        const qint64 id = storedReservation(Fixture::addCustomer(ts->db(), "Ann", "Lee"));
        DayViewPanel* day = w->dayView();
        day->dtViewReseravtions->setDate(Day);
        // All Day lists the 19:00 booking whatever the period bounds, and asking for row 1 makes
        // it current.
        SelectListItemByText(day->cboTimeOfDay, "All Day");
        day->RefreshReservationScreen(1);
        QCOMPARE(day->g->currentRowData(), id);
        // The edit button opens the booking behind the current row.
        day->cmdViewResEditReservation->click();
        QCOMPARE(ts->session().CurrentScreen, 3);
        QCOMPARE(ts->session().CurrentReservationId, id);
    }

    void findReservationOpensTheChoice()
    {
        open();
        const qint64 id = storedReservation(Fixture::addCustomer(ts->db(), "Ann", "Lee"));
        // Queued before the menu action, because trigger blocks until the dialog closes. A one-day
        // search finds the single booking, and the OK button, named cdmOk, opens it.
        whenModal<frmReservationSearch>(this, [](frmReservationSearch& dialog) {
            dialog.findChild<QDateEdit*>("dtStart")->setDate(Day);
            dialog.findChild<QDateEdit*>("dtEnd")->setDate(Day);
            dialog.findChild<QPushButton*>("cmdSearch")->click();
            dialog.findChild<QPushButton*>("cdmOk")->click();
        });
        w->action("mnuEditFindReservation")->trigger();
        QCOMPARE(ts->session().CurrentScreen, 3);
        QCOMPARE(ts->session().CurrentReservationId, id);

        w->ShowScreen(0);
        // Reset first, so the check below proves that Cancel opened nothing.
        ts->session().CurrentReservationId = -1;
        whenModal<frmReservationSearch>(this, [](frmReservationSearch& dialog) {
            dialog.findChild<QPushButton*>("cmdCancel")->click();
        });
        w->action("mnuEditFindReservation")->trigger();
        QCOMPARE(ts->session().CurrentScreen, 0);
        QCOMPARE(ts->session().CurrentReservationId, -1);
    }

    void historyEditOpensTheReservation()
    {
        open();
        const qint64 guest = Fixture::addCustomer(ts->db(), "Ann", "Lee");
        const qint64 id = storedReservation(guest);
        // The customer list opens with the new guest as its current row.
        w->action("ViewCustomers")->trigger();
        CustomerListPanel* list = w->customerList();
        QCOMPARE(list->gcust->currentRowData(), guest);
        // The history dialog lists the guest's bookings, and row 1 is the only one.
        whenModal<frmCustomerHistory>(this, [](frmCustomerHistory& dialog) {
            dialog.gList->selectGridRow(1);
            dialog.cmdEditReservation->click();
        });
        list->cmdCustomerHistory->click();
        QCOMPARE(ts->session().CurrentScreen, 3);
        QCOMPARE(ts->session().CurrentReservationId, id);
        QCOMPARE(form->txtResLastname->text(), QStringLiteral("Lee"));
    }

    void customerSearchAttachesTheGuest_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("chooseSmith");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // Unchosen text splits at the first space, with the first word going to first name and the
        // rest to last name. A single word goes to first name.
        QTest::newRow("nobody chosen") << "Anna Maria Lopez" << false << "Anna"
                                       << "Maria Lopez";
        QTest::newRow("one word") << "Smith" << false << "Smith"
                                  << "";
        QTest::newRow("existing customer") << "Smith" << true << "Jane"
                                           << "Smith";
    }

    void customerSearchAttachesTheGuest()
    {
        QFETCH(QString, typed);
        QFETCH(bool, chooseSmith);
        QFETCH(QString, first);
        QFETCH(QString, last);
        open();
        const qint64 smith = Fixture::addCustomer(ts->db(), "Jane", "Smith", "Mrs");
        ts->db().execute("UPDATE Customer SET City = 'Leeds' WHERE ID = ?", {smith});
        const QDateTime start(Day, QTime(19, 0));
        // A new booking is made current, and screen 2 is shown with the customer search panel
        // visible.
        const qint64 id = Fixture::addReservation(ts->db(), start, start.addSecs(7200), 4);
        ts->session().CurrentReservationId = id;
        ts->session().IsNewReservation = true;
        w->ShowScreen(2);
        form->picResCustSearch->show();
        // Counted before the search, so each branch can tell whether a customer was added.
        const int before = ts->db().scalar("SELECT count(*) FROM Customer").toInt();

        form->txtResCustomerSearch->setText(typed);
        // The dialog opens holding the typed text, then either takes row 1, Jane Smith, or is
        // cancelled.
        whenModal<frmCustomerSearch>(this, [chooseSmith, typed](frmCustomerSearch& dialog) {
            QCOMPARE(dialog.txtCustomerName->text(), typed);
            if (chooseSmith) {
                dialog.g->selectGridRow(1);
                dialog.cdmOk->click();
            } else {
                dialog.cmdCancel->click();
            }
        });
        // Enter in the search box starts the search.
        form->txtResCustomerSearch->setFocus();
        QTest::keyClick(form->txtResCustomerSearch, Qt::Key_Return);

        // On either path the search panel closes, the customer panel opens, OK is enabled, and the
        // caret sits at the end of the first name.
        QCOMPARE(form->txtResFirstname->text(), first);
        QCOMPARE(form->txtResLastname->text(), last);
        QVERIFY(form->picResCustSearch->isHidden());
        QVERIFY(!form->picResCustomer->isHidden());
        QVERIFY(form->cmdResOk->isEnabled());
        QCOMPARE(w->focusWidget(), form->txtResFirstname);
        QCOMPARE(form->txtResFirstname->cursorPosition(), first.size());
        const qint64 attached = column(id, "CustomerID").toLongLong();
        QCOMPARE(ts->session().CurrentCustomerId, attached);
        // Choosing loads the existing customer's fields and adds no row.
        if (chooseSmith) {
            QCOMPARE(attached, smith);
            QCOMPARE(form->cboResSalutation->currentText(), QStringLiteral("Mrs"));
            QCOMPARE(form->txtResCity->text(), QStringLiteral("Leeds"));
            QCOMPARE(ts->db().scalar("SELECT count(*) FROM Customer").toInt(), before);
        } else {
            // Cancelling attaches a fresh customer with the defaults, neither Smith nor the
            // placeholder, so one row is added.
            QVERIFY(attached != smith && attached != 1);
            QCOMPARE(form->cboResSalutation->currentText(), QStringLiteral("Mr"));
            QCOMPARE(selectedItemData(form->cboResReferred), 3);
            QCOMPARE(ts->db().scalar("SELECT count(*) FROM Customer").toInt(), before + 1);
            // The typed name reaches the book only on completion.
            QCOMPARE(ts->db()
                         .scalar("SELECT FirstName FROM Customer WHERE ID = ?", {attached})
                         .toString(),
                     QString());
        }
    }
};

QTEST_MAIN(TestEditReservation)
#include "tst_editreservation.moc"
