/*
 * Tests the customer core: list order and paging, name search, storage, booking history and
 * export, and the hand-off of text to a temporary file. Each test opens its own TestSession
 * database and fills it through helpers that store customers together with their sort keys.
 * Several checks reset and read the database's statement count to pin how many statements a window
 * costs. The pager tests also write between reads to check that a pager's cached ladder follows
 * the changes. On a server database, the checks that depend on following local writes either skip
 * or expect the pager to refuse.
 */
#include "support/TestSupport.h"

#include "base/core/Schema.h"
#include "base/core/Seams.h"
#include "base/core/SortKey.h"
#include "base/core/TextHandOff.h"
#include "customers/core/CustomerHistory.h"
#include "customers/core/CustomerList.h"
#include "customers/core/CustomerSearch.h"
#include "customers/core/CustomerStore.h"
#include "data/core/Values.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>

namespace
{

// Fields are filled positionally in this order. Salutation defaults to "Mr", which is why listed
// names read "Mr ...", and setting it to a null QVariant stores the customer without one.
struct Person {
    QString first, last, address1, address2, postcode, phone;
    QVariant salutation = QStringLiteral("Mr");
};

// Passes the row through withCustomerSortKeys so the stored key columns match what the list sorts
// on, and returns the new row's ID.
qint64 addPerson(Database& db, const Person& p)
{
    return db.insert(QStringLiteral("Customer"),
                     withCustomerSortKeys({{QStringLiteral("Salutation"), p.salutation},
                                           {QStringLiteral("FirstName"), p.first},
                                           {QStringLiteral("LastName"), p.last},
                                           {QStringLiteral("Address1"), p.address1},
                                           {QStringLiteral("Address2"), p.address2},
                                           {QStringLiteral("PostCode"), p.postcode},
                                           {QStringLiteral("Phone"), p.phone}}));
}

// Takes the first cell of each list row, the displayed full name. An ID with no customer yields an
// empty string, since listCells returns empty cells for it.
QStringList namesOf(Database& db, const QVector<qint64>& ids)
{
    QStringList names;
    for (const QStringList& cells : CustomerList::listCells(db, ids))
        names << cells.value(0);
    return names;
}

// The table name is spliced into the query text inside brackets; only fixed names from these tests
// are passed.
qint64 count(Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM [%1]").arg(table)).toLongLong();
}

} // namespace

class TestCustomerCore : public QObject
{
    Q_OBJECT

private slots:
    void listOrder_data();
    void listOrder();
    void sortIgnoresCaseAndAccents_data();
    void sortIgnoresCaseAndAccents();
    void pagesAndPositionsFollowTheOrder_data();
    void pagesAndPositionsFollowTheOrder();
    void pagerFollowsWrites();
    void pagerOfAnEarlierConnectionStartsAgain();
    void listCellsJoinAddressLineTwoOnlyWhenPresent();
    void search_data();
    void search();
    void searchNeverListsThePlaceholder();
    void searchFollowsEditsAndDeletions();
    void insertAndUpdateStoreTextsUnchanged();
    void missingChoicesTakeTheDefaults();
    void deletionCheck_data();
    void deletionCheck();
    void removeTakesReservationsAndTheirTables();
    void removeIsAllOrNothing();
    void historyListsEveryStatusOldestFirst();
    void exportLeavesOutCancelledReservations();
    void historyOfCustomerWithoutReservations();
    void textHandOffWritesAndOpensTheFile();
};

void TestCustomerCore::listOrder_data()
{
    QTest::addColumn<QString>("sortColumn");
    QTest::addColumn<QStringList>("names");
    // By name the order is last name then first: Adams Ann, Adams Bob, Brown Cy. By address it
    // follows "1 Ash Row", "2 Beech Lane", "3 Cedar Way". By postcode it is A1 (Bob), B2 (Cy), C3
    // (Ann). By phone it is 555-1 (Ann), 555-2 (Cy), 555-3 (Bob).
    QTest::newRow("name") << CustomerList::SortByName
                          << QStringList{"Mr Ann Adams", "Mr Bob Adams", "Mr Cy Brown"};
    QTest::newRow("address") << CustomerList::SortByAddress
                             << QStringList{"Mr Cy Brown", "Mr Bob Adams", "Mr Ann Adams"};
    QTest::newRow("postcode") << CustomerList::SortByPostcode
                              << QStringList{"Mr Bob Adams", "Mr Cy Brown", "Mr Ann Adams"};
    QTest::newRow("phone") << CustomerList::SortByPhone
                           << QStringList{"Mr Ann Adams", "Mr Cy Brown", "Mr Bob Adams"};
    // A sort text that matches no known column falls back to name order.
    QTest::newRow("unknown column sorts by name")
        << QStringLiteral("id; DROP TABLE customer")
        << QStringList{"Mr Ann Adams", "Mr Bob Adams", "Mr Cy Brown"};
}

void TestCustomerCore::listOrder()
{
    QFETCH(QString, sortColumn);
    QFETCH(QStringList, names);
    TestSession ts;
    ts.openDatabase();
    addPerson(ts.db(), {"Cy", "Brown", "1 Ash Row", "", "B2", "555-2"});
    addPerson(ts.db(), {"Bob", "Adams", "2 Beech Lane", "", "A1", "555-3"});
    addPerson(ts.db(), {"Ann", "Adams", "3 Cedar Way", "", "C3", "555-1"});
    // Three customers are counted although the new database already holds the placeholder row,
    // which the listing leaves out.
    QCOMPARE(CustomerList::listedCount(ts.db()), 3);
    // A count of -1 asks idsAt for every row from the first position onward.
    QCOMPARE(namesOf(ts.db(), CustomerList::idsAt(ts.db(), sortColumn, 0, -1)), names);
}

