/*
 * Tests the settings dialog and the optional-fields dialog against a main window loaded on a test
 * session. Before each test, init builds a fresh session and loads a frmMain on it. Cleanup
 * destroys the window before the session, so every test starts from the stored defaults. Dialogs
 * reached through menu actions are driven by a DialogScript step that receives the modal widget,
 * while other tests construct frmSettings directly. Results are read back from the settings table
 * row, the Session fields and settings accessors, and the reservation panel's widgets.
 */
#include "support/TestSupport.h"

#include "app/ui/frmMain.h"
#include "base/ui/ListHelpers.h"
#include "config/ui/frmConfigOptionalFields.h"
#include "config/ui/frmSettings.h"
#include "reservations/ui/ReservationPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The settings dialog and the optional fields, driven from the main window's Tools menu.
class TestSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensOnTheStoredValues();
    void boundariesStayInOrder_data();
    void boundariesStayInOrder();
    void okWritesAndAppliesAtOnce();
    void cancelChangesNothing();
    void unlistedStoredValuesSurviveOk();
    void visualLayoutNeedsAFloorPlan();
    void optionalFields();

private:
    // Joins four settings columns with '|' so one comparison covers the cover name, the dine
    // length and both boundaries. After the OK test, for example, it reads
    // "Seat|90|10:30:00|14:45:00".
    QString settingsRow() const
    {
        return ts->db()
            .scalar(QStringLiteral("SELECT covername || '|' || dinelength || '|' || "
                                   "endbreakfastat || '|' || endlunchat FROM settings"))
            .toString();
    }
    // Opens the dialog from the menu and runs drive on it.
    void throughMenu(const std::function<void(frmSettings&)>& drive);

    // Owns the session that the window is built on. cleanup resets w before this, so the window is
    // gone before its session is.
    std::unique_ptr<TestSession> ts;
    std::unique_ptr<frmMain> w;
};

void TestSettingsDialog::init()
{
    ts = std::make_unique<TestSession>();
    w = std::make_unique<frmMain>(ts->session());
    // A failed load stops the test here, before any dialog is opened.
    QCOMPARE(w->Load(), frmMain::LoadResult::Loaded);
}

void TestSettingsDialog::cleanup()
{
    w.reset();
    ts.reset();
}

void TestSettingsDialog::throughMenu(const std::function<void(frmSettings&)>& drive)
{
    // The script step runs once the modal appears. If drive left the dialog open, Cancel is
    // clicked so that the modal loop ends and trigger() returns.
    DialogScript script;
    script.then([drive](QWidget* modal) {
        auto* dialog = qobject_cast<frmSettings*>(modal);
        QVERIFY(dialog);
        drive(*dialog);
        if (dialog->isVisible())
            dialog->cmdCancel->click();
    });
    w->action(QStringLiteral("mnuConfigSettings"))->trigger();
    // done() shows that the scripted step ran, so the menu action really opened a modal dialog.
    QVERIFY(script.done());
}

void TestSettingsDialog::opensOnTheStoredValues()
{
    frmSettings d(ts->session());
    QCOMPARE(d.cboCoverName->currentText(), QStringLiteral("Cover"));
    QCOMPARE(d.cboDineLength->currentText(), QStringLiteral("120 minutes"));
    // 96 entries are 24 hours times 4 quarter-hours, running from 12:00 AM to 11:45 PM as the next
    // two checks pin down.
    QCOMPARE(d.cboEndBreakfast->count(), 96);
    QCOMPARE(d.cboEndLunch->count(), 96);
    QCOMPARE(d.cboEndBreakfast->itemText(0), QStringLiteral("12:00 AM"));
    QCOMPARE(d.cboEndBreakfast->itemText(95), QStringLiteral("11:45 PM"));
    QCOMPARE(d.cboEndBreakfast->currentText(), QStringLiteral("11:00 AM"));
    QCOMPARE(d.cboEndLunch->currentText(), QStringLiteral("3:00 PM"));
    QCOMPARE(d.cboPercentage->count(), 20);
    QCOMPARE(d.cboPercentage->currentText(), QStringLiteral("100%"));
    QVERIFY(!d.chkUseVisualLayout->isChecked());
}

void TestSettingsDialog::boundariesStayInOrder_data()
{
    QTest::addColumn<bool>("moveBreakfast");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("breakfast");
    QTest::addColumn<QString>("lunch");
    // Each row moves one boundary and gives the values expected afterwards; the dialog drags the
    // other boundary along so breakfast never ends after lunch. In the first row breakfast moves
    // to 4:00 PM, past lunch's 3:00 PM, so lunch becomes 4:00 PM too. In the second row lunch
    // moves to 9:30 AM, before breakfast's 11:00 AM, so breakfast follows. In the third row 10:00
    // AM is still before 3:00 PM, so lunch stays put.
    QTest::newRow("breakfast after lunch") << true << "4:00 PM"
                                           << "4:00 PM"
                                           << "4:00 PM";
    QTest::newRow("lunch before breakfast") << false << "9:30 AM"
                                            << "9:30 AM"
                                            << "9:30 AM";
    QTest::newRow("in order") << true << "10:00 AM"
                              << "10:00 AM"
                              << "3:00 PM";
}

