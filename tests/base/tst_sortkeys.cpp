/*
 * Tests the sort key that makes names order the way people read them, with case and accents set
 * aside. It checks the key itself, the comparison that breaks ties between equal keys, and a
 * referral list sorted by it. It also checks the upgrade that adds key columns to a version 1
 * book. writeVersionOneBook builds that older book through a raw connection. The test opens it
 * through Database and compares the result with a newly created book through schemaOf, which reads
 * sqlite_master. The last test runs the sqlite3 command-line integrity check on the upgraded file.
 */
#include "TestSupport.h"

#include "base/core/Database.h"
#include "base/core/Schema.h"
#include "base/core/SortKey.h"
#include "customers/core/CustomerList.h"
#include "data/core/Lookups.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

namespace
{

// Customers as an older program (or another tool) wrote them: no sort keys.
const QVariantList LastNames = {"Young", "van Dijk", QVariant(), "Adams", "Ébert", "", "adams"};

// Writes a book as version 1 made it, with the customers above.
void writeVersionOneBook(const QString& path)
{
    {
        // A separate named connection, so the program's own Database never shares it; QVERIFY
        // failures here return from this helper only, leaving the test marked failed.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "v1");
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        for (const QString& statement : schemaStatements())
            QVERIFY2(q.exec(statement), qPrintable(statement));
        // ID 1 is kept out of the checks below, which read only ID > 1.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Customer (ID) VALUES (1)"))); // the placeholder
        // Each of the seven last names gets the same first name, so the key column alone tells the
        // rows apart; the null entry stores SQL NULL, the empty one an empty text.
        for (const QVariant& last : LastNames) {
            q.prepare(QStringLiteral("INSERT INTO Customer (FirstName, LastName, Preferences) "
                                     "VALUES ('Al', ?, ?)"));
            q.addBindValue(last);
            // A carriage return, line feed and non-breaking space: the upgrade must leave this
            // column byte for byte as written.
            q.addBindValue(QStringLiteral("line\r\none\u00a0two"));
            QVERIFY(q.exec());
        }
        // Marks the book as version 1, so the next open runs the upgrade.
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = 1")));
        // The query and connection handles live in this inner scope and are gone before
        // removeDatabase, which Qt expects of a connection it removes.
        q.finish();
        raw.close();
    }
    QSqlDatabase::removeDatabase("v1");
}

// Every table and index definition, the way sqlite stores them.
QStringList schemaOf(const Database& db)
{
    QStringList rows;
    // Names starting with sqlite_ are sqlite's own bookkeeping, such as the sequence table that
    // AUTOINCREMENT creates, and are left out; the order keeps the list independent of creation
    // order.
    QSqlQuery q = db.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                          "WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name"));
    // The stored CREATE text is compared, so an upgrade must write its tables and indexes with
    // exactly the wording of a new book.
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() +
                    QLatin1Char(' ') + q.value(2).toString();
    return rows;
}

} // namespace