void TestCustomerCore::sortIgnoresCaseAndAccents_data()
{
    QTest::addColumn<QString>("sortColumn");
    QTest::addColumn<QString>("column");
    QTest::newRow("name") << CustomerList::SortByName << "LastName";
    QTest::newRow("address") << CustomerList::SortByAddress << "Address1";
    QTest::newRow("postcode") << CustomerList::SortByPostcode << "PostCode";
    QTest::newRow("phone") << CustomerList::SortByPhone << "Phone";
}

void TestCustomerCore::sortIgnoresCaseAndAccents()
{
    QFETCH(QString, sortColumn);
    QFETCH(QString, column);
    TestSession ts;
    ts.openDatabase();
    // Values that differ only in case or accent are sorted through their keys: "adams" ties with
    // "Adams", and "Émile" falls between "eBay" and "van Dijk".
    for (const char* text : {"Young", "van Dijk", "adams", "Émile", "Adams", "eBay"})
        ts.db().insert(QStringLiteral("Customer"),
                       withCustomerSortKeys({{QStringLiteral("FirstName"), QStringLiteral("Al")},
                                             {column, QString::fromUtf8(text)}}));
    QStringList order;
    const QVector<qint64> ids = CustomerList::idsAt(ts.db(), sortColumn, 0, -1);
    for (int i = 0; i < ids.size(); ++i) {
        order << ts.db()
                     .scalar(QStringLiteral("SELECT [%1] FROM Customer WHERE ID = ?").arg(column),
                             {ids[i]})
                     .toString();
        // positionOf must return the very index at which idsAt placed the same ID.
        QCOMPARE(CustomerList::positionOf(ts.db(), sortColumn, ids[i]), std::optional<qint64>(i));
    }
    // Equal but for case, the customer added first comes first.
    QCOMPARE(order, (QStringList{"adams", "Adams", "eBay", "Émile", "van Dijk", "Young"}));
}

void TestCustomerCore::pagesAndPositionsFollowTheOrder_data()
{
    QTest::addColumn<QString>("sortColumn");
    for (const QString& column : {CustomerList::SortByName, CustomerList::SortByAddress,
                                  CustomerList::SortByPostcode, CustomerList::SortByPhone})
        QTest::newRow(column.isEmpty() ? "name" : qPrintable(column)) << column;
}

void TestCustomerCore::pagesAndPositionsFollowTheOrder()
{
    QFETCH(QString, sortColumn);
    TestSession ts;
    ts.openDatabase();
    // Missing and empty values, ties and case differences in every sort column.
    const QVariant none;
    // Eight rows in all. Postcode takes texts at index i*3 % 8, giving the order 0, 3, 6, 1, 4, 7,
    // 2, 5 (i = 1 picks "a"). Phone takes the texts in reverse, so every column mixes nulls, empty
    // texts, ties and case variants.
    const QVariantList lasts = {none, "", "Adams", "adams", "Adams", none, "Zed", "Adams"};
    const QVariantList firsts = {"Al", none, "Bo", "Bo", none, none, "", "Bo"};
    const QVariantList texts = {none, "", "B", "a", "B", "B", none, "C"};
    for (int i = 0; i < lasts.size(); ++i) {
        const QVariant& text = texts[qsizetype(i) * 3 % texts.size()];
        ts.db().insert(QStringLiteral("Customer"),
                       withCustomerSortKeys({{QStringLiteral("LastName"), lasts[i]},
                                             {QStringLiteral("FirstName"), firsts[i]},
                                             {QStringLiteral("Address1"), texts[i]},
                                             {QStringLiteral("PostCode"), text},
                                             {QStringLiteral("Phone"), texts[7 - i]}}));
    }
    const QVector<qint64> all = CustomerList::idsAt(ts.db(), sortColumn, 0, -1);
    QCOMPARE(all.size(), lasts.size());
    for (int i = 0; i < all.size(); ++i)
        QCOMPARE(CustomerList::positionOf(ts.db(), sortColumn, all[i]), std::optional<qint64>(i));
    // A window running past the end is cut short: starting at 6 with count 10 yields the last two
    // IDs.
    QCOMPARE(CustomerList::idsAt(ts.db(), sortColumn, 3, 4), all.mid(3, 4));
    QCOMPARE(CustomerList::idsAt(ts.db(), sortColumn, 6, 10), all.mid(6));
    // An ID that is not in the table has no position.
    QCOMPARE(CustomerList::positionOf(ts.db(), sortColumn, 999), std::nullopt);
    // Scrolled block by block, every customer is reached once, in order, whatever the block
    // size; a jump back or ahead after that reads the same rows.
    for (int block = 1; block <= 4; ++block) {
        CustomerList::Pager pager(ts.db(), sortColumn);
        QVector<qint64> scrolled;
        for (int first = 0; first < all.size(); first += block)
            scrolled << pager.ids(first, block);
        QCOMPARE(scrolled, all);
        QCOMPARE(pager.ids(5, 2), all.mid(5, 2));
        QCOMPARE(pager.ids(1, 3), all.mid(1, 3));
        QCOMPARE(pager.ids(6, 10), all.mid(6));
    }
    // Jumps and positions read through ladders of every step, climbed on demand or ahead.
    for (const qint64 step : {qint64(1), qint64(2), qint64(3), CustomerList::Pager::RungStep}) {
        for (const bool climbedAhead : {false, true}) {
            CustomerList::Pager jumping(ts.db(), sortColumn, step);
            if (climbedAhead)
                while (jumping.extendLadder(1)) {
                }
            QCOMPARE(jumping.ids(4, 2), all.mid(4, 2));
            QCOMPARE(jumping.ids(7, 1), all.mid(7, 1));
            QCOMPARE(jumping.ids(0, 3), all.mid(0, 3));
            QCOMPARE(jumping.ids(3, 5), all.mid(3, 5));
            // Walks positions from the last row back to the first, so lookups are checked against
            // a ladder already built for later rows.
            for (int i = all.size() - 1; i >= 0; --i)
                QCOMPARE(jumping.positionOf(all[i]), std::optional<qint64>(i));
            QCOMPARE(jumping.positionOf(999), std::nullopt);
        }
    }
}

