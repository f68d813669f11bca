/*
 * Drives the table and table block dialogs against a test database whose clock is fixed at noon on
 * Today, and checks the rows they write. frmConfigTables adds and removes tables. frmTableBlock
 * lists, adds, edits, switches and removes blocks, opening frmAddTableBlock as a modal that a
 * DialogScript handles. frmAssignTableBlocks ticks tables into blocks. offeredTables asks
 * AvailableTables which tables venue 1 offers at lunch, so block membership and the enabled state
 * are checked by their effect on booking.
 */
#include "support/TestSupport.h"

#include "availability/core/AvailableTables.h"
#include "base/ui/ListHelpers.h"
#include "config/ui/frmAddTableBlock.h"
#include "config/ui/frmAssignTableBlocks.h"
#include "config/ui/frmConfigTables.h"
#include "config/ui/frmTableBlock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <algorithm>

// The restaurant's tables and table blocks, driven through their dialogs.
class TestConfigTables : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addChecksNameThenCovers_data();
    void addChecksNameThenCovers();
    void addedTableJoinsTheDefaultBlockAndTheList();
    void addRefusesATakenOrLongName_data();
    void addRefusesATakenOrLongName();
    void removal_data();
    void removal();
    void blockEditorNeverListsTheDefaultBlock();
    void blockDetailsCreateAndEdit();
    void blockNamesAreUniqueAndKeptWhole();
    void enableTicksAreWrittenAtOnce();
    void assignmentTicks();

private:
    // Returns the first column of the first row as an int, so it also reads a single value such as
    // Enabled.
    int count(const QString& sql, const QVariantList& binds = {}) const
    {
        return ts->db().scalar(sql, binds).toInt();
    }
    QStringList entries(const QListWidget* list) const
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // Inserts a block directly, valid on all dates and open at lunch, so it affects the lunch
    // request in offeredTables.
    qint64 addBlock(const QString& name, bool enabled);
    QVector<qint64> offeredTables(const QDate& date);

    std::unique_ptr<TestSession> ts;
    // The Terrace venue's ID, added in init for every test.
    qint64 terrace = 0;
};

namespace
{

// The session clock's date; the reservation offsets in removal count from it.
const QDate Today(2026, 6, 15);

} // namespace

void TestConfigTables::init()
{
    // Clock fixed at noon on Today, so past and future are decided against a known time.
    ts = std::make_unique<TestSession>(QDateTime(Today, QTime(12, 0)));
    ts->openDatabase();
    terrace = Fixture::addVenue(ts->db(), QStringLiteral("Terrace"));
}

void TestConfigTables::cleanup()
{
    ts.reset();
}

qint64 TestConfigTables::addBlock(const QString& name, bool enabled)
{
    return ts->db().insert(QStringLiteral("TableBlock"),
                           {{QStringLiteral("Name"), name},
                            {QStringLiteral("Enabled"), enabled ? 1 : 0},
                            {QStringLiteral("AllDates"), 1},
                            {QStringLiteral("AvailLunch"), 1}});
}

// Asks for the tables venue 1 could seat at lunch for a 60-minute stay from noon, up to 100 rows,
// and sorts the IDs so the checks do not depend on the order the rows come back in.
QVector<qint64> TestConfigTables::offeredTables(const QDate& date)
{
    AvailableTables::Request request;
    request.reservationId = -1;
    request.venueId = 1;
    request.date = date;
    request.period = QStringLiteral("Lunch");
    request.stay = Availability::proposedStay(date, QTime(12, 0), 60);
    QVector<qint64> ids;
    for (const auto& row :
         AvailableTables::visibleRows(AvailableTables::candidates(ts->db(), request), 100))
        ids << row.tableId;
    std::sort(ids.begin(), ids.end());
    return ids;
}

