/*
 * Tests the online booking settings dialog against a new test book in each test, with a Terrace
 * venue added next to the Restaurant venue the expected rows already list. Each test opens
 * frmConfigOnlineBooking on the session, sets its widgets directly, then clicks OK or Cancel.
 * stored() takes a text snapshot of the settings row and the left-out venues so a test can check
 * that nothing was written. editedValuesAreReadBack reads the saved values back through
 * OnlineBooking::read instead. The session's prompter records every message the dialog shows, so a
 * test can check that OK passed without a prompt or was refused with one exact message.
 */
#include "support/TestSupport.h"

#include "web/core/OnlineBooking.h"
#include "web/ui/frmConfigOnlineBooking.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

// What the web page offers, kept through its dialog and opened from the Tools menu.
class TestConfigOnlineBooking : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and builds a new session and book, so writes made by one test
    // are never seen by the next.
    void init();
    void cleanup();
    void unchangedOKKeepsWhatIsStored_data();
    void unchangedOKKeepsWhatIsStored();
    void editedValuesAreReadBack();
    void oddNoticeStaysUntilHoursAreTyped_data();
    void oddNoticeStaysUntilHoursAreTyped();
    void refusedValuesWriteNothing_data();
    void refusedValuesWriteNothing();
    void cancelWritesNothing();
    void labelsTakeDistinctKeys();

private:
    // The settings row and the names of the venues left out, as stored.
    QStringList stored() const;
    // Each venue as listed, ticked or not.
    static QStringList venues(const QListWidget* list);
    // The texts of the ticked meal boxes in breakfast, lunch, dinner order; unticked boxes are
    // left out, so an empty list means no period is offered.
    static QStringList periods(const frmConfigOnlineBooking& dialog);

    // Set by init and reset by cleanup; the helpers use it, so they work only while a test
    // function runs.
    std::unique_ptr<TestSession> ts;
    // ID of the venue added in init, kept so the closed venue set can be compared by ID.
    qint64 terrace = 0;
};

void TestConfigOnlineBooking::init()
{
    ts = std::make_unique<TestSession>();
    ts->openDatabase();
    // With this venue the list shows two rows, Restaurant then Terrace, and the tests use rows 0
    // and 1 by that order.
    terrace = Fixture::addVenue(ts->db(), QStringLiteral("Terrace"));
}

void TestConfigOnlineBooking::cleanup()
{
    // Drops the session after each test so that the next init starts from a new book.
    ts.reset();
}

QStringList TestConfigOnlineBooking::stored() const
{
    // Seven values for each settings row, then one "closed <name>" entry for each left-out venue,
    // so two snapshots are equal only when neither table has changed.
    QStringList values;
    QSqlQuery s = ts->db().query(QStringLiteral("SELECT IsOpen, NoticeMinutes, DaysAhead, "
                                                "MaxCovers, Breakfast, Lunch, Dinner FROM "
                                                "OnlineBookingSettings"));
    while (s.next()) {
        // The 7 must match the seven columns selected above; a second settings row would add seven
        // more values instead of going unnoticed.
        for (int i = 0; i < 7; ++i)
            values << s.value(i).toString();
    }
    // Sorted by name so the snapshot does not depend on the order in which closed venues were
    // inserted.
    QSqlQuery v =
        ts->db().query(QStringLiteral("SELECT v.Name FROM OnlineBookingClosedVenue c "
                                      "JOIN Venue v ON v.ID = c.VenueID ORDER BY v.Name"));
    while (v.next())
        values << QStringLiteral("closed ") + v.value(0).toString();
    return values;
}

QStringList TestConfigOnlineBooking::venues(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* item = list->item(row);
        // The tick mark and the text go into one string, so one compare checks both order and
        // state, e.g. "[ ] Terrace" for a venue that is left out.
        texts << (item->checkState() == Qt::Checked ? QStringLiteral("[x] ")
                                                    : QStringLiteral("[ ] ")) +
                     item->text();
    }
    return texts;
}

QStringList TestConfigOnlineBooking::periods(const frmConfigOnlineBooking& dialog)
{
    QStringList ticked;
    // A fixed box order lets the expected lists read breakfast, lunch, dinner.
    for (const QCheckBox* box : {dialog.chkBreakfast, dialog.chkLunch, dialog.chkDinner}) {
        if (box->isChecked())
            ticked << box->text();
    }
    return ticked;
}