void TestCustomerCore::pagerFollowsWrites()
{
    // One write scenario, applied to a fresh database for each case.
    struct Case {
        const char* name;
        std::function<void(Database&, const QVector<qint64>& byName)> write;
        // Whether the ladder, climbed to its end before, still needs no climbing.
        bool ladderKept;
    };
    // Changes LastName and LastNameKey together, as the name order is read from the key column.
    auto rename = [](Database& db, qint64 id, const QString& last) {
        db.execute(QStringLiteral("UPDATE Customer SET LastName = ?, LastNameKey = ? WHERE ID = ?"),
                   {last, sortKey(last), id});
    };
    const QVector<Case> cases = {
        {"added first",
         [](Database& db, auto&) {
             addPerson(db, {"Al", "A", "", "", "", "000"});
         },
         true},
        {"added last",
         [](Database& db, auto&) {
             // "Z" sorts after every row in both orders, and this case expects the pager to need
             // further climbing afterwards.
             addPerson(db, {"Zo", "Z", "", "", "", "Z"});
         },
         false},
        {"added without a last name",
         [](Database& db, auto&) {
             // Inserted without withCustomerSortKeys, so the row carries no key values.
             db.insert(QStringLiteral("Customer"), {{QStringLiteral("FirstName"), "Cy"}});
         },
         true},
        {"rung deleted", [](Database& db, auto& ids) { CustomerStore::remove(db, ids[5]); }, true},
        {"row deleted", [](Database& db, auto& ids) { CustomerStore::remove(db, ids[13]); }, true},
        {"moved back across rungs",
         [rename](Database& db, auto& ids) { rename(db, ids[20], QStringLiteral("L03a")); }, true},
        {"moved ahead across rungs",
         [rename](Database& db, auto& ids) { rename(db, ids[4], QStringLiteral("L25a")); }, true},
        {"phone changed",
         [](Database& db, auto& ids) {
             db.execute(QStringLiteral("UPDATE Customer SET Phone = 'P05a', PhoneKey = ? "
                                       "WHERE ID = ?"),
                        {sortKey(QStringLiteral("P05a")), ids[8]});
         },
         true},
        {"placeholder renamed",
         [rename](Database& db, auto&) { rename(db, CustomerList::PlaceholderId, "M"); }, true},
        {"rolled back",
         [](Database& db, auto&) {
             try {
                 db.transaction([&db] {
                     addPerson(db, {"Al", "A", "", "", "", ""});
                     // The thrown DbError rolls the insert back; the pager must see no change.
                     throw DbError(QStringLiteral("stop"), 0, {});
                 });
             } catch (const DbError&) {
             }
         },
         true},
        {"more writes than are followed",
         [](Database& db, auto&) {
             db.transaction([&db] {
                 // FollowedWrites + 10 inserts in one transaction exceed what the pager keeps
                 // track of, so its ladder is not expected to survive.
                 for (int i = 0; i < CustomerList::Pager::FollowedWrites + 10; ++i)
                     addPerson(db, {"Mo", QStringLiteral("M%1").arg(i), "", "", "", ""});
             });
         },
         false},
    };
    for (const Case& c : cases) {
        TestSession ts;
        ts.openDatabase();
        Database& db = ts.db();
        // Thirty customers, L00 to L29 with phones P29 to P00, so the phone order runs opposite to
        // the name order; i = 0 gives L00 with P29.
        for (int i = 0; i < 30; ++i)
            addPerson(db, {"F", QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0')), "", "", "",
                           QStringLiteral("P%1").arg(29 - i, 2, 10, QLatin1Char('0'))});
        // An empty sort column selects name order, the same as SortByName.
        const QVector<qint64> byName = CustomerList::idsAt(db, {}, 0, -1);
        std::vector<CustomerList::Pager> pagers;
        for (const QString& sort : {CustomerList::SortByName, CustomerList::SortByPhone}) {
            // Each pager uses step 3, climbs its ladder to the end and reads window 6..9, so it
            // holds cached state before the write.
            pagers.emplace_back(db, sort, 3);
            while (pagers.back().extendLadder(1)) {
            }
            pagers.back().ids(6, 4);
        }
        c.write(db, byName);
        for (CustomerList::Pager& pager : pagers) {
            const QByteArray what = QByteArray(c.name) + " by " + pager.sortColumn().toUtf8();
            if (db.isServer()) {
                // Other terminals write unseen, so the caller starts a new pager instead.
                QVERIFY2(!pager.followWrites(), what.constData());
                continue;
            }
            // On a file database the pager must accept the writes. kept is true only if no more
            // climbing is needed and the call ran zero statements.
            QVERIFY2(pager.followWrites(), what.constData());
            db.resetStatementCount();
            const bool kept = !pager.extendLadder(1) && db.statementCount() == 0;
            QVERIFY2(kept == c.ladderKept, what.constData());
            // After following the writes, positions and a scroll in blocks of four must match a
            // fresh idsAt read.
            const QVector<qint64> all = CustomerList::idsAt(db, pager.sortColumn(), 0, -1);
            for (int i = 0; i < all.size(); ++i)
                QVERIFY2(pager.positionOf(all[i]) == std::optional<qint64>(i), what.constData());
            QVector<qint64> scrolled;
            for (int first = 0; first < all.size(); first += 4)
                scrolled << pager.ids(first, 4);
            QVERIFY2(scrolled == all, what.constData());
        }
    }
}