void TestConfigTables::addChecksNameThenCovers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("covers");
    QTest::addColumn<QString>("message");
    const QString coversMessage =
        QStringLiteral("Please enter the number of covers for this table to continue.");
    // The name is empty and the covers are bad, yet only the name message shows: the name is
    // checked first.
    QTest::newRow("no name, bad covers")
        << ""
        << "x" << QStringLiteral("Please enter a table name to continue.");
    QTest::newRow("words") << "T1"
                           << "four" << coversMessage;
    QTest::newRow("negative") << "T1"
                              << "-2" << coversMessage;
    QTest::newRow("fraction") << "T1"
                              << "2.5" << coversMessage;
    // Covers must be a whole number from 1 to 999: zero and 1000 are refused just like words,
    // negatives and fractions.
    QTest::newRow("zero") << "T1"
                          << "0" << coversMessage;
    QTest::newRow("over 999") << "T1"
                              << "1000" << coversMessage;
}

void TestConfigTables::addChecksNameThenCovers()
{
    QFETCH(QString, name);
    QFETCH(QString, covers);
    QFETCH(QString, message);
    const int tables = count(QStringLiteral("SELECT count(*) FROM [table]"));
    frmConfigTables dialog(ts->session());
    dialog.txtName->setText(name);
    // Raised so each test text, including 1000, is entered whole rather than cut by the box.
    dialog.txtCovers->setMaxLength(10);
    dialog.txtCovers->setText(covers);
    dialog.cmdAdd->click();
    QCOMPARE(ts->prompter->texts(), QStringList{message});
    QCOMPARE(ts->prompter->shown.first().icon, Prompter::Icon::Error);
    // Only one error prompt, and no table written.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [table]")), tables);
}

void TestConfigTables::addedTableJoinsTheDefaultBlockAndTheList()
{
    Fixture::addTable(ts->db(), QStringLiteral("Z9"), 2, terrace);
    frmConfigTables dialog(ts->session());
    QCOMPARE(entries(dialog.lstTables), QStringList{QStringLiteral("Z9 (Terrace)")});
    // The covers box starts at 2 and returns to 2 after each add.
    QCOMPARE(dialog.txtCovers->text(), QStringLiteral("2"));
    SelectListItemByText(dialog.cboVenue, QStringLiteral("Terrace"));
    dialog.txtName->setText(QStringLiteral("A1"));
    dialog.txtComments->setPlainText(QStringLiteral("By the window"));
    dialog.txtCovers->setText(QStringLiteral("6"));
    dialog.cmdAdd->click();

    QVERIFY(ts->prompter->shown.isEmpty());
    // Appended, not sorted, and selected; the fields start again.
    QCOMPARE(entries(dialog.lstTables),
             (QStringList{QStringLiteral("Z9 (Terrace)"), QStringLiteral("A1 (Terrace)")}));
    // The new entry becomes the current row.
    QCOMPARE(dialog.lstTables->currentRow(), 1);
    QCOMPARE(dialog.txtName->text(), QString());
    QCOMPARE(dialog.txtComments->toPlainText(), QString());
    QCOMPARE(dialog.txtCovers->text(), QStringLiteral("2"));
    const qint64 id = dialog.lstTables->item(1)->data(Qt::UserRole).toLongLong();
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [table] WHERE ID = ? AND Name = 'A1' AND "
                                  "Comments = 'By the window' AND TotalCovers = 6 AND VenueID = ?"),
                   {id, terrace}),
             1);
    // The new table joins block 1, the default block that the assign dialog lists first.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Table_TableBlock WHERE TableID = ? AND "
                                  "TableBlockID = 1"),
                   {id}),
             1);
}

