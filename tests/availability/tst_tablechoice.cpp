/*
 * Tests how TableChoice ranks the free tables and combinations for a party, and how SeatingRules
 * reads dine lengths and per-slot limits. init builds venue 1's tables and combinations from the
 * class comment, a venue 2 eight, and one unassigned two-cover reservation from 7:00 PM to 9:00 PM
 * that each ranking is made for. Each data row names steps, run through apply before ranking, that
 * book other parties, drop block rows, or set a percentage, slot limit or automatic flag. The
 * ranking is compared as names joined with '|', and the best choice is then stored to show it
 * clashes with nothing.
 */
#include "support/TestSupport.h"

#include "availability/core/SeatingRules.h"
#include "availability/core/TableChoice.h"

#include <QtTest>

// Venue 1: two twos that join into "Pair" (3-4), two fours, a six; T4 and T6 join into "Big"
// (8-10). Venue 2 holds an eight that venue 1 never offers.
class TestTableChoice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ranksTheFreeChoices_data();
    void ranksTheFreeChoices();
    void suggestionNamesTheTables();
    void bandsGiveTheDineLength_data();
    void bandsGiveTheDineLength();
    void hostileRulesReadAsNoLimit();

private:
    qint64 reserve(const QTime& from, const QTime& to, int covers, const QString& table = {});
    void apply(const QString& step, TableChoice::Request& request);

    std::unique_ptr<TestSession> ts;
    // Table ids by name, filled in init and cleared in cleanup.
    QHash<QString, qint64> tables;
    // The reservation every ranking is made for; it holds no table, so its own stay blocks
    // nothing.
    qint64 reservation = 0;
};

namespace
{

const QDate Day(2026, 6, 15);

// Adds a venue 1 combination of the given tables for min to max covers and returns its id.
qint64 combine(Database& db, const QString& name, int min, int max, const QList<qint64>& ids)
{
    const qint64 id =
        db.insert(QStringLiteral("TableCombination"), {{QStringLiteral("Name"), name},
                                                       {QStringLiteral("VenueID"), 1},
                                                       {QStringLiteral("MinCovers"), min},
                                                       {QStringLiteral("MaxCovers"), max}});
    for (const qint64 table : ids)
        db.execute(QStringLiteral("INSERT INTO TableCombinationTable (CombinationID, TableID) "
                                  "VALUES (?, ?)"),
                   {id, table});
    return id;
}

// Renders a ranking as each choice's table names joined with ' + ', with choices separated by '|';
// an empty result gives an empty string.
QString namesOf(const TableChoice::Result& result)
{
    QStringList names;
    for (const TableChoice::Choice& c : result.choices)
        names << c.names.join(QStringLiteral(" + "));
    return names.join(QLatin1Char('|'));
}

} // namespace

void TestTableChoice::init()
{
    ts = std::make_unique<TestSession>();
    ts->openDatabase();
    Database& db = ts->db();
    const std::pair<const char*, int> venueTables[] = {
        {"T2a", 2}, {"T2b", 2}, {"T4", 4}, {"T4b", 4}, {"T6", 6}};
    for (const auto& [name, covers] : venueTables)
        tables.insert(QString::fromLatin1(name),
                      Fixture::addTable(db, QString::fromLatin1(name), covers, 1));
    const qint64 terrace = Fixture::addVenue(db, QStringLiteral("Terrace"));
    tables.insert(QStringLiteral("Terrace8"),
                  Fixture::addTable(db, QStringLiteral("Terrace8"), 8, terrace));
    combine(db, QStringLiteral("Pair"), 3, 4,
            {tables[QStringLiteral("T2a")], tables[QStringLiteral("T2b")]});
    combine(db, QStringLiteral("Big"), 8, 10,
            {tables[QStringLiteral("T4")], tables[QStringLiteral("T6")]});
    reservation = reserve(QTime(19, 0), QTime(21, 0), 2);
}

void TestTableChoice::cleanup()
{
    ts.reset();
    tables.clear();
}

// Adds a status 2 reservation in venue 1 on Day, assigned to the named table unless the name is
// empty.
qint64 TestTableChoice::reserve(const QTime& from, const QTime& to, int covers,
                                const QString& table)
{
    const qint64 id = Fixture::addReservation(ts->db(), QDateTime(Day, from), QDateTime(Day, to), 2,
                                              1, 1, covers);
    if (!table.isEmpty())
        Fixture::assignTable(ts->db(), id, tables.value(table));
    return id;
}

