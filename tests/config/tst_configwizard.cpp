/*
 * Tests the configuration wizard by scripting its modal pages one after another and then reading
 * the database back with small SQL helpers. Each test queues DialogScript steps with then() before
 * run() opens the wizard; each step receives the modal page showing at that moment, and
 * script.done() confirms that every queued step was used. init gives each test a fresh session
 * holding table T1 with 4 covers and one reservation assigned to it, so a test can check which
 * rows survive a run. The prompter records every message shown and supplies the queued answers to
 * questions. Pages follow in this order: welcome, unit name, tables, dine length, day times,
 * complete.
 */
#include "support/TestSupport.h"

#include "base/ui/ListHelpers.h"
#include "config/ui/ConfigWizardPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

// The configuration wizard, page by page: nothing is written before Finish, and Finish writes
// everything or nothing.
class TestConfigWizard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void welcomePageCanBeSkippedForTheRun();
    void finishWritesEverything();
    void tablesPage_data();
    void tablesPage();
    void removingAnExistingTable_data();
    void removingAnExistingTable();
    void finishRefusesANameTakenMeanwhile();
    void boundariesAndLengthPages();
    void failedFinishLeavesTheBookAsItWas();

private:
    using Step = std::function<void(QWidget*)>;
    // Casts the modal to Page and runs drive on it. If a different page is showing, QVERIFY2 fails
    // the step, reports the modal's objectName, and returns from the lambda before drive is
    // called.
    template <typename Page> static Step on(std::function<void(Page&)> drive)
    {
        return [drive](QWidget* modal) {
            auto* page = qobject_cast<Page*>(modal);
            QVERIFY2(page, qPrintable(modal->objectName()));
            drive(*page);
        };
    }
    // Clicks the child button named cmdNext without casting, so this step fits any page. On the
    // complete page that button reads "&Finish", so next() there finishes the run.
    static Step next()
    {
        return [](QWidget* modal) {
            modal->findChild<QPushButton*>(QStringLiteral("cmdNext"))->click();
        };
    }
    // Same approach as next(), using the cmdCancel button, so it can end a run from any page.
    static Step cancel()
    {
        return [](QWidget* modal) {
            modal->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        };
    }
    // Returns the first column of the first row as an int. It is used here only for count(*)
    // queries, with the values in binds filling the ? placeholders in order.
    int count(const QString& sql, const QVariantList& binds = {}) const
    {
        return ts->db().scalar(sql, binds).toInt();
    }
    // Joins the four settings columns with '|' into one string. Comparing it with a snapshot taken
    // before run() detects a change to any of them; for example, boundariesAndLengthPages expects
    // "Cover|30|10:00:00|14:00:00".
    QString settingsRow() const
    {
        return ts->db()
            .scalar(QStringLiteral("SELECT covername || '|' || dinelength || '|' || "
                                   "endbreakfastat || '|' || endlunchat FROM settings"))
            .toString();
    }
    // True when the run ended through a successful Finish. Cancel and a refused or failed Finish
    // both give false in these tests.
    bool run() { return RunConfigurationWizard(ts->session(), nullptr); }

    // Rebuilt by init and dropped by cleanup, so every test and data row starts from a fresh
    // database.
    std::unique_ptr<TestSession> ts;
    // ID of table T1 from init. Tests use it to see whether deleting T1 was stored.
    qint64 existing = 0;
    // ID of the reservation assigned to T1. Its presence shows whether deleting T1 took the
    // reservation with it.
    qint64 booking = 0;
};

void TestConfigWizard::init()
{
    ts = std::make_unique<TestSession>();
    ts->openDatabase();
    existing = Fixture::addTable(ts->db(), QStringLiteral("T1"), 4, 1);
    booking = Fixture::addReservation(ts->db(), QDateTime(QDate(2026, 8, 1), QTime(19, 0)),
                                      QDateTime(QDate(2026, 8, 1), QTime(21, 0)), 2);
    // Links the reservation to T1. Without this link, removingAnExistingTable could not see
    // deletion reach ReservationTable and Reservation.
    Fixture::assignTable(ts->db(), booking, existing);
}