void TestConfigTables::addRefusesATakenOrLongName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("venue");
    QTest::addColumn<QString>("message"); // empty: added
    const QString taken =
        QStringLiteral("There is already a table named \"T1\" in the venue \"Terrace\". Please "
                       "enter another name to continue.");
    QTest::newRow("same name") << "T1"
                               << "Terrace" << taken;
    QTest::newRow("case and spaces") << " t1 "
                                     << "Terrace" << taken;
    QTest::newRow("another venue") << "T1"
                                   << "Restaurant" << QString();
    QTest::newRow("pasted, too long")
        << QString(31, u'w') << "Terrace"
        << QStringLiteral("A table name can be at most 30 characters long; this one has 31. "
                          "Please shorten it to continue.");
}

void TestConfigTables::addRefusesATakenOrLongName()
{
    QFETCH(QString, name);
    QFETCH(QString, venue);
    QFETCH(QString, message);
    Fixture::addTable(ts->db(), QStringLiteral("T1"), 4, terrace);
    frmConfigTables dialog(ts->session());
    // The counter starts at 0 of 30 and follows the text as it is set.
    auto* counter = dialog.findChild<QLabel*>(QStringLiteral("txtNameLength"));
    QVERIFY(counter);
    QCOMPARE(counter->text(), QStringLiteral("0/30"));
    // The chosen venue decides where the name must be free: the same T1 in another venue is added.
    SelectListItemByText(dialog.cboVenue, venue);
    dialog.txtName->setText(name);
    QCOMPARE(counter->text(), QStringLiteral("%1/30").arg(name.size()));
    dialog.cmdAdd->click();

    QCOMPARE(ts->prompter->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // An accepted add makes two tables; a refusal leaves only the fixture's T1.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [table]")), message.isEmpty() ? 2 : 1);
    QCOMPARE(dialog.lstTables->count(), message.isEmpty() ? 2 : 1);
    // A refused name stays in the box, whole, to be put right.
    QCOMPARE(dialog.txtName->text(), message.isEmpty() ? QString() : name);
}

void TestConfigTables::removal_data()
{
    QTest::addColumn<int>("dayOffset"); // of the reservation; 99 for none
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("removed");
    const QString future = QStringLiteral(
        "This table is used in future reservations and so can not be deleted. To delete this "
        "table first delete all reservations that use it in the future.");
    const QString past = QStringLiteral(
        "Deleting this table will also remove all past reservations. This would affect historic "
        "reports. Are you sure you want to delete this table?");
    const int yes = int(Prompter::Answer::Yes);
    QTest::newRow("never booked") << 99 << 2 << yes << QString() << true;
    QTest::newRow("today, cancelled") << 0 << 5 << yes << future << false;
    QTest::newRow("next week") << 7 << 2 << yes << future << false;
    QTest::newRow("past, Yes") << -3 << 6 << yes << past << true;
    QTest::newRow("past, No") << -3 << 6 << int(Prompter::Answer::No) << past << false;
    QTest::newRow("past, Cancel") << -3 << 6 << int(Prompter::Answer::Cancel) << past << false;
}

void TestConfigTables::removal()
{
    QFETCH(int, dayOffset);
    QFETCH(int, status);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(bool, removed);
    Database& db = ts->db();
    const qint64 table = Fixture::addTable(db, QStringLiteral("T1"), 4, 1);
    const qint64 other = Fixture::addTable(db, QStringLiteral("T2"), 4, 1);
    qint64 reservation = 0;
    if (dayOffset != 99) {
        // Half past midnight: on today this is before the noon clock, yet the reservation still
        // counts as future whatever its status, so the check goes by date.
        const QDateTime start(Today.addDays(dayOffset), QTime(0, 30));
        reservation = Fixture::addReservation(db, start, start.addSecs(3600), status);
        Fixture::assignTable(db, reservation, table);
        // The same party also held T2; it goes with the reservation.
        Fixture::assignTable(db, reservation, other);
    }

    frmConfigTables dialog(ts->session());
    // With no table selected, the remove button only asks for a selection.
    dialog.cmdRemove->click();
    QCOMPARE(ts->prompter->texts(),
             QStringList{QStringLiteral("Please select a table to remove.")});
    ts->prompter->shown.clear();

    dialog.lstTables->setCurrentRow(0);
    QCOMPARE(dialog.lstTables->currentItem()->data(Qt::UserRole).toLongLong(), table);
    // The answer is queued before the click and is given to the confirmation if one is shown.
    ts->prompter->setNextAnswer(Prompter::Answer(answer));
    dialog.cmdRemove->click();
    QCOMPARE(ts->prompter->texts(), message.isEmpty() ? QStringList() : QStringList{message});

    // A removal takes the table, its block membership, the reservation and both of its table rows;
    // T2 itself always stays.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [table] WHERE ID = ?"), {table}),
             removed ? 0 : 1);
    QCOMPARE(
        count(QStringLiteral("SELECT count(*) FROM Table_TableBlock WHERE TableID = ?"), {table}),
        removed ? 0 : 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Reservation WHERE ID = ?"), {reservation}),
             reservation && !removed ? 1 : 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ReservationTable")),
             reservation && !removed ? 2 : 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM [table] WHERE ID = ?"), {other}), 1);
    QCOMPARE(entries(dialog.lstTables).size(), removed ? 1 : 2);
}

void TestConfigTables::blockEditorNeverListsTheDefaultBlock()
{
    addBlock(QStringLiteral("terrace evenings"), true);
    addBlock(QStringLiteral("Étage"), true);
    addBlock(QStringLiteral("Brunch"), false);
    frmTableBlock dialog(ts->session());
    // By name as people read it: case and accents ignored.
    QCOMPARE(entries(dialog.lstTables),
             (QStringList{QStringLiteral("Brunch"), QStringLiteral("Étage"),
                          QStringLiteral("terrace evenings")}));
    // Ticks follow Enabled: Brunch is off and terrace evenings is on.
    QCOMPARE(dialog.lstTables->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(dialog.lstTables->item(2)->checkState(), Qt::Checked);

    // Yes answers the removal confirmation for Brunch.
    dialog.lstTables->setCurrentRow(0);
    ts->prompter->setNextAnswer(Prompter::Answer::Yes);
    dialog.cmdRemove->click();
    QCOMPARE(entries(dialog.lstTables),
             (QStringList{QStringLiteral("Étage"), QStringLiteral("terrace evenings")}));
    // Block 1 is still stored, yet never shown in this list.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM TableBlock WHERE ID = 1")), 1);
}

void TestConfigTables::blockDetailsCreateAndEdit()
{
    frmTableBlock blocks(ts->session());
    // Each then() queues a handler for the next modal dialog opened; the click that opens the
    // dialog returns after the handler closes it, and done() checks that every handler ran.
    DialogScript script;
    // A new block named with an apostrophe, on a range of dates, lunch only, 90 minutes.
    script.then([](QWidget* modal) {
        auto* d = qobject_cast<frmAddTableBlock*>(modal);
        QVERIFY(d);
        // A new block starts on all dates, with the date fields disabled and the default duration.
        QVERIFY(d->chkAllDates->isChecked());
        QVERIFY(!d->dtFromDate->isEnabled());
        QCOMPARE(d->cboDuration->currentText(), QStringLiteral("Default"));
        d->txtName->setText(QStringLiteral("Chef's table"));
        d->chkAllDates->setChecked(false);
        QVERIFY(d->dtFromDate->isEnabled());
        d->dtFromDate->setDate(QDate(2026, 7, 1));
        d->dtToDate->setDate(QDate(2026, 7, 10));
        // Items 0, 1 and 2 are stored as AvailBreak, AvailLunch and AvailDinner, as the query
        // below checks, so unticking 0 and 2 leaves lunch.
        d->lstTimeOfDay->item(0)->setCheckState(Qt::Unchecked);
        d->lstTimeOfDay->item(2)->setCheckState(Qt::Unchecked);
        SelectListItemByText(d->cboDuration, QStringLiteral("90 minutes"));
        d->cmdOK->click();
    });
    blocks.cmdAdd->click();
    QCOMPARE(entries(blocks.lstTables), QStringList{QStringLiteral("Chef's table")});
    const qint64 id = blocks.lstTables->item(0)->data(Qt::UserRole).toLongLong();
    // Quotes are doubled inside the SQL literal; the apostrophe is stored as typed.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM TableBlock WHERE ID = ? AND Name = "
                                  "'Chef''s table' AND Enabled = 1 AND AllDates = 0 AND "
                                  "date(FromDate) = '2026-07-01' AND date(ToDate) = '2026-07-10' "
                                  "AND AvailBreak = 0 AND AvailLunch = 1 AND AvailDinner = 0 AND "
                                  "Duration = 90"),
                   {id}),
             1);

    // Switched off, then edited: it stays off, and the details come back as stored.
    blocks.lstTables->item(0)->setCheckState(Qt::Unchecked);
    // The untick above is already stored; editing the block renames it and keeps Enabled at 0.
    script.then([](QWidget* modal) {
        auto* d = qobject_cast<frmAddTableBlock*>(modal);
        QVERIFY(d);
        QCOMPARE(d->txtName->text(), QStringLiteral("Chef's table"));
        QVERIFY(!d->chkAllDates->isChecked());
        QCOMPARE(d->dtToDate->date(), QDate(2026, 7, 10));
        QCOMPARE(d->lstTimeOfDay->item(1)->checkState(), Qt::Checked);
        QCOMPARE(d->cboDuration->currentText(), QStringLiteral("90 minutes"));
        d->txtName->setText(QStringLiteral("Chef's 'big' table"));
        d->cmdOK->click();
    });
    blocks.lstTables->setCurrentRow(0);
    blocks.cmdEdit->click();
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM TableBlock WHERE ID = ? AND Name = "
                                  "'Chef''s ''big'' table' AND Enabled = 0"),
                   {id}),
             1);
    QCOMPARE(blocks.lstTables->item(0)->checkState(), Qt::Unchecked);

    // An empty name is refused and nothing is stored.
    script.then([this](QWidget* modal) {
        auto* d = qobject_cast<frmAddTableBlock*>(modal);
        QVERIFY(d);
        // OK with an empty name prompts and leaves the dialog open for Cancel.
        d->cmdOK->click();
        QCOMPARE(ts->prompter->texts(),
                 QStringList{QStringLiteral("Please enter a Table Block name to continue.")});
        d->cmdCancel->click();
    });
    blocks.cmdAdd->click();
    // Still two: the default block and Chef's table.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM TableBlock")), 2);
    QVERIFY(script.done());
}

