/*
 * Tests the available-tables dialog and the AvailableTables helpers behind it: which table/block
 * pairs apply to a date, venue and period, how a percentage limits the list, how held and booked
 * tables are treated, toggling rows, what OK writes, sorting, the number of statements and the
 * best-fit suggestion. Each test starts from init: a new database, the cover name, and one
 * four-cover reservation from 19:00 to 21:00 on Day, made the session's current reservation.
 * Helpers insert blocks, tables and their links straight into the database, build Input for a
 * dinner at 19:00, and read rows back by 1-based number. assignedTables reads ReservationTable, so
 * tests can see what accept wrote.
 */
#include "support/TestSupport.h"

#include "availability/core/AvailableTables.h"
#include "availability/ui/frmAvailableTables.h"
#include "base/ui/Grid.h"
#include "base/ui/ListHelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestAvailableTables : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void blocksDecideTheCandidates();
    void limitRoundsHalvesToEven_data();
    void limitRoundsHalvesToEven();
    void percentageShowsTheFirstFreeTables_data();
    void percentageShowsTheFirstFreeTables();
    void unlistedPercentageShowsEveryTable();
    void bookedTablesAreSkippedAndNotCounted();
    void heldTablesAreShownAndMarkedOnce();
    void stayUsesTheFormsDineLength();
    void toggleAddsCoversAndRefusesTheSameTableTwice();
    void okReplacesTheAssignments();
    void emptyListShowsOneRow();
    void headerClickSortsTheList();
    void statementsDoNotGrowWithTables();
    void opensWithTheBestFitTicked_data();
    void opensWithTheBestFitTicked();

private:
    // Inserts a TableBlock row and returns its id; break availability is always 0, and from/to are
    // stored exactly as given, empty for blocks that apply on all dates.
    qint64 addBlock(const QString& name, bool enabled, bool allDates, const QString& from,
                    const QString& to, bool dinner, bool lunch = false);
    // Inserts a table whose comment is its name plus " notes" and links it to each listed block;
    // with no blocks the table is never a candidate, and the venue defaults to 1.
    qint64 addTable(const QString& name, int covers, const QList<qint64>& blocks, qint64 venue = 1);
    // Ten tables of 1 to 10 covers in the default block, so the list's order is T1..T10.
    QVector<qint64> addTenTables();
    // A dinner request at 19:00 on Day in venue 1 for "6" covers, for the reservation made in
    // init; dineMinutes sets how long the stay is.
    frmAvailableTables::Input input(int dineMinutes = 120) const;
    QStringList names(const frmAvailableTables& dialog) const;
    QList<qint64> assignedTables() const;

    std::unique_ptr<TestSession> ts;
    // Id of the reservation init creates; tests both hold tables for it and read its assignments.
    qint64 reservation = 0;
};

namespace
{

// The single day that every reservation, block range and request in this file refers to.
const QDate Day(2026, 6, 15);

} // namespace

void TestAvailableTables::init()
{
    ts = std::make_unique<TestSession>();
    ts->openDatabase();
    // Set before any dialog is built, so the cover-related captions checked later are predictable.
    ts->session().CoverName = QStringLiteral("Cover");
    reservation = Fixture::addReservation(ts->db(), QDateTime(Day, QTime(19, 0)),
                                          QDateTime(Day, QTime(21, 0)), 4);
    ts->session().CurrentReservationId = reservation;
}

void TestAvailableTables::cleanup()
{
    ts.reset();
}

qint64 TestAvailableTables::addBlock(const QString& name, bool enabled, bool allDates,
                                     const QString& from, const QString& to, bool dinner,
                                     bool lunch)
{
    return ts->db().insert(QStringLiteral("TableBlock"),
                           {{QStringLiteral("Name"), name},
                            {QStringLiteral("Enabled"), enabled ? 1 : 0},
                            {QStringLiteral("AllDates"), allDates ? 1 : 0},
                            {QStringLiteral("FromDate"), from},
                            {QStringLiteral("ToDate"), to},
                            {QStringLiteral("AvailBreak"), 0},
                            {QStringLiteral("AvailLunch"), lunch ? 1 : 0},
                            {QStringLiteral("AvailDinner"), dinner ? 1 : 0}});
}