void TestCustomerCore::pagerOfAnEarlierConnectionStartsAgain()
{
    TestSession ts;
    ts.openDatabase();
    if (ts.db().isServer())
        QSKIP("a server's writes are not followed");
    addPerson(ts.db(), {"Al", "A", "", "", "", ""});
    // The pager is built on the first connection; after reopening the same file and writing,
    // followWrites must return false so the caller starts a new pager.
    CustomerList::Pager pager(ts.db(), {}, 1);
    pager.extendLadder(4);
    const QString path = ts.db().filePath();
    ts.db().close();
    QCOMPARE(ts.db().open(path), Database::OpenStatus::Opened);
    addPerson(ts.db(), {"Bo", "B", "", "", "", ""});
    QVERIFY(!pager.followWrites());
}

void TestCustomerCore::listCellsJoinAddressLineTwoOnlyWhenPresent()
{
    TestSession ts;
    ts.openDatabase();
    const qint64 one = addPerson(ts.db(), {"Ann", "Lee", "1 Main St", "", "AB1", "0123"});
    const qint64 two = addPerson(ts.db(), {"Bo", "Kim", "2 High St", "Flat 3", "CD2", "0456"});
    Person noSalutation{"Cy", "Ng", "3 Low St", "", "", ""};
    noSalutation.salutation = QVariant();
    const qint64 three = addPerson(ts.db(), noSalutation);
    ts.db().execute(QStringLiteral("UPDATE customer SET address2 = NULL, postcode = NULL WHERE "
                                   "id = ?"),
                    {three});

    // Rows come back in the requested ID order, not sorted. The unknown 999 still takes a slot,
    // filled with four empty cells.
    const QVector<QStringList> cells = CustomerList::listCells(ts.db(), {two, one, three, 999});
    QCOMPARE(cells.size(), 4);
    QCOMPARE(cells[0], (QStringList{"Mr Bo Kim", "2 High St, Flat 3", "CD2", "0456"}));
    QCOMPARE(cells[1], (QStringList{"Mr Ann Lee", "1 Main St", "AB1", "0123"}));
    QCOMPARE(cells[2], (QStringList{" Cy Ng", "3 Low St", "", ""}));
    QCOMPARE(cells[3], QStringList(4, QString()));
    // The search dialog shows address line 1 alone.
    QCOMPARE(CustomerList::searchCells(ts.db(), {two}).value(0).value(1),
             QStringLiteral("2 High St"));
}

void TestCustomerCore::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("single word finds last names") << "Smith" << QStringList{"Mr Anna Smith"};
    QTest::newRow("single word finds first names")
        << "john" << QStringList{"Mr John Doe", "Mr Johnny Oakes"};
    QTest::newRow("trailing space is a single word") << "Smith " << QStringList{"Mr Anna Smith"};
    QTest::newRow("two words: first or last")
        << "John Smith" << QStringList{"Mr John Doe", "Mr Johnny Oakes", "Mr Anna Smith"};
    QTest::newRow("short first word, long last word")
        << "Jo Smith" << QStringList{"Mr John Doe", "Mr Johnny Oakes", "Mr Anna Smith"};
    QTest::newRow("apostrophe") << "O'Neil" << QStringList{"Mr Pat O'Neil"};
    // '%', '_' and '\' match only themselves: "100%" does not find "1000", "a_b" does not find
    // "axb", and "x\y" does not find "xy".
    QTest::newRow("percent is literal") << "100%" << QStringList{"Mr Deal 100%"};
    QTest::newRow("underscore is literal") << "a_b" << QStringList{"Mr a_b Under"};
    QTest::newRow("backslash is literal") << "x\\y" << QStringList{"Mr x\\y Slash"};
    QTest::newRow("case is ignored") << "ÉLO" << QStringList{"Mr Éloïse Ng"};
    QTest::newRow("accents are set aside") << "eloise" << QStringList{"Mr Éloïse Ng"};
    QTest::newRow("leading space is a single word") << " doe" << QStringList{"Mr John Doe"};
    QTest::newRow("nothing matches") << "zzz" << QStringList{};
    QTest::newRow("two letters") << "ne" << QStringList{"Mr Pat O'Neil", "Mr Pat ONeil"};
    // Empty text lists all thirteen named customers in list order. "Mr  " is the customer added
    // with empty first and last names; the row with NULL names is not listed.
    QTest::newRow("empty text lists every name")
        << "" << QStringList{"Mr  ",          "Mr Deal 100%",  "Mr Deal 1000",    "Mr John Doe",
                             "Mr Éloïse Ng",  "Mr Pat O'Neil", "Mr Johnny Oakes", "Mr Pat ONeil",
                             "Mr x\\y Slash", "Mr xy Slash",   "Mr Anna Smith",   "Mr a_b Under",
                             "Mr axb Under"};
}