void TestConfigTables::blockNamesAreUniqueAndKeptWhole()
{
    const QString longName(60, u'z');
    addBlock(QStringLiteral("Patio"), true);
    const qint64 stored = addBlock(longName, true);
    frmTableBlock blocks(ts->session());
    DialogScript script;
    // A second "Patio" is refused, and the dialog stays open.
    script.then([this](QWidget* modal) {
        auto* d = qobject_cast<frmAddTableBlock*>(modal);
        QVERIFY(d);
        // Differs only in case and a trailing space, so it clashes with Patio.
        d->txtName->setText(QStringLiteral("patio "));
        d->cmdOK->click();
        QCOMPARE(ts->prompter->texts(),
                 QStringList{QStringLiteral("There is already a Table Block named \"Patio\". "
                                            "Please enter another name to continue.")});
        QVERIFY(d->isVisible());
        d->cmdCancel->click();
    });
    blocks.cmdAdd->click();
    // The default block, Patio and the long name; the refused add wrote nothing.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM TableBlock")), 3);

    // A name stored longer than the limit is shown whole and kept when only the dates change.
    script.then([&](QWidget* modal) {
        auto* d = qobject_cast<frmAddTableBlock*>(modal);
        QVERIFY(d);
        QCOMPARE(d->txtName->text(), longName);
        // The counter reports 60 of 50 while the name is shown whole.
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("txtNameLength"))->text(),
                 QStringLiteral("60/50"));
        d->chkAllDates->setChecked(false);
        d->cmdOK->click();
    });
    // Sorted by name, Patio is row 0 and the long name is row 1.
    blocks.lstTables->setCurrentRow(1);
    QCOMPARE(blocks.lstTables->currentItem()->data(Qt::UserRole).toLongLong(), stored);
    blocks.cmdEdit->click();
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM TableBlock WHERE ID = ? AND Name = ? AND "
                                  "AllDates = 0"),
                   {stored, longName}),
             1);
    // Only the clash prompt from the first handler; saving the long name raised none.
    QCOMPARE(ts->prompter->texts().size(), 1);
    QVERIFY(script.done());
}