// Each row runs its SQL, expects the dialog to show these values, then expects an untouched OK to
// leave stored() as it was. "new book" gives the defaults: 2 hours of notice, 60 days, 8 covers,
// every venue and period ticked.
void TestConfigOnlineBooking::unchangedOKKeepsWhatIsStored_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("noticeHint");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("covers");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("offered");
    const QStringList allPeriods{"Breakfast/Brunch", "Lunch", "Dinner"};
    QTest::newRow("new book") << QStringList() << true << "2"
                              << ""
                              << "60"
                              << "8" << QStringList{"[x] Restaurant", "[x] Terrace"} << allPeriods;
    // 1440 minutes of notice show as 1440 / 60 = 24 hours; 0 days and 99 covers lie at the ends of
    // the allowed ranges and so show as stored; Lunch = 0 drops Lunch, and the closed row unticks
    // Terrace.
    QTest::newRow("closed, with a venue and a period left out")
        << QStringList{"UPDATE OnlineBookingSettings SET IsOpen = 0, NoticeMinutes = 1440, "
                       "DaysAhead = 0, MaxCovers = 99, Lunch = 0",
                       "INSERT INTO OnlineBookingClosedVenue (VenueID) SELECT ID FROM Venue "
                       "WHERE Name = 'Terrace'"}
        << false << "24"
        << ""
        << "0"
        << "99" << QStringList{"[x] Restaurant", "[ ] Terrace"}
        << QStringList{"Breakfast/Brunch", "Dinner"};
    // Minutes that are no whole hours show as a hint; values out of range read as the defaults.
    // Either way they stay stored as they were.
    QTest::newRow("another tool's values")
        << QStringList{"UPDATE OnlineBookingSettings SET NoticeMinutes = 90, DaysAhead = 5000, "
                       "MaxCovers = 0, Breakfast = 0, Dinner = 0"}
        << true << ""
        << "90 minutes"
        << "60"
        << "8" << QStringList{"[x] Restaurant", "[x] Terrace"} << QStringList{"Lunch"};
}

