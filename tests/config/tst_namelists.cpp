/*
 * Tests the venue, referral and special occasion editors by clicking their buttons directly and
 * scripting, through DialogScript, the NameDetails modal that Add and Edit open. Every test starts
 * from a fresh TestSession. editor() picks the venue or referral dialog so that one test body can
 * serve data rows for both. Checks compare the prompter's recorded messages and the stored rows,
 * and one test opens the venue editor from the main window's menu to see its other lists refill.
 */
#include "support/TestSupport.h"

#include "app/ui/frmMain.h"
#include "config/ui/NameListDialogs.h"
#include "config/ui/frmConfigOccasions.h"
#include "reservations/ui/DayViewPanel.h"
#include "reservations/ui/ReservationPanel.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

// Venues, referrals and special occasions, driven through their dialogs.
class TestNameLists : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addAndEditKeepTheNameAsTyped_data();
    void addAndEditKeepTheNameAsTyped();
    void detailsRefuseTakenNamesAndKeepLongOnes_data();
    void detailsRefuseTakenNamesAndKeepLongOnes();
    void removal_data();
    void removal();
    void venueEditorRefillsTheMainWindowsLists();
    void specialOccasions();

private:
    int count(const QString& sql, const QVariantList& binds = {}) const
    {
        return ts->db().scalar(sql, binds).toInt();
    }
    // Collects the item texts in list order.
    static QStringList entries(const QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    std::unique_ptr<NameListEditor> editor(const QString& which);

    // Rebuilt by init and dropped by cleanup for each test and data row.
    std::unique_ptr<TestSession> ts;
};

void TestNameLists::init()
{
    ts = std::make_unique<TestSession>();
    ts->openDatabase();
}

void TestNameLists::cleanup()
{
    ts.reset();
}

// Any value other than "Venue" gives the referral editor. The same string is also used as the SQL
// table name and as part of the details dialog's objectName.
std::unique_ptr<NameListEditor> TestNameLists::editor(const QString& which)
{
    if (which == QLatin1String("Venue"))
        return std::make_unique<frmConfigVenues>(ts->session());
    return std::make_unique<frmConfigReferrals>(ts->session());
}

void TestNameLists::addAndEditKeepTheNameAsTyped_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("venues") << "Venue";
    QTest::newRow("referrals") << "Referral";
}

// The script step is queued before the click that opens the modal. The click returns only after
// the step has closed the modal, so the checks after it see the result.
void TestNameLists::addAndEditKeepTheNameAsTyped()
{
    QFETCH(QString, which);
    auto dialog = editor(which);
    const int before = dialog->lst->count();
    DialogScript script;
    script.then([&](QWidget* modal) {
        auto* details = qobject_cast<NameDetails*>(modal);
        QVERIFY(details);
        // For example, "frmAddVenue" or "frmAddReferral".
        QCOMPARE(details->objectName(), QStringLiteral("frmAdd") + which);
        details->cmdOK->click();
        QCOMPARE(ts->prompter->texts(),
                 QStringList{QStringLiteral("Please enter a %1 name to continue.").arg(which)});
        // Leading and trailing spaces are part of what must be kept, both in the list and later in
        // the edit box.
        details->txtName->setText(QStringLiteral("  Café d'été "));
        details->cmdOK->click();
    });
    dialog->cmdAdd->click();
    QCOMPARE(dialog->lst->count(), before + 1);
    // The new entry is appended after the existing rows, at index before.
    QCOMPARE(dialog->lst->item(before)->text(), QStringLiteral("  Café d'été "));

    script.then([](QWidget* modal) {
        auto* details = qobject_cast<NameDetails*>(modal);
        QVERIFY(details);
        QCOMPARE(details->txtName->text(), QStringLiteral("  Café d'été "));
        // Edit opens with the whole name selected.
        QCOMPARE(details->txtName->selectedText(), details->txtName->text());
        details->txtName->setText(QStringLiteral("O'Hara's"));
        details->cmdOK->click();
    });
    dialog->lst->setCurrentRow(before);
    dialog->cmdEdit->click();
    // Each list item carries its row ID under Qt::UserRole, which the query uses to read back what
    // Edit stored.
    const qint64 id = dialog->lst->item(before)->data(Qt::UserRole).toLongLong();
    QCOMPARE(ts->db()
                 .scalar(QStringLiteral("SELECT Name FROM [%1] WHERE ID = ?").arg(which), {id})
                 .toString(),
             QStringLiteral("O'Hara's"));
    QVERIFY(script.done());
}