void TestSettingsDialog::boundariesStayInOrder()
{
    QFETCH(bool, moveBreakfast);
    QFETCH(QString, to);
    QFETCH(QString, breakfast);
    QFETCH(QString, lunch);
    frmSettings d(ts->session());
    // Only one box is changed; any change to the other box comes from the dialog reacting to this
    // selection.
    SelectListItemByText(moveBreakfast ? d.cboEndBreakfast : d.cboEndLunch, to);
    QCOMPARE(d.cboEndBreakfast->currentText(), breakfast);
    QCOMPARE(d.cboEndLunch->currentText(), lunch);
}

void TestSettingsDialog::okWritesAndAppliesAtOnce()
{
    // A booking from 9:00 to 11:00, stored before the boundaries change, lets the last check
    // confirm that OK leaves existing reservations where they are.
    const qint64 stored =
        Fixture::addReservation(ts->db(), QDateTime(QDate(2026, 6, 16), QTime(9, 0)),
                                QDateTime(QDate(2026, 6, 16), QTime(11, 0)), 2);
    throughMenu([](frmSettings& d) {
        SelectListItemByText(d.cboCoverName, QStringLiteral("Seat"));
        SelectListItemByText(d.cboDineLength, QStringLiteral("90 minutes"));
        SelectListItemByText(d.cboEndBreakfast, QStringLiteral("10:30 AM"));
        SelectListItemByText(d.cboEndLunch, QStringLiteral("2:45 PM"));
        d.chkPhoneMandatory->setChecked(true);
        d.chkHideBreakfastOnNew->setChecked(true);
        SelectListItemByText(d.cboPercentage, QStringLiteral("75%"));
        d.chkShowSpecialOccassion->setChecked(true);
        d.cdmOk->click();
    });
    // Boundaries are stored as 24-hour HH:MM:SS text, so 2:45 PM becomes 14:45:00.
    QCOMPARE(settingsRow(), QStringLiteral("Seat|90|10:30:00|14:45:00"));
    Session& s = ts->session();
    QCOMPARE(s.CoverName, QStringLiteral("Seat"));
    // Both the Session field and the settings accessor are checked, because OK must update each of
    // them.
    QVERIFY(s.MandatoryPhone && s.settings().mandatoryPhone());
    QVERIFY(s.HideBreakfastOnNew && s.settings().hideBreakfastOnNew());
    QCOMPARE(s.settings().percentageTablesToShow(), 75);
    QVERIFY(s.settings().showSpecialOccassionOnResList());
    // Applied without a restart.
    ReservationPanel* form = w->reservationForm();
    // Hiding breakfast on new bookings removes the "Breakfast/Brunch" entry, leaving 2 of the 3
    // entries that an unchanged panel shows.
    QCOMPARE(form->cboResTimeOfDay->findText(QStringLiteral("Breakfast/Brunch")), -1);
    QCOMPARE(form->cboResTimeOfDay->count(), 2);
    // The chosen cover name feeds the covers label, giving "No of Seats:".
    QCOMPARE(form->lblCovers->text(), QStringLiteral("No of Seats:"));
    // New boundaries move no stored reservation.
    QCOMPARE(ts->db()
                 .scalar(QStringLiteral("SELECT ReservationDate || ReservationToDate FROM "
                                        "Reservation WHERE ID = ?"),
                         {stored})
                 .toString(),
             QStringLiteral("2026-06-16 09:00:002026-06-16 11:00:00"));
}

void TestSettingsDialog::cancelChangesNothing()
{
    // Snapshot of the row taken before the dialog opens, compared after Cancel.
    const QString before = settingsRow();
    throughMenu([](frmSettings& d) {
        SelectListItemByText(d.cboCoverName, QStringLiteral("Chair"));
        SelectListItemByText(d.cboEndLunch, QStringLiteral("1:00 PM"));
        d.chkHideBreakfastOnNew->setChecked(true);
        d.chkPhoneMandatory->setChecked(true);
        d.cmdCancel->click();
    });
    QCOMPARE(settingsRow(), before);
    QVERIFY(!ts->session().settings().hideBreakfastOnNew());
    QVERIFY(!ts->session().settings().mandatoryPhone());
    QVERIFY(!ts->session().HideBreakfastOnNew);
    // Three time-of-day entries remain, so the panel was not refreshed from the unsaved choices.
    QCOMPARE(w->reservationForm()->cboResTimeOfDay->count(), 3);
}

