/*
 * Checks the name rules of the configuration code: one length limit per kind of name, and refusal
 * of a name that matches another in the same list once case and surrounding spaces are ignored.
 * tableNames calls TableConfig::addTable for each data row against a venue that already holds T1.
 * listNames fills a list with three rows, then inserts or renames through NameLists or
 * TableBlockConfig, and compares the refusal text, the row count and the stored row. The last test
 * builds a name box with its length counter and shows that the counter reports lengths past the
 * limit while the box keeps every character. Each test gets a fresh session and database from init
 * and loses it in cleanup.
 */
#include "support/TestSupport.h"

#include "config/core/NameLists.h"
#include "config/core/TableBlockConfig.h"
#include "config/core/TableConfig.h"
#include "config/ui/NameLengthCounter.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QtTest>

// The names people tell apart: one length limit per kind, and no two alike among the tables of
// a venue, the venues, referrals, occasions and table blocks, whichever way they are saved.
class TestConfigNames : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tableNames_data();
    void tableNames();
    void listNames_data();
    void listNames();
    void counterShowsTheLengthAndCutsNothing();

private:
    // Reads the Name of one row by ID; the table name goes in brackets so that a reserved word
    // such as table still parses.
    QString stored(const QString& table, qint64 id) const
    {
        return ts->db()
            .scalar(QStringLiteral("SELECT Name FROM [%1] WHERE ID = ?").arg(table), {id})
            .toString();
    }

    std::unique_ptr<TestSession> ts;
};

namespace
{

// Sixty characters, past the 50-character limit of list names, so it stands for a name stored
// longer than the limit by another tool.
const QString LongName(60, u'x');

// Builds the exact refusal for a taken name. The where text is appended after the quoted name and
// is empty for lists not split by venue. The quoted name is the stored spelling, so typing t1
// against a stored T1 still quotes T1.
QString taken(const QString& noun, const QString& name, const QString& where = {})
{
    return QStringLiteral("There is already a %1 named \"%2\"%3. Please enter another name to "
                          "continue.")
        .arg(noun, name, where);
}

// Builds the exact refusal for an over-long name; for example (table, 30, 31) gives a text naming
// the 30-character limit and the 31 characters entered.
QString tooLong(const QString& noun, int limit, int length)
{
    return QStringLiteral("A %1 name can be at most %2 characters long; this one has %3. Please "
                          "shorten it to continue.")
        .arg(noun)
        .arg(limit)
        .arg(length);
}

} // namespace

void TestConfigNames::init()
{
    // A new session per test, so rows added by one data row never reach the next.
    ts = std::make_unique<TestSession>();
    ts->openDatabase();
}

void TestConfigNames::cleanup()
{
    ts.reset();
}

void TestConfigNames::tableNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("otherVenue");
    QTest::addColumn<QString>("message"); // empty: added
    // Every refused row expects this one text, since the message quotes the stored T1 whatever
    // case or spacing was typed.
    const QString t1 = taken(QStringLiteral("table"), QStringLiteral("T1"),
                             QStringLiteral(" in the venue \"Terrace\""));
    QTest::newRow("same name") << "T1" << false << t1;
    QTest::newRow("another case") << "t1" << false << t1;
    QTest::newRow("surrounding spaces") << "  T1 " << false << t1;
    // Venue ID 1 instead of Terrace: the same name is free there, because names only clash within
    // one venue.
    QTest::newRow("same name in another venue") << "T1" << true << QString();
    QTest::newRow("another name") << "T10" << false << QString();
    // Thirty characters is the table limit: 30 passes, and 31 is refused with both numbers in the
    // text.
    QTest::newRow("at the limit") << QString(30, u'y') << false << QString();
    QTest::newRow("too long") << QString(31, u'y') << false
                              << tooLong(QStringLiteral("table"), 30, 31);
}