qint64 TestAvailableTables::addTable(const QString& name, int covers, const QList<qint64>& blocks,
                                     qint64 venue)
{
    const qint64 id = ts->db().insert(
        QStringLiteral("table"), {{QStringLiteral("Name"), name},
                                  {QStringLiteral("TotalCovers"), covers},
                                  {QStringLiteral("VenueID"), venue},
                                  {QStringLiteral("Comments"), name + QStringLiteral(" notes")}});
    for (const qint64 block : blocks)
        ts->db().insert(QStringLiteral("Table_TableBlock"),
                        {{QStringLiteral("TableID"), id}, {QStringLiteral("TableBlockID"), block}});
    return id;
}

QVector<qint64> TestAvailableTables::addTenTables()
{
    QVector<qint64> ids;
    for (int i = 1; i <= 10; ++i)
        ids << addTable(QStringLiteral("T%1").arg(i), i, {1});
    return ids;
}

frmAvailableTables::Input TestAvailableTables::input(int dineMinutes) const
{
    frmAvailableTables::Input in;
    in.reservationId = reservation;
    in.venueId = 1;
    in.date = Day;
    in.slot = QTime(19, 0);
    in.period = QStringLiteral("Dinner");
    in.dineMinutes = dineMinutes;
    in.coversRequired = QStringLiteral("6");
    in.coverName = QStringLiteral("Cover");
    return in;
}

QStringList TestAvailableTables::names(const frmAvailableTables& dialog) const
{
    QStringList list;
    // Rows are numbered from 1 to dataRows, and column 0 holds the table name.
    for (int r = 1; r <= dialog.g->dataRows(); ++r)
        list << dialog.g->cellText(r, 0);
    return list;
}