void TestNameLists::detailsRefuseTakenNamesAndKeepLongOnes_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("noun");
    QTest::newRow("venues") << "Venue"
                            << "venue";
    QTest::newRow("referrals") << "Referral"
                               << "referral";
}

// A stored "Garden" and a stored 60-character name are used to check the duplicate and length
// rules in the details dialog. The duplicate check ignores case and the leading space; the length
// check allows up to 50 characters. A name already stored longer than 50 is kept as it is.
void TestNameLists::detailsRefuseTakenNamesAndKeepLongOnes()
{
    QFETCH(QString, which);
    QFETCH(QString, noun);
    const QString longName(60, u'z');
    ts->db().insert(which, {{QStringLiteral("Name"), QStringLiteral("Garden")}});
    const qint64 stored = ts->db().insert(which, {{QStringLiteral("Name"), longName}});
    auto dialog = editor(which);
    const int rows = dialog->lst->count();
    DialogScript script;
    script.then([&](QWidget* modal) {
        auto* details = qobject_cast<NameDetails*>(modal);
        QVERIFY(details);
        auto* counter = details->findChild<QLabel*>(QStringLiteral("txtNameLength"));
        QVERIFY(counter);
        details->txtName->setText(QStringLiteral(" garden"));
        // Refused as taken, with the message quoting the stored "Garden".
        details->cmdOK->click();
        details->txtName->setText(QString(51, u'g'));
        // The counter shows the length past the limit rather than capping it.
        QCOMPARE(counter->text(), QStringLiteral("51/50"));
        details->cmdOK->click();
        QCOMPARE(ts->prompter->texts(),
                 (QStringList{QStringLiteral("There is already a %1 named \"Garden\". Please "
                                             "enter another name to continue.")
                                  .arg(noun),
                              QStringLiteral("A %1 name can be at most 50 characters long; this "
                                             "one has 51. Please shorten it to continue.")
                                  .arg(noun)}));
        details->cmdCancel->click();
    });
    dialog->cmdAdd->click();
    // Cancel adds nothing after both refusals.
    QCOMPARE(dialog->lst->count(), rows);

    // Stored longer by another tool: shown whole, and OK keeps it as it is.
    script.then([&](QWidget* modal) {
        auto* details = qobject_cast<NameDetails*>(modal);
        QVERIFY(details);
        QCOMPARE(details->txtName->text(), longName);
        QCOMPARE(details->findChild<QLabel*>(QStringLiteral("txtNameLength"))->text(),
                 QStringLiteral("60/50"));
        details->cmdOK->click();
    });
    // The long name was inserted last, and the next check confirms it is the last row.
    dialog->lst->setCurrentRow(rows - 1);
    QCOMPARE(dialog->lst->currentItem()->data(Qt::UserRole).toLongLong(), stored);
    dialog->cmdEdit->click();
    // Still only the two earlier messages, so OK on the unchanged 60-character name raised
    // nothing.
    QCOMPARE(ts->prompter->texts().size(), 2);
    QCOMPARE(ts->db()
                 .scalar(QStringLiteral("SELECT Name FROM [%1] WHERE ID = ?").arg(which), {stored})
                 .toString(),
             longName);
    QVERIFY(script.done());
}