void TestConfigNames::tableNames()
{
    QFETCH(QString, name);
    QFETCH(bool, otherVenue);
    QFETCH(QString, message);
    Database& db = ts->db();
    const qint64 terrace = Fixture::addVenue(db, QStringLiteral("Terrace"));
    Fixture::addTable(db, QStringLiteral("T1"), 4, terrace);
    // Counted after the fixture row, so only the call below can change it.
    const int before = db.scalar(QStringLiteral("SELECT count(*) FROM [table]")).toInt();

    // No comments and 2 covers; only the name and the venue vary between rows.
    const auto saved = TableConfig::addTable(db, name, QString(), 2, otherVenue ? 1 : terrace);
    QCOMPARE(saved.refused, message);
    // A saved result converts to true exactly when it carries no refusal text.
    QCOMPARE(bool(saved), message.isEmpty());
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM [table]")).toInt(),
             before + (message.isEmpty() ? 1 : 0));
    // The name is stored exactly as given; none of the accepted rows has spaces to trim.
    if (saved)
        QCOMPARE(stored(QStringLiteral("table"), saved.id), name);
}

void TestConfigNames::listNames_data()
{
    // Each list holds "Garden", "Terrace Bar" and a name stored longer than the limit by another
    // tool; "own" names the row renamed, empty for a new row.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message"); // empty: saved
    const QString venue = QStringLiteral("venue");
    const QString block = QStringLiteral("Table Block");
    const QString referral = QStringLiteral("referral");
    const QString occasion = QStringLiteral("special occassion");
    QTest::newRow("venue, same name") << "Venue"
                                      << ""
                                      << "Garden" << taken(venue, QStringLiteral("Garden"));
    QTest::newRow("referral, another case")
        << "Referral"
        << ""
        << "GARDEN" << taken(referral, QStringLiteral("Garden"));
    QTest::newRow("occasion, surrounding spaces")
        << "specialoccassion"
        << ""
        << " garden  " << taken(occasion, QStringLiteral("Garden"));
    // The refusal quotes None, a row this test never inserts, so that row is already in the
    // occasion list of the opened database and counts against new names.
    QTest::newRow("occasion, the unlisted no-occasion row")
        << "specialoccassion"
        << ""
        << "none" << taken(occasion, QStringLiteral("None"));
    QTest::newRow("block, another case")
        << "TableBlock"
        << ""
        << "terrace bar" << taken(block, QStringLiteral("Terrace Bar"));
    // In table blocks the same name None is accepted and the row is added.
    QTest::newRow("block, the default block's stored name is no claim") << "TableBlock"
                                                                        << ""
                                                                        << "None" << QString();
    // Renaming a row to its own name in another case, even with a trailing space, is not a clash
    // with itself.
    QTest::newRow("venue, rename of the row in another case") << "Venue"
                                                              << "Garden"
                                                              << "GARDEN " << QString();
    QTest::newRow("block, rename of the row in another case") << "TableBlock"
                                                              << "Garden"
                                                              << "garden" << QString();
    // Renaming onto another row's name is refused, quoting that row's stored spelling, Terrace
    // Bar.
    QTest::newRow("referral, rename onto another row")
        << "Referral"
        << "Garden"
        << "Terrace bar" << taken(referral, QStringLiteral("Terrace Bar"));
    QTest::newRow("block, rename onto another row")
        << "TableBlock"
        << "Garden"
        << "Terrace Bar" << taken(block, QStringLiteral("Terrace Bar"));
    QTest::newRow("venue, too long") << "Venue"
                                     << "" << QString(51, u'v') << tooLong(venue, 50, 51);
    QTest::newRow("block, too long") << "TableBlock"
                                     << "" << QString(51, u'v') << tooLong(block, 50, 51);
    // An unchanged name longer than the limit still saves: the length is only checked against a
    // name that differs from the stored one.
    QTest::newRow("venue, stored long name kept") << "Venue" << LongName << LongName << QString();
    QTest::newRow("block, stored long name kept")
        << "TableBlock" << LongName << LongName << QString();
    // Cutting one character makes it a change, so the limit applies: 59 against 50 is refused.
    QTest::newRow("referral, stored long name edited")
        << "Referral" << LongName << LongName.chopped(1) << tooLong(referral, 50, 59);
}