void TestConfigTables::enableTicksAreWrittenAtOnce()
{
    const qint64 id = addBlock(QStringLiteral("Patio"), true);
    frmTableBlock dialog(ts->session());
    dialog.lstTables->item(0)->setCheckState(Qt::Unchecked);
    // Each tick change is written without any OK, read straight back as 0 and then 1.
    QCOMPARE(count(QStringLiteral("SELECT Enabled FROM TableBlock WHERE ID = ?"), {id}), 0);
    dialog.lstTables->item(0)->setCheckState(Qt::Checked);
    QCOMPARE(count(QStringLiteral("SELECT Enabled FROM TableBlock WHERE ID = ?"), {id}), 1);
}

void TestConfigTables::assignmentTicks()
{
    Database& db = ts->db();
    const qint64 t1 = Fixture::addTable(db, QStringLiteral("T1"), 4, 1);
    const qint64 t2 = Fixture::addTable(db, QStringLiteral("T2"), 4, 1);
    const qint64 patio = addBlock(QStringLiteral("Patio"), true);
    // The fixture's tables are offered from the start through their default block memberships;
    // Patio has no tables yet.
    QCOMPARE(offeredTables(Today), (QVector<qint64>{t1, t2}));

    frmAssignTableBlocks dialog(ts->session());
    // The default block is listed first with ID 1, and T1's tick in it is set.
    QCOMPARE(dialog.cboTableBlock->itemText(0), QStringLiteral("Default Table Block"));
    QCOMPARE(dialog.cboTableBlock->itemData(0).toLongLong(), 1);
    QCOMPARE(dialog.lstTables->item(0)->checkState(), Qt::Checked);
    // Filling the ticks wrote nothing.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Table_TableBlock")), 2);

    // T1 out of the default block and in no other: never offered.
    dialog.lstTables->item(0)->setCheckState(Qt::Unchecked);
    // T1's only block was the default one, so it is no longer offered; T2 still is.
    QCOMPARE(offeredTables(Today), QVector<qint64>{t2});
    // Out and in again: one membership row.
    dialog.lstTables->item(1)->setCheckState(Qt::Unchecked);
    dialog.lstTables->item(1)->setCheckState(Qt::Checked);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Table_TableBlock WHERE TableID = ?"), {t2}),
             1);

    // Choosing Patio reloads the ticks from its memberships, which are none yet.
    SelectListItemByData(dialog.cboTableBlock, patio);
    QCOMPARE(dialog.lstTables->item(0)->checkState(), Qt::Unchecked);
    dialog.lstTables->item(0)->setCheckState(Qt::Checked);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Table_TableBlock WHERE TableID = ? AND "
                                  "TableBlockID = ?"),
                   {t1, patio}),
             1);
    // Ticking T1 into Patio, which is enabled on all dates at lunch, makes it offered again.
    QCOMPARE(offeredTables(Today), (QVector<qint64>{t1, t2}));
}

QTEST_MAIN(TestConfigTables)
#include "tst_configtables.moc"