void TestNameLists::removal_data()
{
    QTest::addColumn<QString>("which");
    // A negative row is replaced in removal() by the last row, where the inserted "Extra" row is
    // expected.
    QTest::addColumn<int>("row"); // -1: the added row
    QTest::addColumn<bool>("inUse");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("removed");
    const int yes = int(Prompter::Answer::Yes);
    const QString venueQuestion = QStringLiteral("Are you sure you want to delete this Venue?");
    const QString referralQuestion =
        QStringLiteral("Are you sure you want to delete this Referral?");
    // The default venue at row 0 is refused before any question.
    QTest::newRow("first venue")
        << "Venue" << 0 << false << yes
        << QStringList{QStringLiteral("This venue can not be deleted as it is the default venue.")}
        << false;
    QTest::newRow("unused venue, Yes")
        << "Venue" << -1 << false << yes << QStringList{venueQuestion} << true;
    QTest::newRow("unused venue, No") << "Venue" << -1 << false << int(Prompter::Answer::No)
                                      << QStringList{venueQuestion} << false;
    QTest::newRow("venue a table stands in")
        << "Venue" << -1 << true << yes
        << QStringList{venueQuestion, QStringLiteral("Unable to delete the selected Venue.")}
        << false;
    // Row 2 holds the default referral, which is refused before any question.
    QTest::newRow("default referral, wherever it stands")
        << "Referral" << 2 << false << yes
        << QStringList{QStringLiteral(
               "This Referral can not be deleted as it is the default Referral.")}
        << false;
    QTest::newRow("unused referral")
        << "Referral" << -1 << false << yes << QStringList{referralQuestion} << true;
    // In-use is only checked after Yes, so the question comes first and the refusal second.
    QTest::newRow("referral in use, after Yes")
        << "Referral" << -1 << true << yes
        << QStringList{referralQuestion,
                       QStringLiteral(
                           "This Referral can not be deleted as it is in use by a customer.")}
        << false;
    // Cancel at the question ends the removal without checking use, so only the question is
    // recorded.
    QTest::newRow("referral in use, Cancel asks nothing more")
        << "Referral" << -1 << true << int(Prompter::Answer::Cancel)
        << QStringList{referralQuestion} << false;
}

void TestNameLists::removal()
{
    QFETCH(QString, which);
    QFETCH(int, row);
    QFETCH(bool, inUse);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    QFETCH(bool, removed);
    Database& db = ts->db();
    // Inserted last, so that row -1 in the data table points at it.
    const qint64 added = db.insert(which, {{QStringLiteral("Name"), QStringLiteral("Extra")}});
    if (inUse && which == QLatin1String("Venue"))
        Fixture::addTable(db, QStringLiteral("T1"), 4, added);
    if (inUse && which == QLatin1String("Referral")) {
        const qint64 c = Fixture::addCustomer(db, QStringLiteral("Ann"), QStringLiteral("Lee"));
        // A customer pointing at this referral makes it in use.
        db.execute(QStringLiteral("UPDATE Customer SET ReferralID = ? WHERE ID = ?"), {added, c});
    }
    auto dialog = editor(which);
    if (row < 0)
        row = dialog->lst->count() - 1;
    const qint64 id = dialog->lst->item(row)->data(Qt::UserRole).toLongLong();
    const int rows = dialog->lst->count();

    dialog->lst->setCurrentRow(row);
    ts->prompter->setNextAnswer(Prompter::Answer(answer));
    dialog->cmdRemove->click();
    QCOMPARE(ts->prompter->texts(), messages);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [%1] WHERE ID = ?").arg(which), {id}),
             removed ? 0 : 1);
    // The list loses a row only when the database row is gone.
    QCOMPARE(dialog->lst->count(), removed ? rows - 1 : rows);
}