QList<qint64> TestAvailableTables::assignedTables() const
{
    QList<qint64> ids;
    // Ordered by ID, so the list follows the order in which the assignments were written.
    QSqlQuery q = ts->db().query(
        QStringLiteral("SELECT TableID FROM ReservationTable WHERE ReservationID = ? ORDER BY ID"),
        {reservation});
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

// Candidates are table/block pairs. A table in two applying blocks ("Twice") is listed once per
// block; a disabled block, a lunch-only block, ranges that end before or start after Day, and a
// table in another venue are all left out. A range whose last day is Day counts whether its dates
// carry a time or not, and so does a range of that single day.
void TestAvailableTables::blocksDecideTheCandidates()
{
    const qint64 main = addBlock(QStringLiteral("Main"), true, true, {}, {}, true);
    const qint64 closed = addBlock(QStringLiteral("Closed"), false, true, {}, {}, true);
    const qint64 lunch = addBlock(QStringLiteral("Lunch"), true, true, {}, {}, false, true);
    // The last date of a range counts, with or without a time of day stored.
    const qint64 june = addBlock(QStringLiteral("June"), true, false, QStringLiteral("2026-06-01"),
                                 QStringLiteral("2026-06-15"), true);
    const qint64 juneTimed =
        addBlock(QStringLiteral("June timed"), true, false, QStringLiteral("2026-06-01 00:00:00"),
                 QStringLiteral("2026-06-15 00:00:00"), true);
    const qint64 oneDay =
        addBlock(QStringLiteral("One day"), true, false, QStringLiteral("2026-06-15"),
                 QStringLiteral("2026-06-15"), true);
    const qint64 before =
        addBlock(QStringLiteral("Before"), true, false, QStringLiteral("2026-06-01"),
                 QStringLiteral("2026-06-14"), true);
    const qint64 after = addBlock(QStringLiteral("After"), true, false,
                                  QStringLiteral("2026-06-16"), QStringLiteral("2026-06-30"), true);

    addTable(QStringLiteral("Twice"), 2, {main, june});
    addTable(QStringLiteral("Main"), 3, {main});
    addTable(QStringLiteral("Disabled"), 4, {closed});
    addTable(QStringLiteral("LunchOnly"), 4, {lunch});
    addTable(QStringLiteral("Timed"), 5, {juneTimed});
    addTable(QStringLiteral("Single"), 6, {oneDay});
    addTable(QStringLiteral("Early"), 7, {before});
    addTable(QStringLiteral("Late"), 7, {after});
    const qint64 terrace = Fixture::addVenue(ts->db(), QStringLiteral("Terrace"));
    addTable(QStringLiteral("Elsewhere"), 2, {main}, terrace);

    AvailableTables::Request request;
    request.reservationId = reservation;
    request.venueId = 1;
    request.date = Day;
    request.period = QStringLiteral("Dinner");
    // A 120-minute stay from 19:00 on Day, the same window as the reservation.
    request.stay = Availability::proposedStay(Day, QTime(19, 0), 120);
    QStringList listed;
    for (const auto& c : AvailableTables::candidates(ts->db(), request))
        listed << c.name + QLatin1Char('/') + c.blockName;
    QCOMPARE(listed, (QStringList{QStringLiteral("Twice/Main"), QStringLiteral("Twice/June"),
                                  QStringLiteral("Main/Main"), QStringLiteral("Timed/June timed"),
                                  QStringLiteral("Single/One day")}));

    // Only LunchOnly's block allows lunch; every other block here was added as dinner-only.
    request.period = QStringLiteral("Lunch");
    listed.clear();
    for (const auto& c : AvailableTables::candidates(ts->db(), request))
        listed << c.name;
    QCOMPARE(listed, QStringList{QStringLiteral("LunchOnly")});
}

// The limit is percentage of count rounded with halves to even: 25% of 10 is 2.5 and gives 2, 15%
// is 1.5 and gives 2, 35% is 3.5 and gives 4, 5% is 0.5 and gives 0, 30% of 5 is 1.5 and gives 2,
// and no candidates give 0.
void TestAvailableTables::limitRoundsHalvesToEven_data()
{
    QTest::addColumn<int>("percentage");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("limit");
    QTest::newRow("50% of 10") << 50 << 10 << 5;
    QTest::newRow("25% of 10") << 25 << 10 << 2;
    QTest::newRow("15% of 10") << 15 << 10 << 2;
    QTest::newRow("35% of 10") << 35 << 10 << 4;
    QTest::newRow("5% of 10") << 5 << 10 << 0;
    QTest::newRow("30% of 5") << 30 << 5 << 2;
    QTest::newRow("100% of 7") << 100 << 7 << 7;
    QTest::newRow("none") << 50 << 0 << 0;
}

void TestAvailableTables::limitRoundsHalvesToEven()
{
    QFETCH(int, percentage);
    QFETCH(int, count);
    QFETCH(int, limit);
    QCOMPARE(AvailableTables::tableLimit(percentage, count), limit);
}

void TestAvailableTables::percentageShowsTheFirstFreeTables_data()
{
    QTest::addColumn<int>("percentage");
    QTest::addColumn<int>("rows");
    QTest::newRow("100%") << 100 << 10;
    QTest::newRow("50%") << 50 << 5;
    QTest::newRow("25%") << 25 << 2;
}

void TestAvailableTables::percentageShowsTheFirstFreeTables()
{
    QFETCH(int, percentage);
    QFETCH(int, rows);
    addTenTables();
    ts->session().settings().setPercentageTablesToShow(percentage);
    frmAvailableTables dialog(ts->session(), input());
    // The stored percentage picks its own entry, whose first item is 100% and whose twentieth and
    // last is 5%.
    QCOMPARE(dialog.cboPercentage->count(), 20);
    QCOMPARE(dialog.cboPercentage->itemText(0), QStringLiteral("100%"));
    QCOMPARE(dialog.cboPercentage->itemText(19), QStringLiteral("5%"));
    QCOMPARE(dialog.cboPercentage->currentText(), QString::number(percentage) + QLatin1Char('%'));
    QStringList expected;
    // Tables T1 to T10 seat 1 to 10 covers, so the first rows of the list are T1 to Tn.
    for (int i = 1; i <= rows; ++i)
        expected << QStringLiteral("T%1").arg(i);
    QCOMPARE(names(dialog), expected);

    // Choosing another percentage refills the list.
    SelectListItemByText(dialog.cboPercentage, QStringLiteral("30%"));
    // 30% of ten candidates is 3 rows.
    QCOMPARE(dialog.g->dataRows(), 3);
}

// 33% is not one of the entries, so nothing is selected and the list is not cut: all ten tables
// show, not the 3 that 33% would give.
void TestAvailableTables::unlistedPercentageShowsEveryTable()
{
    addTenTables();
    ts->session().settings().setPercentageTablesToShow(33);
    frmAvailableTables dialog(ts->session(), input());
    QCOMPARE(dialog.cboPercentage->currentIndex(), -1);
    QCOMPARE(dialog.g->dataRows(), 10);
}

// The other booking from 20:00 to 22:00 overlaps the 19:00–21:00 stay and holds T1 and T2. The
// limit still comes from all ten candidates (50% gives 5), and the booked tables are skipped
// without using up any of the five, so T3 to T7 show.
void TestAvailableTables::bookedTablesAreSkippedAndNotCounted()
{
    const QVector<qint64> tables = addTenTables();
    const qint64 other = Fixture::addReservation(ts->db(), QDateTime(Day, QTime(20, 0)),
                                                 QDateTime(Day, QTime(22, 0)), 2);
    Fixture::assignTable(ts->db(), other, tables[0]);
    Fixture::assignTable(ts->db(), other, tables[1]);
    ts->session().settings().setPercentageTablesToShow(50);
    frmAvailableTables dialog(ts->session(), input());
    QCOMPARE(names(dialog),
             (QStringList{QStringLiteral("T3"), QStringLiteral("T4"), QStringLiteral("T5"),
                          QStringLiteral("T6"), QStringLiteral("T7")}));
}

void TestAvailableTables::heldTablesAreShownAndMarkedOnce()
{
    // Tables held by this reservation are shown and ticked even beyond the limit. Here T2 falls
    // inside the first six rows and is ticked in place, while T9, which comes after them, is added
    // twice, once for each of its blocks. Only the first of those rows is ticked, so its covers
    // count once: 2 + 9 = 11 selected.
    const QVector<qint64> tables = addTenTables();
    // T9 also belongs to a second applying block: it is listed twice, marked once.
    const qint64 extra = addBlock(QStringLiteral("Extra"), true, true, {}, {}, true);
    ts->db().insert(QStringLiteral("Table_TableBlock"), {{QStringLiteral("TableID"), tables[8]},
                                                         {QStringLiteral("TableBlockID"), extra}});
    Fixture::assignTable(ts->db(), reservation, tables[8]);
    Fixture::assignTable(ts->db(), reservation, tables[1]);
    ts->session().settings().setPercentageTablesToShow(50);

    frmAvailableTables dialog(ts->session(), input());
    // Eleven candidates at 50% give 6 (5.5 to even); the held T9 comes on top, twice.
    QCOMPARE(names(dialog),
             (QStringList{QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3"),
                          QStringLiteral("T4"), QStringLiteral("T5"), QStringLiteral("T6"),
                          QStringLiteral("T9"), QStringLiteral("T9")}));
    QVector<bool> chosen;
    for (int r = 1; r <= dialog.g->dataRows(); ++r)
        chosen << dialog.isChosen(r);
    QCOMPARE(chosen, (QVector<bool>{false, true, false, false, false, false, true, false}));
    // Rows 7 and 8 are the two T9 rows; column 3 shows the block, and block 1 shows as "Default".
    QCOMPARE(dialog.g->cellText(7, 3), QStringLiteral("Default"));
    QCOMPARE(dialog.g->cellText(8, 3), QStringLiteral("Extra"));
    QCOMPARE(dialog.lblCoversSelected->text(), QStringLiteral("11"));
    // Required covers are the text passed in Input, shown as they are.
    QCOMPARE(dialog.lblCoversRequired->text(), QStringLiteral("6"));
    QCOMPARE(dialog.lblCoversRequiredCaption->text(), QStringLiteral("Covers required:"));
    QCOMPARE(dialog.lblCoversSelectedCaption->text(), QStringLiteral("Selected Covers:"));
    QCOMPARE(dialog.g->gridModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Total Covers"));

    // Accepting writes the ticked tables in row order, so T2 comes before T9.
    dialog.accept();
    QCOMPARE(assignedTables(), (QList<qint64>{tables[1], tables[8]}));
}

// Another reservation holds T from 21:00 to 23:00. A 60-minute stay ends at 20:00 and misses it,
// so T is listed; a 240-minute stay runs to 23:00, overlaps, and leaves only the placeholder row,
// whose row data is 0.
void TestAvailableTables::stayUsesTheFormsDineLength()
{
    const qint64 table = addTable(QStringLiteral("T"), 4, {1});
    const qint64 later = Fixture::addReservation(ts->db(), QDateTime(Day, QTime(21, 0)),
                                                 QDateTime(Day, QTime(23, 0)), 2);
    Fixture::assignTable(ts->db(), later, table);
    frmAvailableTables shortStay(ts->session(), input(60));
    QCOMPARE(names(shortStay), QStringList{QStringLiteral("T")});
    frmAvailableTables longStay(ts->session(), input(240));
    QCOMPARE(longStay.g->rowData(1), 0);
}

void TestAvailableTables::toggleAddsCoversAndRefusesTheSameTableTwice()
{
    // B sits in two applying blocks, so it appears twice, as rows 2 and 3.
    const qint64 second = addBlock(QStringLiteral("Second"), true, true, {}, {}, true);
    addTable(QStringLiteral("A"), 2, {1});
    addTable(QStringLiteral("B"), 4, {1, second});
    frmAvailableTables dialog(ts->session(), input());
    dialog.show();
    // The window must be exposed before a real mouse click can land on a cell.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(names(dialog),
             (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("B")}));

    // A real click on the second row.
    const QRect cell = dialog.g->visualRect(dialog.g->gridModel()->index(1, 0));
    // The model index is 0-based, so model row 1 is list row 2; a real click there must tick it
    // the same way clickRow does.
    QTest::mouseClick(dialog.g->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(dialog.isChosen(2));
    QCOMPARE(dialog.lblCoversSelected->text(), QStringLiteral("4"));
    QCOMPARE(dialog.g->gridModel()
                 ->data(dialog.g->gridModel()->index(1, 0), Qt::ForegroundRole)
                 .value<QColor>(),
             QColor(Qt::white));

    // Row 3 is B again through its second block, so it is refused with an error prompt while row 2
    // is ticked.
    dialog.clickRow(3);
    QCOMPARE(ts->prompter->texts(),
             QStringList{QStringLiteral("This table has already been selected in this reservation "
                                        "and can not be selected again.")});
    QCOMPARE(ts->prompter->shown.last().icon, Prompter::Icon::Error);
    QVERIFY(!dialog.isChosen(3));

    // Ticking A adds its 2 covers to B's 4 for 6; unticking B takes them back to 2 and restores
    // row 2's white background.
    dialog.clickRow(1);
    QCOMPARE(dialog.lblCoversSelected->text(), QStringLiteral("6"));
    dialog.clickRow(2);
    QVERIFY(!dialog.isChosen(2));
    QCOMPARE(dialog.lblCoversSelected->text(), QStringLiteral("2"));
    QCOMPARE(dialog.g->gridModel()
                 ->data(dialog.g->gridModel()->index(1, 0), Qt::BackgroundRole)
                 .value<QColor>(),
             QColor(255, 255, 255));
    // Once B's first row is unticked, its second row may be ticked.
    dialog.clickRow(3);
    QVERIFY(dialog.isChosen(3));
    QCOMPARE(dialog.lblCoversSelected->text(), QStringLiteral("6"));
}

void TestAvailableTables::okReplacesTheAssignments()
{
    const qint64 a = addTable(QStringLiteral("A"), 2, {1});
    const qint64 b = addTable(QStringLiteral("B"), 4, {1});
    const qint64 c = addTable(QStringLiteral("C"), 6, {1});
    // A starts held, so row 1 opens ticked: clicking it unticks A, and the next two clicks tick B
    // and C.
    Fixture::assignTable(ts->db(), reservation, a);
    {
        frmAvailableTables dialog(ts->session(), input());
        dialog.clickRow(1);
        dialog.clickRow(2);
        dialog.clickRow(3);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Accept replaces the reservation's assignments with exactly what is ticked, B and C, and
        // reports 2 added.
        QCOMPARE(dialog.tablesAdded(), 2);
        QCOMPARE(assignedTables(), (QList<qint64>{b, c}));
    }
    {
        // Cancel writes nothing.
        frmAvailableTables dialog(ts->session(), input());
        // B and C open ticked here, and ticking A then cancelling must leave the stored pair
        // untouched.
        dialog.clickRow(1);
        dialog.cmdCancel->click();
        QCOMPARE(assignedTables(), (QList<qint64>{b, c}));
    }
    // OK with nothing marked removes every assignment.
    frmAvailableTables dialog(ts->session(), input());
    // Unticks the held B and C, and OK through the button then removes every assignment and
    // reports 0.
    dialog.clickRow(2);
    dialog.clickRow(3);
    dialog.cdmOk->click();
    QCOMPARE(dialog.tablesAdded(), 0);
    QVERIFY(assignedTables().isEmpty());
}

void TestAvailableTables::emptyListShowsOneRow()
{
    // A table with no block is held but is never a candidate, so the list is empty.
    Fixture::assignTable(ts->db(), reservation, addTable(QStringLiteral("Closed"), 4, {}));
    frmAvailableTables dialog(ts->session(), input());
    QCOMPARE(dialog.g->dataRows(), 1);
    // An empty list becomes one message row in column 2 with row data 0; clicking it ticks
    // nothing.
    QCOMPARE(dialog.g->cellText(1, 2), QStringLiteral("No tables are available for this date."));
    QCOMPARE(dialog.g->rowData(1), 0);
    dialog.clickRow(1);
    QVERIFY(!dialog.isChosen(1));
    QCOMPARE(dialog.lblCoversSelected->text(), QStringLiteral("0"));
    // Accepting with nothing ticked also drops the held table that was never listed.
    dialog.accept();
    QCOMPARE(dialog.tablesAdded(), 0);
    QVERIFY(assignedTables().isEmpty());
}

void TestAvailableTables::headerClickSortsTheList()
{
    // Names sort as people read them: case and accents set aside.
    const qint64 zeta = addBlock(QStringLiteral("Zeta"), true, true, {}, {}, true);
    const qint64 alpha = addBlock(QStringLiteral("álpha"), true, true, {}, {}, true);
    addTable(QStringLiteral("c"), 2, {alpha});
    addTable(QStringLiteral("Ä"), 6, {zeta});
    addTable(QStringLiteral("B"), 4, {1});
    frmAvailableTables dialog(ts->session(), input());
    // No sort key until a header is clicked.
    QVERIFY(dialog.SortKey.isEmpty());
    QCOMPARE(names(dialog),
             (QStringList{QStringLiteral("c"), QStringLiteral("B"), QStringLiteral("Ä")}));
    // Emitting the header signal and calling clickHeader both have to re-sort: column 0 sorts on
    // the table name, column 3 on the block name.
    emit dialog.g->headerClicked(0);
    QCOMPARE(dialog.SortKey, QStringLiteral("table.name"));
    // With case and accents set aside, Ä sorts as A, before B and c.
    QCOMPARE(names(dialog),
             (QStringList{QStringLiteral("Ä"), QStringLiteral("B"), QStringLiteral("c")}));
    // Block order is álpha, then block 1, then Zeta, so the tables come out as c, B, Ä.
    dialog.clickHeader(3);
    QCOMPARE(dialog.SortKey, QStringLiteral("tableblock.name"));
    // "None" is the default block; it sorts by its stored name.
    QCOMPARE(names(dialog),
             (QStringList{QStringLiteral("c"), QStringLiteral("B"), QStringLiteral("Ä")}));
    QCOMPARE(dialog.g->cellText(2, 3), QStringLiteral("Default"));
}

void TestAvailableTables::statementsDoNotGrowWithTables()
{
    QVector<int> counts;
    for (const int tables : {3, 60}) {
        // Calling init again replaces the session and database, so each size starts from an empty
        // set of tables.
        init();
        for (int i = 0; i < tables; ++i) {
            const qint64 t = addTable(QStringLiteral("T%1").arg(i), 2, {1});
            // Every other table is held by the reservation, so held tables are part of the count
            // too.
            if (i % 2 == 0)
                Fixture::assignTable(ts->db(), reservation, t);
        }
        frmAvailableTables dialog(ts->session(), input());
        // The counter is reset after construction, so only the statements of the DoSetup call
        // below are counted.
        ts->db().resetStatementCount();
        dialog.DoSetup();
        QCOMPARE(dialog.g->dataRows(), tables);
        counts << ts->db().statementCount();
    }
    // Equal counts for 3 and 60 tables show that no statement is issued per table.
    QCOMPARE(counts[0], counts[1]);
    // The list's statement and the suggestion's: combinations and the stays around.
    QVERIFY2(counts[0] <= 5, qPrintable(QString::number(counts[0])));
}

void TestAvailableTables::opensWithTheBestFitTicked_data()
{
    QTest::addColumn<QString>("covers");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<QString>("suggestion");
    // Columns: the covers text, the table held before opening, the tables ticked on opening, and
    // the suggestion label's text.
    QTest::newRow("exact fit") << "6"
                               << ""
                               << "T6"
                               << "Best fit: T6 (6 covers)";
    QTest::newRow("spaces around the covers") << " 3 "
                                              << ""
                                              << "T3"
                                              << "Best fit: T3 (3 covers)";
    // When the reservation already holds a table, only that table stays ticked, yet the suggestion
    // still names the best fit.
    QTest::newRow("held tables stay as they are") << "6"
                                                  << "T2"
                                                  << "T2"
                                                  << "Best fit: T6 (6 covers)";
    QTest::newRow("nothing seats the party")
        << "40"
        << ""
        << ""
        << "No free table or combination seats 40 covers at this time.";
    // Covers that are not a number tick nothing and leave the suggestion empty.
    QTest::newRow("covers not a number") << "many"
                                         << ""
                                         << ""
                                         << "";
}

void TestAvailableTables::opensWithTheBestFitTicked()
{
    QFETCH(QString, covers);
    QFETCH(QString, held);
    QFETCH(QString, ticked);
    QFETCH(QString, suggestion);
    const QVector<qint64> ids = addTenTables();
    if (!held.isEmpty())
        Fixture::assignTable(ts->db(), reservation, ids[held.mid(1).toInt() - 1]);
    frmAvailableTables::Input in = input();
    in.coversRequired = covers;
    frmAvailableTables dialog(ts->session(), in);

    QStringList chosen;
    int seats = 0;
    // Adds up column 1 of the ticked rows; the selected-covers label must equal that sum.
    for (int r = 1; r <= dialog.g->dataRows(); ++r) {
        if (dialog.isChosen(r)) {
            chosen << dialog.g->cellText(r, 0);
            seats += dialog.g->cellText(r, 1).toInt();
        }
    }
    QCOMPARE(chosen.join(QLatin1Char(',')), ticked);
    QCOMPARE(dialog.lblCoversSelected->text(), QString::number(seats));
    QCOMPARE(dialog.lblSuggestion->text(), suggestion);
    // The host can change it as before, and OK stores what is ticked.
    dialog.accept();
    // Accept writes one assignment for each ticked row.
    QCOMPARE(assignedTables().size(), chosen.size());
}

QTEST_MAIN(TestAvailableTables)
#include "tst_availabletables.moc"