void TestCustomerCore::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    TestSession ts;
    ts.openDatabase();
    for (const auto& [first, last] : QVector<std::pair<QString, QString>>{{"John", "Doe"},
                                                                          {"Anna", "Smith"},
                                                                          {"Johnny", "Oakes"},
                                                                          {"Pat", "O'Neil"},
                                                                          {"Pat", "ONeil"},
                                                                          {"Deal", "100%"},
                                                                          {"Deal", "1000"},
                                                                          {"a_b", "Under"},
                                                                          {"axb", "Under"},
                                                                          {"x\\y", "Slash"},
                                                                          {"xy", "Slash"},
                                                                          {"Éloïse", "Ng"},
                                                                          {"", ""}})
        Fixture::addCustomer(ts.db(), first, last);
    // A customer without any name is found by no word.
    ts.db().execute(
        QStringLiteral("INSERT INTO customer (firstname, lastname) VALUES (NULL, NULL)"));
    const CustomerSearch::NameIndex index(ts.db());
    // 14 is the thirteen added customers plus the row with NULL names; the placeholder is not
    // indexed.
    QCOMPARE(index.size(), 14);
    QCOMPARE(namesOf(ts.db(), index.find(text)), names);
    // Two at a time, sorted from the index and walked in the list's order alike, walks in
    // stretches of any length, each window in a fixed number of statements.
    for (const auto& [sortedLimit, walkLimit] :
         QVector<std::pair<int, int>>{{CustomerSearch::Matches::SortedLimit, 1},
                                      {0, 1},
                                      {0, 3},
                                      {0, CustomerSearch::Matches::WalkLimit}}) {
        // Each configuration reads two IDs per call. The first window may cost up to 6 statements
        // and every later window up to 4, and the collected IDs must equal the index's result.
        CustomerSearch::Matches matches(ts.db(), text, sortedLimit, walkLimit);
        QVector<qint64> ids;
        for (int budget = 6; !matches.atEnd(); budget = 4) {
            ts.db().resetStatementCount();
            ids += matches.next(2);
            QVERIFY(ts.db().statementCount() <= budget);
        }
        QCOMPARE(namesOf(ts.db(), ids), names);
    }
}

void TestCustomerCore::searchFollowsEditsAndDeletions()
{
    TestSession ts;
    ts.openDatabase();
    const qint64 renamed =
        Fixture::addCustomer(ts.db(), QStringLiteral("Zoë"), QStringLiteral("Brennan"));
    const qint64 removed =
        Fixture::addCustomer(ts.db(), QStringLiteral("Aoife"), QStringLiteral("O'Brien"));
    // The index is built once; after the edit and delete below, the same object must already
    // reflect the changes.
    const CustomerSearch::NameIndex index(ts.db());
    QCOMPARE(index.find(QStringLiteral("bren")), QVector<qint64>{renamed});
    QCOMPARE(index.find(QStringLiteral("'bri")), QVector<qint64>{removed});
    // Case and accents are folded, so "ZOE" finds Zoë.
    QCOMPARE(index.find(QStringLiteral("ZOE")), QVector<qint64>{renamed});

    CustomerRecord record = *CustomerStore::read(ts.db(), renamed);
    record.lastName = QStringLiteral("Ó Séaghdha");
    CustomerStore::update(ts.db(), renamed, record);
    CustomerStore::remove(ts.db(), removed);
    QCOMPARE(index.find(QStringLiteral("bren")), QVector<qint64>{});
    QCOMPARE(index.find(QStringLiteral("'bri")), QVector<qint64>{});
    // Two words, each matched to the start of a name part: "o" to "Ó" and "sea" to "Séaghdha".
    QCOMPARE(index.find(QStringLiteral("o sea")), QVector<qint64>{renamed});
    QCOMPARE(index.find(QStringLiteral("Zoe seaghdha")), QVector<qint64>{renamed});
    // The index the search reads agrees with the customers' keys (an error otherwise); a
    // server keeps its indexes itself.
    if (!ts.db().isServer())
        ts.db().execute(QStringLiteral("INSERT INTO CustomerNameSearch(CustomerNameSearch, rank) "
                                       "VALUES ('integrity-check', 1)"));
}