void TestSettingsDialog::unlistedStoredValuesSurviveOk()
{
    // These stored values are not among the dialog's standard entries (14:10 is not on a quarter
    // hour). The dialog must still show them, and OK must write them back unchanged.
    ts->db().execute(QStringLiteral("UPDATE settings SET covername = 'Guest', dinelength = 45, "
                                    "endlunchat = '14:10:00'"));
    ts->session().settings().setPercentageTablesToShow(33);
    const QString before = settingsRow();
    throughMenu([](frmSettings& d) {
        QCOMPARE(d.cboCoverName->currentText(), QStringLiteral("Guest"));
        QCOMPARE(d.cboDineLength->currentText(), QStringLiteral("45 minutes"));
        QCOMPARE(d.cboEndLunch->currentText(), QStringLiteral("2:10 PM"));
        // The two boundary lists keep equal lengths even though the stored lunch time is off the
        // quarter-hour grid.
        QCOMPARE(d.cboEndBreakfast->count(), d.cboEndLunch->count());
        QCOMPARE(d.cboPercentage->currentText(), QStringLiteral("33%"));
        d.cdmOk->click();
    });
    // Equal to the snapshot, so pressing OK without changes stored the off-list values as they
    // were.
    QCOMPARE(settingsRow(), before);
    QCOMPARE(ts->session().settings().percentageTablesToShow(), 33);
}

void TestSettingsDialog::visualLayoutNeedsAFloorPlan()
{
    {
        frmSettings d(ts->session());
        // No floor plan file is stored yet, so the click is undone and exactly one message is
        // recorded by the prompter.
        d.chkUseVisualLayout->click();
        QVERIFY(!d.chkUseVisualLayout->isChecked());
        QCOMPARE(ts->prompter->texts(),
                 QStringList{QStringLiteral("The Visual Layout component has not been installed. "
                                            "Please contact support@orlenza.example for more "
                                            "information.")});
    }
    // Clears the first block's prompt so the isEmpty check below sees only this dialog's prompts.
    ts->prompter->shown.clear();
    // A stored floor plan file name is what lets the box stay checked on the second try.
    ts->db().execute(QStringLiteral("UPDATE visuallayoutsettings SET filename = 'plan.png'"));
    frmSettings d(ts->session());
    d.chkUseVisualLayout->click();
    QVERIFY(d.chkUseVisualLayout->isChecked());
    QVERIFY(ts->prompter->shown.isEmpty());
    // Activating the link with "help:13" asks the session's help recorder for topic 13.
    emit d.lblMoreInfo->linkActivated(QStringLiteral("help:13"));
    QCOMPARE(ts->help->topics, QList<int>{13});
}

void TestSettingsDialog::optionalFields()
{
    ReservationPanel* form = w->reservationForm();
    // The seven optional widgets on the reservation panel, each expected hidden on a new
    // installation.
    QWidget* const fields[] = {form->cboResSpecialOccasion, form->cboResMealPlan,
                               form->txtResTakenBy,         form->txtResPrice,
                               form->txtResRoomNo,          form->txtResAccountNo,
                               form->cboResCustomerType};
    // A new installation shows none of them.
    for (QWidget* f : fields)
        QVERIFY2(f->isHidden(), qPrintable(f->objectName()));

    // Opens the optional-fields dialog from its menu action, ticks meal plan and room number, and
    // closes it with OK or Cancel as ok says.
    const auto choose = [this](bool ok) {
        DialogScript script;
        script.then([ok](QWidget* modal) {
            auto* d = qobject_cast<frmConfigOptionalFields*>(modal);
            QVERIFY(d);
            d->chkMealPlan->setChecked(true);
            d->chkRoomNo->setChecked(true);
            (ok ? d->cdmOk : d->cmdCancel)->click();
        });
        w->action(QStringLiteral("mnuToolsConfigOptionalFields"))->trigger();
    };
    choose(false);
    for (QWidget* f : fields)
        QVERIFY(f->isHidden());
    QVERIFY(!ts->session().settings().showMealPlan());

    choose(true);
    // Only the two ticked fields appear; price stays hidden.
    QVERIFY(!form->cboResMealPlan->isHidden());
    QVERIFY(!form->txtResRoomNo->isHidden());
    QVERIFY(form->txtResPrice->isHidden());
    QVERIFY(ts->session().settings().showMealPlan());
    // The day view's occasion preference is another key.
    QVERIFY(!ts->session().settings().showSpecialOccassionOnResList());

    // Cancel applies the stored values again, whatever the form showed.
    form->txtResPrice->show();
    // Price was shown by hand just above; Cancel re-applies the stored choices, hiding price and
    // keeping meal plan visible.
    choose(false);
    QVERIFY(form->txtResPrice->isHidden());
    QVERIFY(!form->cboResMealPlan->isHidden());
}

// QTEST_MAIN creates a full application object, which these widget tests need.
QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