void TestConfigWizard::cleanup()
{
    ts.reset();
}

// Unticking "display next time" and then cancelling still clears ShowWizardWelcome, so the choice
// takes effect without Finish. The second run then opens at the unit page.
void TestConfigWizard::welcomePageCanBeSkippedForTheRun()
{
    DialogScript script;
    script.then(on<frmWizConfig_Welcome>([](frmWizConfig_Welcome& p) {
        QVERIFY(p.chkDisplayNext->isChecked());
        QVERIFY(p.cmdBack->isHidden());
        p.chkDisplayNext->setChecked(false);
        p.cmdNext->click();
    }));
    // This step runs on the unit page and ends the first run there.
    script.then(cancel());
    QVERIFY(!run());
    QVERIFY(!ts->session().ShowWizardWelcome);

    // The next run starts at the guest unit; Back still reaches the welcome page.
    script.then(on<frmWizConfig_UnitName>([](frmWizConfig_UnitName& p) { p.cmdBack->click(); }));
    script.then(on<frmWizConfig_Welcome>([](frmWizConfig_Welcome& p) { p.cmdCancel->click(); }));
    QVERIFY(!run());
    QVERIFY(script.done());
}

// Walks every page, changes the cover name and adds a table. It checks that nothing is stored
// until Finish, and that afterwards the new settings and the new table are stored while T1's
// reservation is still there.
void TestConfigWizard::finishWritesEverything()
{
    const QString before = settingsRow();
    DialogScript script;
    // Leaves the welcome page unchanged.
    script.then(next());
    script.then(on<frmWizConfig_UnitName>([](frmWizConfig_UnitName& p) {
        QCOMPARE(p.cboCoverName->currentText(), QStringLiteral("Cover"));
        SelectListItemByText(p.cboCoverName, QStringLiteral("Seat"));
        p.cmdNext->click();
    }));
    script.then(on<frmWizConfig_Tables>([](frmWizConfig_Tables& p) {
        // The cover name picked on the unit page already shows in this label ("Seat" gives
        // "Maximum Seats") before anything is saved.
        QCOMPARE(p.lblCovers->text(), QStringLiteral("Maximum Seats"));
        QCOMPARE(p.lstTables->item(0)->text(), QStringLiteral("T1 (4 covers)"));
        p.txtName->setText(QStringLiteral("Window 1"));
        p.txtCovers->setText(QStringLiteral("4"));
        p.cmdAdd->click();
        QCOMPARE(p.lstTables->item(1)->text(), QStringLiteral("Window 1 (4 covers)"));
        QCOMPARE(p.txtName->text(), QString());
        // After Add, the name box is emptied but the covers box keeps its value, ready for the
        // next table.
        QCOMPARE(p.txtCovers->text(), QStringLiteral("4"));
        p.cmdNext->click();
    }));
    // These two steps pass the dine length and day times pages, following the page order that
    // boundariesAndLengthPages drives.
    script.then(next());
    script.then(next());
    // Nothing is stored before Finish.
    script.then(on<frmWizConfig_Complete>([this, before](frmWizConfig_Complete& p) {
        QCOMPARE(settingsRow(), before);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [table]")), 1);
        QCOMPARE(p.cmdNext->text(), QStringLiteral("&Finish"));
        p.cmdNext->click();
    }));
    QVERIFY(run());
    QVERIFY(script.done());
    // Only the first field is checked; the other three settings were not changed in this run.
    QVERIFY(settingsRow().startsWith(QStringLiteral("Seat|")));
    const qint64 window =
        ts->db()
            .scalar(QStringLiteral("SELECT ID FROM [table] WHERE Name = 'Window 1'"))
            .toLongLong();
    // The new table is expected under venue ID 1 and table block ID 1, with the 4 covers that were
    // typed.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [table] WHERE ID = ? AND TotalCovers = 4 "
                                  "AND VenueID = 1"),
                   {window}),
             1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Table_TableBlock WHERE TableID = ? AND "
                                  "TableBlockID = 1"),
                   {window}),
             1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Reservation WHERE ID = ?"), {booking}), 1);
}