void TestCustomerCore::searchNeverListsThePlaceholder()
{
    TestSession ts;
    ts.openDatabase();
    // Gives the placeholder row (ID 1) a matching name to show that the index, the list and
    // positionOf still leave it out.
    ts.db().execute(QStringLiteral("UPDATE customer SET firstname = 'Sam', lastname = 'Smith' "
                                   "WHERE id = 1"));
    const qint64 real =
        Fixture::addCustomer(ts.db(), QStringLiteral("Sam"), QStringLiteral("Smith"));
    const CustomerSearch::NameIndex index(ts.db());
    QCOMPARE(index.size(), 1);
    QCOMPARE(index.find(QStringLiteral("Smith")), QVector<qint64>{real});
    QCOMPARE(index.find(QStringLiteral("Sam Smith")), QVector<qint64>{real});
    QCOMPARE(CustomerList::idsAt(ts.db(), {}, 0, -1), QVector<qint64>{real});
    QCOMPARE(CustomerList::listedCount(ts.db()), 1);
    QCOMPARE(CustomerList::positionOf(ts.db(), {}, 1), std::nullopt);
}

void TestCustomerCore::insertAndUpdateStoreTextsUnchanged()
{
    TestSession ts;
    ts.openDatabase();
    // Quotes, semicolons, ampersands and comment markers must come back exactly as given, from
    // both insert and update.
    CustomerRecord c;
    c.salutation = QStringLiteral("Mr & Mrs");
    c.firstName = QStringLiteral("Seán");
    c.lastName = QStringLiteral("O'Brien");
    c.preferences = QStringLiteral("Window seat; no 'nuts'\n-- quiet");
    c.referralId = 2;
    c.customerTypeId = 3;
    const qint64 id = CustomerStore::insert(ts.db(), c);
    auto stored = CustomerStore::read(ts.db(), id);
    QVERIFY(stored);
    QCOMPARE(stored->lastName, QStringLiteral("O'Brien"));
    QCOMPARE(stored->firstName, QStringLiteral("Seán"));
    QCOMPARE(stored->preferences, c.preferences);
    QCOMPARE(stored->salutation, QStringLiteral("Mr & Mrs"));
    QCOMPARE(stored->referralId, std::optional<qint64>(2));
    QCOMPARE(stored->customerTypeId, std::optional<qint64>(3));

    c.lastName = QStringLiteral("O'Brien-O'Hara");
    c.city = QStringLiteral("'; DELETE FROM customer; --");
    CustomerStore::update(ts.db(), id, c);
    stored = CustomerStore::read(ts.db(), id);
    QCOMPARE(stored->lastName, QStringLiteral("O'Brien-O'Hara"));
    QCOMPARE(stored->city, c.city);
    // Two rows, the placeholder and this customer, so the city text removed nothing.
    QCOMPARE(count(ts.db(), QStringLiteral("Customer")), 2);
}

void TestCustomerCore::missingChoicesTakeTheDefaults()
{
    TestSession ts;
    ts.openDatabase();
    // An empty record takes the default referral and customer type.
    const qint64 id = CustomerStore::insert(ts.db(), CustomerRecord{});
    QSqlQuery q = ts.db().query(
        QStringLiteral("SELECT ReferralID, CustomerTypeID, FirstName, Email FROM customer WHERE "
                       "id = ?"),
        {id});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), CustomerStore::DefaultReferralId);
    QCOMPARE(q.value(1).toLongLong(), CustomerStore::DefaultCustomerTypeId);
    // Empty boxes are stored as empty texts.
    QVERIFY(!q.value(2).isNull());
    QCOMPARE(q.value(3).toString(), QString());

    CustomerRecord withChoices;
    withChoices.referralId = 1;
    withChoices.customerTypeId = 2;
    CustomerStore::update(ts.db(), id, withChoices);
    // Clearing both choices and updating again puts back the defaults, read below as 3 for the
    // referral and 1 for the type.
    withChoices.referralId.reset();
    withChoices.customerTypeId.reset();
    CustomerStore::update(ts.db(), id, withChoices);
    const auto stored = CustomerStore::read(ts.db(), id);
    QCOMPARE(stored->referralId, std::optional<qint64>(3));
    QCOMPARE(stored->customerTypeId, std::optional<qint64>(1));
}

void TestCustomerCore::deletionCheck_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("expected");
    // Rows give a reservation start (none when invalid), its status and the expected check result,
    // judged against 15 June 2026. Yesterday at 23:59 is past, while midnight today already counts
    // as future, and even cancelled status 5 next year blocks deletion.
    const QDate today(2026, 6, 15);
    using C = CustomerStore::DeletionCheck;
    QTest::newRow("none") << QDateTime() << 2 << int(C::Free);
    QTest::newRow("yesterday") << QDateTime(today.addDays(-1), QTime(23, 59)) << 6
                               << int(C::PastReservations);
    QTest::newRow("today at midnight")
        << QDateTime(today, QTime(0, 0)) << 6 << int(C::FutureReservations);
    QTest::newRow("cancelled next year")
        << QDateTime(today.addYears(1), QTime(20, 0)) << 5 << int(C::FutureReservations);
}

void TestCustomerCore::deletionCheck()
{
    QFETCH(QDateTime, start);
    QFETCH(int, status);
    QFETCH(int, expected);
    TestSession ts;
    ts.openDatabase();
    const qint64 id = Fixture::addCustomer(ts.db(), QStringLiteral("Al"), QStringLiteral("Bo"));
    if (start.isValid())
        Fixture::addReservation(ts.db(), start, start.addSecs(3600), status, 1, id);
    // Another customer's reservations never count.
    const qint64 other = Fixture::addCustomer(ts.db(), QStringLiteral("Cy"), QStringLiteral("Do"));
    Fixture::addReservation(ts.db(), QDateTime(QDate(2026, 6, 20), QTime(19, 0)),
                            QDateTime(QDate(2026, 6, 20), QTime(21, 0)), 2, 1, other);
    // The date is passed in, so the result does not depend on the clock.
    QCOMPARE(int(CustomerStore::checkDeletion(ts.db(), id, QDate(2026, 6, 15))), expected);
}