void TestConfigNames::listNames()
{
    QFETCH(QString, table);
    QFETCH(QString, own);
    QFETCH(QString, name);
    QFETCH(QString, message);
    Database& db = ts->db();
    // Stays NewRow unless own matches one of the names inserted below, which turns the case into a
    // rename of that row.
    qint64 ownId = NameLists::NewRow;
    for (const QString& existing :
         {QStringLiteral("Garden"), QStringLiteral("Terrace Bar"), LongName}) {
        // Only Name is set, so other columns keep their defaults; the Duration check below relies
        // on those rows reading 0.
        const qint64 id = db.insert(table, {{QStringLiteral("Name"), existing}});
        if (existing == own)
            ownId = id;
    }
    const int before = db.scalar(QStringLiteral("SELECT count(*) FROM [%1]").arg(table)).toInt();

    NameLists::Saved saved;
    if (table == QLatin1String("TableBlock")) {
        TableBlockConfig::Block block;
        block.name = name;
        // A duration of 30 marks a block written by this test, distinct from the untouched rows.
        block.duration = 30;
        saved = ownId == NameLists::NewRow ? TableBlockConfig::insertBlock(db, block)
                                           : TableBlockConfig::updateBlock(db, ownId, block);
    } else {
        // Any table other than Venue or Referral goes to the special occasion list.
        const auto which = table == QLatin1String("Venue")      ? NameLists::List::Venue
                           : table == QLatin1String("Referral") ? NameLists::List::Referral
                                                                : NameLists::List::SpecialOccasion;
        saved = ownId == NameLists::NewRow ? NameLists::insertName(db, which, name)
                                           : NameLists::updateName(db, which, ownId, name);
    }
    QCOMPARE(saved.refused, message);
    // Renames never change the row count, so only an accepted new row adds one.
    const bool added = ownId == NameLists::NewRow && message.isEmpty();
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM [%1]").arg(table)).toInt(),
             before + (added ? 1 : 0));
    if (ownId != NameLists::NewRow) {
        // A refused rename leaves the row as it was, the rest of a block too.
        QCOMPARE(stored(table, ownId), message.isEmpty() ? name : own);
        if (table == QLatin1String("TableBlock"))
            QCOMPARE(
                db.scalar(QStringLiteral("SELECT Duration FROM TableBlock WHERE ID = ?"), {ownId})
                    .toInt(),
                message.isEmpty() ? 30 : 0);
    } else if (added) {
        QCOMPARE(stored(table, saved.id), name);
    }
}

void TestConfigNames::counterShowsTheLengthAndCutsNothing()
{
    QDialog dialog;
    auto* box = new QLineEdit(&dialog);
    box->setObjectName(QStringLiteral("txtName"));
    box->setText(LongName);
    // The layout holds the box and a counter limited to 50; the counter is then found under the
    // name txtNameLength.
    dialog.setLayout(withLengthCounter(box, 50));
    auto* counter = dialog.findChild<NameLengthCounter*>(QStringLiteral("txtNameLength"));
    QVERIFY(counter);
    // A stored longer name is shown whole; the count says it is over.
    QCOMPARE(box->text(), LongName);
    // The text is the length over the limit: 60 of 50, flagged as over.
    QCOMPARE(counter->text(), QStringLiteral("60/50"));
    QVERIFY(counter->isOver());

    box->clear();
    // The count follows each typed key, here reaching 5 characters.
    QTest::keyClicks(box, QStringLiteral("Patio"));
    QCOMPARE(counter->text(), QStringLiteral("5/50"));
    QVERIFY(!counter->isOver());

    // A paste longer than the limit is kept whole.
    QApplication::clipboard()->setText(QString(70, u'p'));
    box->paste();
    // The paste goes in at the cursor after Patio: 5 plus 70 gives 75, with nothing cut.
    QCOMPARE(box->text().size(), 75);
    QCOMPARE(counter->text(), QStringLiteral("75/50"));
    QVERIFY(counter->isOver());
}

QTEST_MAIN(TestConfigNames)
#include "tst_confignames.moc"