// Each row is one invalid Add and the single message it should raise.
void TestConfigWizard::tablesPage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("covers");
    QTest::addColumn<QString>("message");
    QTest::newRow("no name") << ""
                             << "4"
                             << "No table name has been entered. Please enter a table name (or "
                                "number) to continue.";
    QTest::newRow("covers in letters")
        << "Window 1"
        << "four"
        << "The total covers for this table is not a valid number. Please enter a valid total "
           "covers to continue.";
    // " t1" is refused because of the stored "T1", so the check ignores case and the leading
    // space. The message quotes the stored name, not the typed one.
    QTest::newRow("taken, in another case")
        << " t1"
        << "4"
        << "There is already a table named \"T1\" in the venue \"Restaurant\". Please enter "
           "another name to continue.";
    // 31 characters is one more than the limit of 30.
    QTest::newRow("too long") << QString(31, u'w') << "4"
                              << "A table name can be at most 30 characters long; this one has 31. "
                                 "Please shorten it to continue.";
}

// After the refused Add, the test also checks three things in the same run: a table added and
// removed again raises no question, removing the last table empties the list, and Next on an empty
// list is refused. Cancel then leaves the database as it was.
void TestConfigWizard::tablesPage()
{
    QFETCH(QString, name);
    QFETCH(QString, covers);
    QFETCH(QString, message);
    DialogScript script;
    script.then(next());
    script.then(next());
    script.then(on<frmWizConfig_Tables>([&](frmWizConfig_Tables& p) {
        p.txtName->setText(name);
        QCOMPARE(p.findChild<QLabel*>(QStringLiteral("txtNameLength"))->text(),
                 QStringLiteral("%1/30").arg(name.size()));
        p.txtCovers->setText(covers);
        p.cmdAdd->click();
        QCOMPARE(ts->prompter->texts(), QStringList{message});
        QCOMPARE(p.lstTables->count(), 1);
        // Added and removed again in the same run: never stored, and no question.
        ts->prompter->shown.clear();
        p.txtName->setText(QStringLiteral("Spare"));
        p.txtCovers->setText(QStringLiteral("2"));
        p.cmdAdd->click();
        p.lstTables->setCurrentRow(1);
        p.cmdRemove->click();
        QVERIFY(ts->prompter->shown.isEmpty());
        // The existing table removed (Yes), the list is empty: Next is refused.
        p.lstTables->setCurrentRow(0);
        // The answer has to be queued before the click, because the confirmation is asked during
        // cmdRemove's click.
        ts->prompter->setNextAnswer(Prompter::Answer::Yes);
        p.cmdRemove->click();
        QCOMPARE(p.lstTables->count(), 0);
        ts->prompter->shown.clear();
        p.cmdNext->click();
        QCOMPARE(ts->prompter->texts(),
                 QStringList{QStringLiteral("No tables have been entered. Please enter your "
                                            "table information to continue.")});
        p.cmdCancel->click();
    }));
    QVERIFY(!run());
    // Only T1 remains; its confirmed removal and the Spare table were both dropped by Cancel.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [table]")), 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [table] WHERE Name = 'Spare'")), 0);
}

// Only a Yes followed by Finish should delete T1. Cancelling after Yes, or answering No, keeps it.
void TestConfigWizard::removingAnExistingTable_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("finish");
    QTest::addColumn<bool>("gone");
    QTest::newRow("Yes, then Finish") << int(Prompter::Answer::Yes) << true << true;
    QTest::newRow("Yes, then Cancel later") << int(Prompter::Answer::Yes) << false << false;
    QTest::newRow("No, then Finish") << int(Prompter::Answer::No) << true << false;
}