void TestCustomerCore::removeTakesReservationsAndTheirTables()
{
    TestSession ts;
    ts.openDatabase();
    const qint64 table = Fixture::addTable(ts.db(), QStringLiteral("T1"), 4, 1);
    const qint64 gone = Fixture::addCustomer(ts.db(), QStringLiteral("Al"), QStringLiteral("Bo"));
    const qint64 kept = Fixture::addCustomer(ts.db(), QStringLiteral("Cy"), QStringLiteral("Do"));
    const QDateTime past(QDate(2026, 1, 5), QTime(19, 0));
    for (int i = 0; i < 3; ++i) {
        const qint64 r = Fixture::addReservation(ts.db(), past.addDays(i),
                                                 past.addDays(i).addSecs(7200), 6, 1, gone);
        Fixture::assignTable(ts.db(), r, table);
    }
    const qint64 keptRes = Fixture::addReservation(ts.db(), past, past.addSecs(7200), 6, 1, kept);
    Fixture::assignTable(ts.db(), keptRes, table);

    // Removing a customer takes their three reservations and table links; the other customer's
    // reservation and its link remain.
    CustomerStore::remove(ts.db(), gone);
    QCOMPARE(ts.db()
                 .scalar(QStringLiteral("SELECT count(*) FROM customer WHERE id = ?"), {gone})
                 .toInt(),
             0);
    QCOMPARE(count(ts.db(), QStringLiteral("Reservation")), 1);
    QCOMPARE(
        ts.db().scalar(QStringLiteral("SELECT reservationid FROM reservationtable")).toLongLong(),
        keptRes);

    // Removing the placeholder leaves it in place: two customers remain, the placeholder and kept.
    CustomerStore::remove(ts.db(), CustomerList::PlaceholderId);
    QCOMPARE(count(ts.db(), QStringLiteral("Customer")), 2);
}

void TestCustomerCore::removeIsAllOrNothing()
{
    TestSession ts;
    ts.openDatabase();
    const qint64 table = Fixture::addTable(ts.db(), QStringLiteral("T1"), 4, 1);
    const qint64 id = Fixture::addCustomer(ts.db(), QStringLiteral("Al"), QStringLiteral("Bo"));
    const QDateTime past(QDate(2026, 1, 5), QTime(19, 0));
    const qint64 r = Fixture::addReservation(ts.db(), past, past.addSecs(7200), 6, 1, id);
    Fixture::assignTable(ts.db(), r, table);
    // The last step fails: nothing before it may stay done.
    Fixture::refuseWrites(ts.db(), QStringLiteral("keep"), QStringLiteral("BEFORE DELETE"),
                          QStringLiteral("customer"));
    QVERIFY_THROWS_EXCEPTION(DbError, CustomerStore::remove(ts.db(), id));
    QCOMPARE(count(ts.db(), QStringLiteral("Reservation")), 1);
    QCOMPARE(count(ts.db(), QStringLiteral("ReservationTable")), 1);
}

void TestCustomerCore::historyListsEveryStatusOldestFirst()
{
    TestSession ts;
    ts.openDatabase();
    const qint64 t1 = Fixture::addTable(ts.db(), QStringLiteral("T1"), 4, 1);
    const qint64 t2 = Fixture::addTable(ts.db(), QStringLiteral("Bar 2"), 2, 1);
    const qint64 id =
        Fixture::addCustomer(ts.db(), QStringLiteral("Ann"), QStringLiteral("O'Hara"));
    const QDateTime later(QDate(2026, 7, 1), QTime(19, 30));
    const QDateTime earlier(QDate(2026, 3, 9), QTime(8, 5));
    // The later booking is inserted first, so the expected order checks sorting by start time
    // rather than by ID.
    const qint64 cancelled = Fixture::addReservation(ts.db(), later, later.addSecs(5400), 5, 1, id);
    const qint64 booked =
        Fixture::addReservation(ts.db(), earlier, earlier.addSecs(3600), 2, 1, id);
    Fixture::assignTable(ts.db(), booked, t2);
    Fixture::assignTable(ts.db(), booked, t1);

    QCOMPARE(CustomerHistory::title(ts.db(), id),
             QStringLiteral("Booking history for Ann O'Hara."));
    QCOMPARE(CustomerHistory::title(ts.db(), 999), QStringLiteral("Booking history for ..."));
    const QVector<CustomerHistory::Entry> rows =
        CustomerHistory::entries(ts.db(), id, QLocale::c());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].reservationId, booked);
    QCOMPARE(rows[0].cells,
             (QStringList{"Bar 2, T1", "9-Mar-2026 8:05 AM", "9-Mar-2026 9:05 AM", "Booked"}));
    QCOMPARE(rows[1].reservationId, cancelled);
    QCOMPARE(rows[1].cells,
             (QStringList{"", "1-Jul-2026 7:30 PM", "1-Jul-2026 9:00 PM", "Canceled"}));

    // Read one at a time, with a third reservation at the same start as the first: the same
    // rows in the same order, each window in two statements whatever came before it.
    const qint64 sameStart =
        Fixture::addReservation(ts.db(), earlier, earlier.addSecs(1800), 2, 1, id);
    // The Reader returns windows of one. sameStart ties with booked on start time and comes after
    // it; an empty window marks the end.
    CustomerHistory::Reader reader(ts.db(), id, QLocale::c());
    QVector<qint64> read;
    for (;;) {
        ts.db().resetStatementCount();
        const QVector<CustomerHistory::Entry> window = reader.next(1);
        if (window.isEmpty())
            break;
        QCOMPARE(ts.db().statementCount(), 2);
        read << window[0].reservationId;
    }
    QCOMPARE(read, (QVector<qint64>{booked, sameStart, cancelled}));
}