class TestSortKeys : public QObject
{
    Q_OBJECT

private slots:
    void keySetsCaseAndAccentsAside_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("capitals") << "Van Dijk"
                                  << "van dijk";
        QTest::newRow("accented capital") << "ÉMILE"
                                          << "emile";
        // E followed by a combining acute accent: the accent is dropped as if it had been part of
        // a single character.
        QTest::newRow("decomposed accent") << "E\u0301mile"
                                           << "emile";
        // ø stays as it is while å and ü lose their marks, so only separable accents are removed.
        QTest::newRow("several accents") << "Åsa Ørsted-Müller"
                                         << "asa ørsted-muller";
        QTest::newRow("greek") << "ΆΝΝΑ"
                               << "αννα";
        QTest::newRow("emoji kept whole") << "Ann 🍽"
                                          << "ann 🍽";
        // An empty name gives an empty, non-null key, unlike a missing name (checked below), so
        // the two stay apart in the key column.
        QTest::newRow("empty stays empty, not missing") << ""
                                                        << "";
    }

    void keySetsCaseAndAccentsAside()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(sortKey(text), key);
        QVERIFY(!sortKey(text).isNull());
        // Checked on every row: a null text gives a null key.
        QVERIFY(sortKey(QString()).isNull());
    }

    void namesSortAsPeopleReadThem()
    {
        QStringList names = {"Young", "van Dijk", "eBay", "adams", "Émile", "Adams", "Zoë"};
        // "Adams" and "adams" share the key "adams" and tie; the text then decides, and 'A' comes
        // before 'a', so Adams comes first whatever the input order.
        std::sort(names.begin(), names.end(), sortsBefore);
        // Equal keys fall back on the text, so the order never depends on the input's.
        QCOMPARE(names,
                 (QStringList{"Adams", "adams", "eBay", "Émile", "van Dijk", "Young", "Zoë"}));
    }

    void referralListSortsAsPeopleReadIt()
    {
        TestSession ts;
        ts.openDatabase();
        // fromUtf8 because the literals are UTF-8 bytes; the other six names in the expected list
        // are already in the book when it is opened.
        for (const char* name : {"zeitung", "eBay", "Élan"})
            ts.db().insert("Referral", {{"Name", QString::fromUtf8(name)}});
        QStringList names;
        // "eBay" and "zeitung" would land after every capitalised name in plain text order;
        // ordered by key, they fall in among the others.
        for (const IdName& row : listReferrals(ts.db()))
            names << row.name;
        QCOMPARE(names, (QStringList{"Advertisement", "eBay", "Élan", "Hotel guest", "Internet",
                                     "Not known", "Passing by", "Recommendation", "zeitung"}));
    }

    void upgradeAddsKeysAndLeavesTextsAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("db.mdb");
        writeVersionOneBook(path);
        Database upgraded;
        // Opened, not Created, with the schema version raised to the current one, is the sign that
        // the version 1 book was upgraded in place.
        QCOMPARE(upgraded.open(path), Database::OpenStatus::Opened);
        QCOMPARE(upgraded.schemaVersion(), Database::SchemaVersion);

        QSqlQuery q = upgraded.query(QStringLiteral(
            "SELECT LastName, LastNameKey, FirstNameKey, Preferences FROM Customer WHERE ID > 1"));
        int rows = 0;
        for (; q.next(); ++rows) {
            // A null last name keeps a null key and an empty one gets an empty key, so a missing
            // name never looks like an empty one.
            QCOMPARE(q.value(1).isNull(), q.value(0).isNull());
            QCOMPARE(q.value(1).toString(), sortKey(q.value(0).toString()));
            // Every row's first name is "Al", so its key must be "al".
            QCOMPARE(q.value(2).toString(), QStringLiteral("al"));
            QCOMPARE(q.value(3).toString(), QStringLiteral("line\r\none\u00a0two"));
        }
        QCOMPARE(rows, LastNames.size());
        QStringList names;
        for (const QStringList& cells :
             CustomerList::listCells(upgraded, CustomerList::idsAt(upgraded, {}, 0, -1)))
            names << cells[0].trimmed();
        // The two rows without a last name come first, then Adams before adams (the text breaks
        // the tie), then Ébert by its key "ebert".
        QCOMPARE(names, (QStringList{"Al", "Al", "Al Adams", "Al adams", "Al Ébert", "Al van Dijk",
                                     "Al Young"}));

        // A new book is made exactly as an upgraded one.
        QTemporaryDir freshDir;
        Database fresh;
        QCOMPARE(fresh.open(freshDir.filePath("db.mdb")), Database::OpenStatus::Created);
        // The upgraded book must end up with exactly the tables and indexes of a newly created
        // book.
        QCOMPARE(schemaOf(fresh), schemaOf(upgraded));
    }

    void keysMissingFromAnotherWriterAreFilledOnOpen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("db.mdb");
        // The first Database is closed at the end of the inner scope, before the second opens the
        // same file.
        qint64 id = 0;
        {
            Database db;
            db.open(path);
            // A plain insert leaves the key columns empty, as a writer that knows nothing of them
            // would.
            id = db.insert("Customer", {{"FirstName", "Ann"}, {"LastName", "ÖZ"}});
            QVERIFY(db.scalar("SELECT LastNameKey FROM Customer WHERE ID = ?", {id}).isNull());
        }
        Database db;
        db.open(path);
        // In SQL a null joined with || gives null, so a key still missing would make this text
        // empty rather than "oz/ann".
        QCOMPARE(
            db.scalar("SELECT LastNameKey || '/' || FirstNameKey FROM Customer WHERE ID = ?", {id})
                .toString(),
            QStringLiteral("oz/ann"));
    }

    void theStandardToolChecksTheBook()
    {
        // Skipped, not failed, where the tool is absent.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (tool.isEmpty())
            QSKIP("the sqlite3 command-line tool is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath("db.mdb");
        writeVersionOneBook(path);
        {
            // Closed at the end of the scope, so the tool reads a file no connection is still
            // writing.
            Database db;
            QCOMPARE(db.open(path), Database::OpenStatus::Opened);
        }
        QProcess check;
        check.start(tool, {path, QStringLiteral("PRAGMA integrity_check")});
        // Waits at most 30 seconds; the tool prints "ok" when it finds nothing wrong and writes
        // any trouble to standard error.
        QVERIFY(check.waitForFinished(30000));
        QCOMPARE(check.readAllStandardError(), QByteArray());
        QCOMPARE(check.readAllStandardOutput().trimmed(), QByteArray("ok"));
    }
};

QTEST_GUILESS_MAIN(TestSortKeys)
#include "tst_sortkeys.moc"