// T1 is at row 0. The deletion question is checked whatever the answer. After the tables page come
// dine length (next), then day times, where the run is either continued or cancelled, and then
// Finish when finishing.
void TestConfigWizard::removingAnExistingTable()
{
    QFETCH(int, answer);
    QFETCH(bool, finish);
    QFETCH(bool, gone);
    DialogScript script;
    script.then(next());
    script.then(next());
    script.then(on<frmWizConfig_Tables>([&](frmWizConfig_Tables& p) {
        // Another table, so that the list is not left empty.
        p.txtName->setText(QStringLiteral("T2"));
        p.cmdAdd->click();
        p.lstTables->setCurrentRow(0);
        // answer is stored as an int in the data table and turned back into the enum here.
        ts->prompter->setNextAnswer(Prompter::Answer(answer));
        p.cmdRemove->click();
        QCOMPARE(ts->prompter->texts(),
                 QStringList{QStringLiteral("Deleting this table will also remove any "
                                            "reservations that have been made with it. Are you "
                                            "sure you want to delete the table?")});
        p.cmdNext->click();
    }));
    script.then(next());
    script.then(finish ? next() : cancel());
    if (finish)
        script.then(next());
    QCOMPARE(run(), finish);
    QVERIFY(script.done());
    // T1, its table block link, its reservation link and the reservation itself are expected to
    // disappear or stay together, so all four counts share one expected value.
    const int left = gone ? 0 : 1;
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [table] WHERE ID = ?"), {existing}), left);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Table_TableBlock WHERE TableID = ?"),
                   {existing}),
             left);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ReservationTable WHERE TableID = ?"),
                   {existing}),
             left);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Reservation WHERE ID = ?"), {booking}),
             left);
}

// A Finish that would store a name another connection took during the run is refused. The refusal
// writes nothing and returns to the tables page, and a second Finish succeeds after the clash is
// removed.
void TestConfigWizard::finishRefusesANameTakenMeanwhile()
{
    const QString before = settingsRow();
    qint64 other = 0;
    DialogScript script;
    script.then(next());
    script.then(next());
    script.then(on<frmWizConfig_Tables>([this](frmWizConfig_Tables& p) {
        p.txtName->setText(QStringLiteral("T2"));
        p.cmdAdd->click();
        // A name the run frees may be taken again.
        p.lstTables->setCurrentRow(0);
        ts->prompter->setNextAnswer(Prompter::Answer::Yes);
        p.cmdRemove->click();
        // "t1" is accepted because T1 is already marked for removal in this run. The only recorded
        // message is the deletion question.
        p.txtName->setText(QStringLiteral("t1"));
        p.cmdAdd->click();
        QCOMPARE(ts->prompter->texts().size(), 1);
        p.cmdNext->click();
    }));
    // Meanwhile another terminal adds a T2 of its own.
    script.then([&](QWidget* modal) {
        other = Fixture::addTable(ts->db(), QStringLiteral("T2"), 6, 1);
        next()(modal);
    });
    script.then(next());
    script.then(next());
    // Finish is refused with nothing written, and the tables come back to put it right.
    script.then(on<frmWizConfig_Tables>([&](frmWizConfig_Tables& p) {
        QCOMPARE(ts->prompter->texts().last(),
                 QStringLiteral("There is already a table named \"T2\" in the venue "
                                "\"Restaurant\". Please enter another name to continue."));
        QCOMPARE(ts->prompter->shown.last().icon, Prompter::Icon::Error);
        QCOMPARE(settingsRow(), before);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [table] WHERE ID = ?"), {existing}), 1);
        // Two rows means T1 and the other connection's T2. None of the wizard's pending changes
        // were written.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [table]")), 2);
        // The "2 covers" entry is the wizard's own pending T2, which sets it apart from the stored
        // one with 6 covers.
        const auto t2 = p.lstTables->findItems(QStringLiteral("T2 (2 covers)"), Qt::MatchExactly);
        QCOMPARE(t2.size(), 1);
        p.lstTables->setCurrentItem(t2.first());
        p.cmdRemove->click();
        p.cmdNext->click();
    }));
    // These steps pass dine length, then day times, then Finish again.
    script.then(next());
    script.then(next());
    script.then(next());
    QVERIFY(run());
    QVERIFY(script.done());
    // After the second Finish, T1 is gone, the only T2 is the one added from outside, and the
    // pending "t1" is stored.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [table] WHERE ID = ?"), {existing}), 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [table] WHERE Name = 'T2'")), 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [table] WHERE ID = ?"), {other}), 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [table] WHERE Name = 't1'")), 1);
}