void TestCustomerCore::exportLeavesOutCancelledReservations()
{
    TestSession ts;
    ts.openDatabase();
    const qint64 t1 = Fixture::addTable(ts.db(), QStringLiteral("T1"), 4, 1);
    const qint64 t2 = Fixture::addTable(ts.db(), QStringLiteral("T2"), 4, 1);
    const qint64 id = Fixture::addCustomer(ts.db(), QStringLiteral("Ann"), QStringLiteral("Lee"));
    const QDateTime first(QDate(2026, 3, 9), QTime(19, 0));
    const QDateTime second(QDate(2026, 4, 2), QTime(12, 15));
    const qint64 withTables =
        Fixture::addReservation(ts.db(), first, first.addSecs(7200), 6, 1, id, 4);
    Fixture::assignTable(ts.db(), withTables, t1);
    Fixture::assignTable(ts.db(), withTables, t2);
    // This status 5 reservation is left out of the export text.
    Fixture::addReservation(ts.db(), first.addDays(10), first.addDays(10).addSecs(3600), 5, 1, id);
    Fixture::addReservation(ts.db(), second, second.addSecs(5400), 2, 1, id, 2);

    const QLocale locale = QLocale::c();
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    // Lines end in CRLF and each reservation ends with "---". The second ends at 12:15 plus 90
    // minutes, shown as 01:45 PM, and with no tables its "Tables: " line is empty.
    const QString expected =
        QStringLiteral("Customer's Reservations.\r\n\r\n") + QStringLiteral("Reservation on ") +
        locale.toString(first.date(), shortFormat) +
        QStringLiteral("\r\nFrom 07:00 PM until approx 09:00 PM\r\nGuests 4\r\n"
                       "Under name Ann Lee\r\n\r\nTables: T1, T2\r\n---\r\n") +
        QStringLiteral("Reservation on ") + locale.toString(second.date(), shortFormat) +
        QStringLiteral("\r\nFrom 12:15 PM until approx 01:45 PM\r\nGuests 2\r\n"
                       "Under name Ann Lee\r\n\r\nTables: \r\n---\r\n");
    QCOMPARE(CustomerHistory::exportText(ts.db(), id, locale), expected);
}

void TestCustomerCore::historyOfCustomerWithoutReservations()
{
    TestSession ts;
    ts.openDatabase();
    const qint64 id = Fixture::addCustomer(ts.db(), QStringLiteral("Ann"), QStringLiteral("Lee"));
    QVERIFY(CustomerHistory::entries(ts.db(), id).isEmpty());
    // With no reservations the export is the header and a blank line alone.
    QCOMPARE(CustomerHistory::exportText(ts.db(), id),
             QStringLiteral("Customer's Reservations.\r\n\r\n"));
}

void TestCustomerCore::textHandOffWritesAndOpensTheFile()
{
    TestSession ts;
    const QString text = QStringLiteral("Line één\r\n\r\n---\r\n");
    // The file goes into the given directory with a "Con" name prefix and a txt suffix, and holds
    // the text as UTF-8 bytes.
    const QString name = TextHandOff::writeTempTextFile(text, ts.dir());
    QVERIFY(!name.isEmpty());
    const QFileInfo info(name);
    QCOMPARE(info.absolutePath(), QFileInfo(ts.dir()).absoluteFilePath());
    QVERIFY(info.fileName().startsWith(QStringLiteral("Con")));
    QCOMPARE(info.suffix(), QStringLiteral("txt"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), text.toUtf8());
    // Each hand-off gets a file of its own.
    QVERIFY(TextHandOff::writeTempTextFile(text, ts.dir()) != name);

    // openInTextEditor writes its own temporary file, reports its path through opened and hands
    // its URL to the shell; the test deletes that file afterwards.
    RecordingShell shell;
    QString opened;
    QVERIFY(TextHandOff::openInTextEditor(shell, text, &opened));
    QCOMPARE(shell.opened, QList<QUrl>{QUrl::fromLocalFile(opened)});
    QVERIFY(QFile::exists(opened));
    QFile::remove(opened);

    // A directory that does not exist yields an empty name instead of a file.
    QVERIFY(TextHandOff::writeTempTextFile(text, ts.dir() + QStringLiteral("/missing")).isEmpty());
}

// QTEST_GUILESS_MAIN runs without a widget application, as nothing here opens a window.
QTEST_GUILESS_MAIN(TestCustomerCore)
#include "tst_customercore.moc"