// "busy:T" another party holds T over the stay; "later:T" T is booked a quarter hour after
// the stay; "unblocked:T" T is in no applying block; "percentage:N" the list shows N %;
// "slot:N" at most N covers start in a Dinner quarter hour, with 5 already starting in the
// stay's; "automatic" a booking made without a person.
void TestTableChoice::apply(const QString& step, TableChoice::Request& request)
{
    // A step without a colon gives an empty argument, as 'automatic' does.
    const QString what = step.section(QLatin1Char(':'), 0, 0);
    const QString arg = step.section(QLatin1Char(':'), 1);
    if (what == QLatin1String("busy")) {
        // 7:30 PM to 9:30 PM overlaps the 7:00 PM to 9:00 PM stay being ranked.
        reserve(QTime(19, 30), QTime(21, 30), 2, arg);
    } else if (what == QLatin1String("later")) {
        // Starts at 9:15 PM, a quarter hour after the ranked stay ends, so the table stays free
        // but with a short gap.
        reserve(QTime(21, 15), QTime(23, 0), 2, arg);
    } else if (what == QLatin1String("unblocked")) {
        ts->db().execute(QStringLiteral("DELETE FROM Table_TableBlock WHERE TableID = ?"),
                         {tables.value(arg)});
    } else if (what == QLatin1String("percentage")) {
        request.percentage = arg.toInt();
    } else if (what == QLatin1String("slot")) {
        ts->db().execute(QStringLiteral("UPDATE SeatingSettings SET SlotCoversDinner = ?"),
                         {arg.toInt()});
        // Five covers start at 7:10 PM, in the same quarter hour as the 7:00 PM stay, without a
        // table.
        reserve(QTime(19, 10), QTime(20, 0), 5);
    } else if (what == QLatin1String("automatic")) {
        request.automatic = true;
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

void TestTableChoice::ranksTheFreeChoices_data()
{
    QTest::addColumn<int>("covers");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("ranked");
    QTest::addColumn<bool>("slotFull");

    // Four covers: T4b ranks before T4, which belongs to Big, and the Pair combination comes after
    // every single table.
    QTest::newRow("exact fit, joinable four kept")
        << 4 << QStringList{} << "T4b|T4|T6|T2a + T2b" << false;
    QTest::newRow("ties by name") << 2 << QStringList{} << "T2a|T2b|T4b|T4|T6" << false;
    // T2b's gap to its 9:15 PM booking is a quarter hour, so it moves ahead of T2a despite the
    // name order.
    QTest::newRow("tightest gap first")
        << 2 << QStringList{QStringLiteral("later:T2b")} << "T2b|T2a|T4b|T4|T6" << false;
    QTest::newRow("single before joined") << 3 << QStringList{} << "T4b|T4|T6|T2a + T2b" << false;
    QTest::newRow("smaller tables busy")
        << 4 << QStringList{QStringLiteral("busy:T4"), QStringLiteral("busy:T4b")} << "T6|T2a + T2b"
        << false;
    // Nine covers fit no single table; Big's T4 and T6 seat 8 to 10.
    QTest::newRow("combination needed") << 9 << QStringList{} << "T4 + T6" << false;
    QTest::newRow("combination partly busy")
        << 9 << QStringList{QStringLiteral("busy:T6")} << "" << false;
    QTest::newRow("too many for any choice") << 11 << QStringList{} << "" << false;
    QTest::newRow("no covers") << 0 << QStringList{} << "" << false;
    QTest::newRow("blocks decide")
        << 4 << QStringList{QStringLiteral("unblocked:T4b")} << "T4|T6|T2a + T2b" << false;
    // T4 busy rules out Big; Terrace8 seats eight but stands in venue 2, so the list is empty.
    QTest::newRow("another venue's table is never offered")
        << 8 << QStringList{QStringLiteral("busy:T4")} << "" << false;
    QTest::newRow("percentage shows the first tables")
        << 4 << QStringList{QStringLiteral("percentage:40")} << "T2a + T2b" << false;
    // Slot limit 6 with 5 covers already starting: 2 more make 7, over the limit, so the automatic
    // request gets nothing and slotFull is set.
    QTest::newRow("slot full for an automatic booking")
        << 2 << QStringList{QStringLiteral("slot:6"), QStringLiteral("automatic")} << "" << true;
    // The same full slot without automatic still lists every table and leaves slotFull unset.
    QTest::newRow("slot full, the host still chooses")
        << 2 << QStringList{QStringLiteral("slot:6")} << "T2a|T2b|T4b|T4|T6" << false;
    // One cover makes exactly 6, which the limit still allows.
    QTest::newRow("slot with room for an automatic booking")
        << 1 << QStringList{QStringLiteral("slot:6"), QStringLiteral("automatic")}
        << "T2a|T2b|T4b|T4|T6" << false;
}

void TestTableChoice::ranksTheFreeChoices()
{
    QFETCH(int, covers);
    QFETCH(QStringList, steps);
    QFETCH(QString, ranked);
    QFETCH(bool, slotFull);

    TableChoice::Request request;
    request.reservationId = reservation;
    request.venueId = 1;
    request.date = Day;
    request.period = QStringLiteral("Dinner");
    // 7:00 PM for 120 minutes, ending at 9:00 PM.
    request.stay = Availability::proposedStay(Day, QTime(19, 0), 120);
    request.covers = covers;
    for (const QString& step : steps)
        apply(step, request);

    const TableChoice::Result result = TableChoice::ranked(ts->db(), request);
    QCOMPARE(namesOf(result), ranked);
    QCOMPARE(result.slotFull, slotFull);
    // Whatever is offered can be stored without a clash.
    if (const TableChoice::Choice* best = result.best()) {
        for (const qint64 table : best->tableIds)
            Fixture::assignTable(ts->db(), reservation, table);
        QCOMPARE(Check::doubleBookings(ts->db()), 0);
    }
}

void TestTableChoice::suggestionNamesTheTables()
{
    TableChoice::Choice single;
    single.names = {QStringLiteral("T4")};
    single.seats = 4;
    // The unit is made plural and lowercase, and joined tables are named with ' + '; the
    // combination's own name does not appear.
    QCOMPARE(TableChoice::suggestionText(single, QStringLiteral("Cover")),
             QStringLiteral("Best fit: T4 (4 covers)"));
    TableChoice::Choice joined;
    joined.names = {QStringLiteral("T4"), QStringLiteral("T6")};
    joined.seats = 10;
    joined.combination = QStringLiteral("Big");
    QCOMPARE(TableChoice::suggestionText(joined, QStringLiteral("Guest")),
             QStringLiteral("Best fit: T4 + T6 (10 guests)"));
}

void TestTableChoice::bandsGiveTheDineLength_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("covers");
    QTest::addColumn<int>("minutes");
    // A new book's bands: 1-2 90, 3-4 120, 5-6 120, 7+ 240; 0 is no length of its own.
    QTest::newRow("off by default") << false << 2 << 0;
    QTest::newRow("a couple") << true << 2 << 90;
    QTest::newRow("band start") << true << 3 << 120;
    // 40 covers fall in the open 7+ band.
    QTest::newRow("last band has no end") << true << 40 << 240;
    // 0 covers get no length even with bands on.
    QTest::newRow("no party") << true << 0 << 0;
}

void TestTableChoice::bandsGiveTheDineLength()
{
    QFETCH(bool, on);
    QFETCH(int, covers);
    QFETCH(int, minutes);
    // Reads the defaults, checks length by covers is off, then writes the row's setting and reads
    // it back, so the value passes through storage.
    SeatingRules::Rules rules = SeatingRules::read(ts->db());
    QCOMPARE(rules.lengthByCovers, false);
    rules.lengthByCovers = on;
    SeatingRules::write(ts->db(), rules);
    QCOMPARE(SeatingRules::dineLengthFor(SeatingRules::read(ts->db()), covers).value_or(0),
             minutes);
}

void TestTableChoice::hostileRulesReadAsNoLimit()
{
    // Out-of-range settings: a negative and a very large slot limit, and 7 in the flag column.
    ts->db().execute(QStringLiteral("UPDATE SeatingSettings SET SlotCoversDinner = -4, "
                                    "SlotCoversLunch = 100000, DineLengthByCovers = 7"));
    // A band from -1 covers and one of 0 minutes; the count of four below shows both are dropped.
    ts->db().execute(QStringLiteral("INSERT INTO DineLengthBand (FromCovers, Minutes) VALUES "
                                    "(-1, 60), (20, 0)"));
    const SeatingRules::Rules rules = SeatingRules::read(ts->db());
    QCOMPARE(rules.slotCoversDinner, 0);
    QCOMPARE(rules.slotCoversLunch, 0);
    QCOMPARE(rules.bands.size(), 4);
    // 240 for 30 covers shows that 7 in the flag reads as on and that the 20-cover band of 0
    // minutes was ignored.
    QCOMPARE(SeatingRules::dineLengthFor(rules, 30).value_or(0), 240);
}

QTEST_GUILESS_MAIN(TestTableChoice)
#include "tst_tablechoice.moc"