void TestConfigWizard::boundariesAndLengthPages()
{
    // Stores a dine length and an end of lunch so the test can see how the pages display existing
    // values.
    ts->db().execute(
        QStringLiteral("UPDATE settings SET dinelength = 45, endlunchat = '14:30:00'"));
    DialogScript script;
    script.then(next());
    script.then(next());
    script.then(next());
    script.then(on<frmWizConfig_DineLength>([](frmWizConfig_DineLength& p) {
        QCOMPARE(p.cboDineLength->count(), 4);
        QCOMPARE(p.cboDineLength->currentText(), QStringLiteral("30 minutes"));
        p.cmdNext->click();
    }));
    script.then(on<frmWizConfig_DayTimes>([](frmWizConfig_DayTimes& p) {
        QCOMPARE(p.cboEndBreakfast->count(), 96);
        QCOMPARE(p.cboEndLunch->currentText(), QStringLiteral("2:30 PM"));
        // A breakfast end later than the end of lunch pushes lunch to the same time. Picking a
        // lunch end earlier than breakfast pulls breakfast back, as the next two checks show.
        SelectListItemByText(p.cboEndBreakfast, QStringLiteral("3:00 PM"));
        QCOMPARE(p.cboEndLunch->currentText(), QStringLiteral("3:00 PM"));
        SelectListItemByText(p.cboEndLunch, QStringLiteral("10:00 AM"));
        QCOMPARE(p.cboEndBreakfast->currentText(), QStringLiteral("10:00 AM"));
        // Lunch moves on to 2:00 PM while breakfast stays at 10:00 AM, which gives the stored
        // "10:00:00" and "14:00:00".
        SelectListItemByText(p.cboEndLunch, QStringLiteral("2:00 PM"));
        p.cmdNext->click();
    }));
    script.then(next());
    QVERIFY(run());
    QCOMPARE(settingsRow(), QStringLiteral("Cover|30|10:00:00|14:00:00"));
}

// Finish fails on its last settings write. The table added and the table removed earlier in the
// same Finish must not stay in the database either.
void TestConfigWizard::failedFinishLeavesTheBookAsItWas()
{
    // The last write of Finish is refused.
    Fixture::refuseWrites(ts->db(), QStringLiteral("NoLunchChange"),
                          QStringLiteral("BEFORE UPDATE OF endlunchat"),
                          QStringLiteral("settings"));
    const QString before = settingsRow();
    DialogScript script;
    script.then(next());
    script.then(next());
    script.then(on<frmWizConfig_Tables>([](frmWizConfig_Tables& p) {
        p.txtName->setText(QStringLiteral("Window 1"));
        p.cmdAdd->click();
        p.lstTables->setCurrentRow(0);
        // This removal of T1 asks for confirmation inside run(), and it gets the Yes queued
        // further down.
        p.cmdRemove->click();
        p.cmdNext->click();
    }));
    // These steps pass dine length, then day times, then Finish on the complete page.
    script.then(next());
    script.then(next());
    script.then(next());
    // Queued before run() because the question it answers is only asked while the wizard is
    // running.
    ts->prompter->setNextAnswer(Prompter::Answer::Yes);
    QVERIFY(!run());
    QCOMPARE(ts->prompter->shown.last().icon, Prompter::Icon::Error);
    QCOMPARE(settingsRow(), before);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [table] WHERE Name = 'Window 1'")), 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [table] WHERE ID = ?"), {existing}), 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Reservation WHERE ID = ?"), {booking}), 1);
}

QTEST_MAIN(TestConfigWizard)
#include "tst_configwizard.moc"