void TestConfigOnlineBooking::unchangedOKKeepsWhatIsStored()
{
    QFETCH(QStringList, setup);
    QFETCH(bool, open);
    QFETCH(QString, notice);
    QFETCH(QString, noticeHint);
    QFETCH(QString, days);
    QFETCH(QString, covers);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, offered);
    // Runs before the snapshot and before the dialog opens, so the dialog loads the changed
    // values.
    for (const QString& sql : setup)
        ts->db().execute(sql);
    const QStringList before = stored();

    frmConfigOnlineBooking dialog(ts->session());
    QCOMPARE(dialog.objectName(), QStringLiteral("frmConfigOnlineBooking"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Online Booking"));
    QCOMPARE(dialog.chkOnlineOpen->text(), QStringLiteral("Take bookings on the web page"));
    QVERIFY(dialog.cmdOK->isDefault());
    QCOMPARE(dialog.chkOnlineOpen->isChecked(), open);
    QCOMPARE(dialog.txtNoticeHours->text(), notice);
    // 90 minutes is no whole number of hours, so the box stays empty and the stored value appears
    // only as the placeholder.
    QCOMPARE(dialog.txtNoticeHours->placeholderText(), noticeHint);
    QCOMPARE(dialog.txtDaysAhead->text(), days);
    QCOMPARE(dialog.txtMaxCovers->text(), covers);
    QCOMPARE(venues(dialog.lstVenues), listed);
    QCOMPARE(periods(dialog), offered);
    dialog.cmdOK->click();
    // An OK with valid, untouched values must raise no message.
    QVERIFY(ts->prompter->shown.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // For the third row this proves that the defaults shown in place of 5000 days and 0 covers are
    // not written back.
    QCOMPARE(stored(), before);
}

void TestConfigOnlineBooking::editedValuesAreReadBack()
{
    {
        frmConfigOnlineBooking dialog(ts->session());
        dialog.chkOnlineOpen->setChecked(false);
        // Zero is the lowest notice allowed, not an empty value.
        dialog.txtNoticeHours->setText(QStringLiteral("0"));
        // Spaces around the number are trimmed: this reads back as 14 and is shown again as "14".
        dialog.txtDaysAhead->setText(QStringLiteral(" 14 "));
        dialog.txtMaxCovers->setText(QStringLiteral("12"));
        // Row 1 is Terrace, so unticking it stores Terrace's ID as the one closed venue.
        dialog.lstVenues->item(1)->setCheckState(Qt::Unchecked);
        dialog.chkBreakfast->setChecked(false);
        dialog.cmdOK->click();
        QVERIFY(ts->prompter->shown.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    const OnlineBooking::Settings saved = OnlineBooking::read(ts->db());
    QVERIFY(!saved.open);
    QCOMPARE(saved.noticeMinutes, 0);
    QCOMPARE(saved.daysAhead, 14);
    QCOMPARE(saved.maxCovers, 12);
    QCOMPARE(saved.closedVenues, QSet<qint64>{terrace});
    QVERIFY(!saved.breakfast);
    QVERIFY(saved.lunch);
    QVERIFY(saved.dinner);

    // A venue added afterwards is offered; the one left out stays out.
    const qint64 garden = Fixture::addVenue(ts->db(), QStringLiteral("Garden"));
    // Only left-out venues are stored, so a venue added later is offered without a row of its own.
    QVERIFY(!OnlineBooking::read(ts->db()).closedVenues.contains(garden));
    frmConfigOnlineBooking again(ts->session());
    QVERIFY(!again.chkOnlineOpen->isChecked());
    QCOMPARE(again.txtNoticeHours->text(), QStringLiteral("0"));
    QCOMPARE(again.txtDaysAhead->text(), QStringLiteral("14"));
    // Garden comes after Terrace in the expected list, so the list is not sorted by name.
    QCOMPARE(venues(again.lstVenues), (QStringList{"[x] Restaurant", "[ ] Terrace", "[x] Garden"}));
    QCOMPARE(periods(again), (QStringList{"Lunch", "Dinner"}));
    // Ticked again, a venue is offered again.
    again.lstVenues->item(1)->setCheckState(Qt::Checked);
    again.cmdOK->click();
    // Ticking Terrace again removes its row, which leaves the closed set empty.
    QVERIFY(OnlineBooking::read(ts->db()).closedVenues.isEmpty());
}

void TestConfigOnlineBooking::oddNoticeStaysUntilHoursAreTyped_data()
{
    // A null QString means "leave the box alone", which is not the same as typing "", a value the
    // refusal test rejects.
    QTest::addColumn<QString>("typed"); // null: the box is left alone
    QTest::addColumn<int>("minutes");
    // Untouched, 90 minutes stays 90 even though the dialog cannot show it as hours; "3" is stored
    // as 3 × 60 = 180 minutes.
    QTest::newRow("left alone") << QString() << 90;
    QTest::newRow("hours typed") << "3" << 180;
    QTest::newRow("no notice typed") << "0" << 0;
}

void TestConfigOnlineBooking::oddNoticeStaysUntilHoursAreTyped()
{
    QFETCH(QString, typed);
    QFETCH(int, minutes);
    // 90 minutes opens the dialog with an empty notice box and the minutes only in its
    // placeholder.
    ts->db().execute(QStringLiteral("UPDATE OnlineBookingSettings SET NoticeMinutes = 90"));
    frmConfigOnlineBooking dialog(ts->session());
    // Another field edited, so the settings are written.
    dialog.txtMaxCovers->setText(QStringLiteral("20"));
    // Only typed rows change the box; "left alone" relies on the dialog keeping the stored
    // minutes.
    if (!typed.isNull())
        dialog.txtNoticeHours->setText(typed);
    dialog.cmdOK->click();
    QVERIFY(ts->prompter->shown.isEmpty());
    const OnlineBooking::Settings saved = OnlineBooking::read(ts->db());
    // Checked together with the covers, so a write did happen and the notice survived it.
    QCOMPARE(saved.noticeMinutes, minutes);
    QCOMPARE(saved.maxCovers, 20);
}

// Each row puts one bad text into one box, named by its object name, and gives the one message
// expected. Ranges seen here: notice 0 to 720 hours (30 days), days 0 to 730, covers 1 to 99;
// "1.5" fails because only whole hours count, and a lone space counts as empty.
void TestConfigOnlineBooking::refusedValuesWriteNothing_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString notice = "Please enter the least notice in hours as a whole number.";
    QTest::newRow("notice in words") << "txtNoticeHours"
                                     << "two" << notice;
    QTest::newRow("notice emptied") << "txtNoticeHours"
                                    << "" << notice;
    QTest::newRow("notice in part hours") << "txtNoticeHours"
                                          << "1.5" << notice;
    QTest::newRow("days emptied") << "txtDaysAhead"
                                  << " "
                                  << "Please enter the days ahead as a whole number.";
    QTest::newRow("covers in words") << "txtMaxCovers"
                                     << "ten"
                                     << "Please enter the largest party in covers as a whole "
                                        "number.";
    const QString noticeRange = "The least notice must be 0 to 720 hours.";
    QTest::newRow("notice over a month") << "txtNoticeHours"
                                         << "721" << noticeRange;
    QTest::newRow("notice negative") << "txtNoticeHours"
                                     << "-1" << noticeRange;
    QTest::newRow("days over two years") << "txtDaysAhead"
                                         << "731"
                                         << "Days ahead must be 0 to 730.";
    QTest::newRow("days negative") << "txtDaysAhead"
                                   << "-1"
                                   << "Days ahead must be 0 to 730.";
    const QString coversRange = "The most covers must be 1 to 99.";
    QTest::newRow("no covers") << "txtMaxCovers"
                               << "0" << coversRange;
    QTest::newRow("covers over 99") << "txtMaxCovers"
                                    << "100" << coversRange;
}

// Besides the refused box, other edits are made too, so the test shows that a refusal throws the
// whole form away.
void TestConfigOnlineBooking::refusedValuesWriteNothing()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const QStringList before = stored();
    frmConfigOnlineBooking dialog(ts->session());
    // Other edits go unwritten with the refused one.
    dialog.chkOnlineOpen->setChecked(false);
    // Row 0 is Restaurant; the snapshot must not show it as closed afterwards.
    dialog.lstVenues->item(0)->setCheckState(Qt::Unchecked);
    // Looks the box up by the name in the data row; the QVERIFY fails the row on a mistyped name
    // instead of crashing on null.
    auto* edit = dialog.findChild<QLineEdit*>(box);
    QVERIFY(edit);
    edit->setText(text);
    dialog.cmdOK->click();
    // Exactly one message is shown, and it has the expected text.
    QCOMPARE(ts->prompter->texts(), QStringList{message});
    QCOMPARE(ts->prompter->shown.first().icon, Prompter::Icon::Error);
    // The dialog must not accept, so the user can correct the value.
    QVERIFY(dialog.result() != QDialog::Accepted);
    QCOMPARE(stored(), before);
}

// Every kind of field is changed before Cancel, so a write of any one of them would alter the
// snapshot.
void TestConfigOnlineBooking::cancelWritesNothing()
{
    const QStringList before = stored();
    frmConfigOnlineBooking dialog(ts->session());
    dialog.chkOnlineOpen->setChecked(false);
    dialog.txtNoticeHours->setText(QStringLiteral("5"));
    dialog.txtDaysAhead->setText(QStringLiteral("7"));
    dialog.txtMaxCovers->setText(QStringLiteral("4"));
    dialog.lstVenues->item(1)->setCheckState(Qt::Unchecked);
    dialog.chkDinner->setChecked(false);
    dialog.cmdCancel->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(ts->prompter->shown.isEmpty());
    QCOMPARE(stored(), before);
}

// Collects the keyboard keys marked with '&' on labels and buttons and requires them to be
// distinct. It also requires each marked label to have a buddy, and the buddies to be exactly the
// four input fields.
void TestConfigOnlineBooking::labelsTakeDistinctKeys()
{
    frmConfigOnlineBooking dialog(ts->session());
    const auto keyOf = [](const QString& text) {
        // keyOf takes the character after the first '&', lowercased, e.g. "&Days ahead" gives "d";
        // text without '&' gives an empty string and is skipped.
        const int amp = text.indexOf(QLatin1Char('&'));
        return amp < 0 ? QString() : text.mid(amp + 1, 1).toLower();
    };
    QStringList keys;
    QStringList buddies;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (const QString key = keyOf(label->text()); !key.isEmpty()) {
            // A marked label without a buddy would have a key that moves the focus nowhere; the
            // label text names the failing label.
            QVERIFY2(label->buddy(), qPrintable(label->text()));
            keys << key;
            buddies << label->buddy()->objectName();
        }
    }
    // Buttons take part too, since their keys share the same dialog with the labels' keys.
    for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
        if (const QString key = keyOf(b->text()); !key.isEmpty())
            keys << key;
    }
    // Sorted because findChildren gives no order that the expected list could follow.
    buddies.sort();
    QCOMPARE(buddies, (QStringList{"lstVenues", "txtDaysAhead", "txtMaxCovers", "txtNoticeHours"}));
    // removeDuplicates returns how many entries it removed, so 0 means every key is distinct.
    QCOMPARE(keys.removeDuplicates(), 0);
}

QTEST_MAIN(TestConfigOnlineBooking)
#include "tst_configonlinebooking.moc"