// Opens the venue editor from the main window's Tools menu and adds a venue. Once the editor
// closes, the day view and reservation form lists include it.
void TestNameLists::venueEditorRefillsTheMainWindowsLists()
{
    frmMain w(ts->session());
    QCOMPARE(w.Load(), frmMain::LoadResult::Loaded);
    const int before = w.dayView()->cboVenue->count();
    DialogScript script;
    script.then([](QWidget* modal) {
        auto* venues = qobject_cast<frmConfigVenues*>(modal);
        QVERIFY(venues);
        // Add blocks inside the nested NameDetails modal, which the second queued step fills and
        // confirms. Cancel runs only after that returns, and the added venue stays.
        venues->cmdAdd->click();
        venues->cmdCancel->click();
    });
    script.then([](QWidget* modal) {
        auto* add = qobject_cast<NameDetails*>(modal);
        QVERIFY(add);
        add->txtName->setText(QStringLiteral("Garden"));
        add->cmdOK->click();
    });
    w.action(QStringLiteral("mnuToolsConfigVenues"))->trigger();
    // The day view's venue list gains exactly one entry for the venue added.
    QCOMPARE(w.dayView()->cboVenue->count(), before + 1);
    QVERIFY(w.reservationForm()->cboResVenue->findText(QStringLiteral("Garden")) >= 0);
    // The day view keeps the venue it showed.
    QCOMPARE(w.dayView()->cboVenue->currentIndex(), 1);
}

// The occasion editor has its name box and buttons on the dialog itself, so no modal script is
// needed.
void TestNameLists::specialOccasions()
{
    Database& db = ts->db();
    frmConfigSpecOcc dialog(ts->session());
    // The "no occasion" row is never listed.
    QVERIFY(!entries(dialog.lst).contains(QStringLiteral("None")));
    // Nothing is selected before the first Add.
    QCOMPARE(dialog.lst->currentRow(), -1);

    dialog.cmdAdd->click();
    QCOMPARE(ts->prompter->texts(),
             QStringList{QStringLiteral("Please enter a special occassion to continue.")});
    ts->prompter->shown.clear();
    dialog.txtName->setText(QStringLiteral("Hen night"));
    dialog.cmdAdd->click();
    // After Add the new entry becomes current and the box is cleared. The removal below relies on
    // that selection still being on "Hen night".
    QCOMPARE(dialog.lst->currentItem()->text(), QStringLiteral("Hen night"));
    QCOMPARE(dialog.txtName->text(), QString());
    const qint64 hen = dialog.lst->currentItem()->data(Qt::UserRole).toLongLong();
    // Another of the same name, whatever its case, is refused and stays in the box.
    dialog.txtName->setText(QStringLiteral("HEN NIGHT "));
    dialog.cmdAdd->click();
    QCOMPARE(ts->prompter->texts(),
             QStringList{QStringLiteral("There is already a special occassion named \"Hen "
                                        "night\". Please enter another name to continue.")});
    QCOMPARE(dialog.txtName->text(), QStringLiteral("HEN NIGHT "));
    // The table has one row more than the list, the unlisted "None" row.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM specialoccassion")),
             dialog.lst->count() + 1);
    ts->prompter->shown.clear();

    // Used by a cancelled reservation: refused.
    const qint64 r = Fixture::addReservation(db, QDateTime(QDate(2026, 6, 1), QTime(19, 0)),
                                             QDateTime(QDate(2026, 6, 1), QTime(21, 0)), 5);
    db.execute(QStringLiteral("UPDATE Reservation SET SpecialOccassionID = ? WHERE ID = ?"),
               {hen, r});
    dialog.cmdRemove->click();
    QCOMPARE(ts->prompter->texts(),
             QStringList{QStringLiteral(
                 "This Special Occassion is used in reservations and so can not be deleted. To "
                 "delete this Special Occassion first delete all reservations that use it.")});
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM specialoccassion WHERE ID = ?"), {hen}), 1);

    // Unused: removed without a question.
    ts->prompter->shown.clear();
    // Points the reservation at occasion ID 1 instead, which leaves "Hen night" unused.
    db.execute(QStringLiteral("UPDATE Reservation SET SpecialOccassionID = 1 WHERE ID = ?"), {r});
    const int rows = dialog.lst->count();
    // "Hen night" was added last, and the check at the end confirms that the last row was the one
    // removed.
    dialog.lst->setCurrentRow(rows - 1);
    dialog.cmdRemove->click();
    QVERIFY(ts->prompter->shown.isEmpty());
    QCOMPARE(dialog.lst->count(), rows - 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM specialoccassion WHERE ID = ?"), {hen}), 0);
}

QTEST_MAIN(TestNameLists)
#include "tst_namelists.moc"
