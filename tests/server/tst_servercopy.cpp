/*
 * Tests that copy a local SQLite book into an empty PostgreSQL database on the test server, and
 * that back up a server book to a file. Each test gets a fresh local book in a temporary folder,
 * filled by fillBook, and usually a throwaway server database from ServerDatabase that is dropped
 * when the test ends. RawConnection talks to a server database with plain Qt SQL outside the
 * program's Database class, and snapshot uses it to record every table's sorted rows plus
 * routines, collations and extensions. Comparing snapshots taken before and after a refused,
 * failed or stopped copy shows that the copy wrote nothing. Column lists read from the server
 * drive the row-by-row comparison with the local book.
 */
#include "support/TestSupport.h"

#include "app/ui/frmMain.h"
#include "base/core/Progress.h"
#include "base/core/Schema.h"
#include "data/core/Values.h"
#include "output/core/Backup.h"
#include "output/core/ServerCopy.h"
#include "output/ui/ExportCommands.h"

#include <QAction>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace
{

// An empty database of its own on the test server, dropped with the object.
class ServerDatabase
{
public:
    // The name is created in the member initializer and kept so that the destructor drops exactly
    // this database. Copying is deleted so that no second object drops it again.
    ServerDatabase() : m_name(createServerDatabase()) {}
    ~ServerDatabase() { dropServerDatabase(m_name); }
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;
    // Callers may add further key=value options to the end of this string, as the refused-copy
    // rows do.
    QString connection() const { return testServer() + QStringLiteral(" dbname=") + m_name; }

private:
    QString m_name;
};

// A plain connection to a server database, whatever it holds.
class RawConnection
{
public:
    explicit RawConnection(const QString& connection)
    {
        // Qt keeps connections in a registry by name, so each RawConnection gets its own name, for
        // example servercopy-raw-1 and then servercopy-raw-2.
        static int counter = 0;
        m_name = QStringLiteral("servercopy-raw-%1").arg(++counter);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        // The whole key=value string becomes the connection options, so the host, the user and the
        // database name all come from it.
        db.setConnectOptions(connection);
        // A failed open only warns. The later run calls then fail and warn too, so a broken
        // connection still shows up in the test output.
        if (!db.open())
            qWarning("%s", qPrintable(db.lastError().text()));
    }
    ~RawConnection()
    {
        // database(name, false) looks up the connection without opening it, and the handle is a
        // temporary, so no copy is still alive when removeDatabase runs.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    // The query is returned even when exec failed. A caller's next() then yields no rows, and the
    // error appears only in the warning.
    QSqlQuery run(const QString& sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(sql))
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q;
    }

private:
    QString m_name;
};

// One row as text that compares equal across the engines: nulls and bytes told apart.
QString rowText(const QSqlQuery& q, int width)
{
    // Each cell becomes text. Null becomes <null>, so it never equals an empty string. Bytes
    // become hex with a prefix, so a blob never equals some text. For example a null, the bytes 01
    // ff and x give "<null>|<bytes>01ff|x".
    QStringList cells;
    for (int i = 0; i < width; ++i) {
        const QVariant v = q.value(i);
        if (v.isNull())
            cells << QStringLiteral("<null>");
        else if (v.typeId() == QMetaType::QByteArray)
            cells << QStringLiteral("<bytes>") + QString::fromLatin1(v.toByteArray().toHex());
        else
            cells << v.toString();
    }
    return cells.join(QLatin1Char('|'));
}

// The rows come back in no fixed order, so they are sorted before two sets of rows are compared.
QStringList sortedRows(QSqlQuery& q, int width)
{
    QStringList rows;
    while (q.next())
        rows << rowText(q, width);
    rows.sort();
    return rows;
}

// Every table of a server database and its rows, to show that nothing changed.
QMap<QString, QStringList> snapshot(const QString& connection)
{
    // Its own plain connection, opened for this one snapshot and closed when the function returns.
    const RawConnection raw(connection);
    QMap<QString, QStringList> tables;
    // Only the current schema is read, which is the schema the copy writes into.
    QSqlQuery names = raw.run(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                             "WHERE table_schema = current_schema()"));
    while (names.next()) {
        const QString table = names.value(0).toString();
        // Double quotes keep the table name exactly as stored, so reserved words and mixed case
        // still work.
        QSqlQuery rows = raw.run(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        // The width comes from the result's record, so every column of the table is captured.
        tables.insert(table, sortedRows(rows, rows.record().count()));
    }
    // What the book's build adds besides its tables.
    const std::pair<const char*, const char*> others[] = {
        {"<routines>", "SELECT oid::regprocedure FROM pg_proc WHERE pronamespace = "
                       "current_schema()::regnamespace"},
        {"<collations>", "SELECT collname FROM pg_collation WHERE collnamespace = "
                         "current_schema()::regnamespace"},
        {"<extensions>", "SELECT extname FROM pg_extension"}};
    // Functions, collations and extensions are listed one column wide, under names in angle
    // brackets, so that a copy which left any of them behind also changes the snapshot.
    for (const auto& [name, sql] : others) {
        QSqlQuery rows = raw.run(QString::fromLatin1(sql));
        tables.insert(QString::fromLatin1(name), sortedRows(rows, 1));
    }
    return tables;
}

// Maps each server table to its column names in column order, without the bookversion table. The
// map keys come out sorted, in the same way that localTables sorts its list.
QMap<QString, QStringList> columnsOnServer(const Database& server)
{
    QMap<QString, QStringList> columns;
    QSqlQuery q = server.query(QStringLiteral(
        "SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = "
        "current_schema() AND table_name <> 'bookversion' ORDER BY ordinal_position"));
    while (q.next())
        columns[q.value(0).toString()] << q.value(1).toString();
    return columns;
}

// Names are lowercased to match the server's names and sorted to line up with the map keys.
// SQLite's internal tables are left out.
QStringList localTables(const Database& local)
{
    QStringList names;
    // The name search's index is SQLite's own; the server has its own index instead.
    QSqlQuery q = local.query(QStringLiteral(
        "SELECT lower(name) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
        "AND lower(name) NOT LIKE 'customernamesearch%'"));
    while (q.next())
        names << q.value(0).toString();
    names.sort();
    return names;
}

// The same bracketed SELECT is sent to the local book and to the server Database, and only the
// named columns are read, so columns that exist on one side only stay out of the comparison.
QStringList rowsOf(const Database& db, const QString& table, const QStringList& columns)
{
    QStringList bracketed;
    for (const QString& c : columns)
        bracketed << QLatin1Char('[') + c + QLatin1Char(']');
    QSqlQuery q = db.query(
        QStringLiteral("SELECT %1 FROM [%2]").arg(bracketed.join(QLatin1Char(',')), table));
    return sortedRows(q, static_cast<int>(columns.size()));
}

// 512 bytes that run twice through every byte value from 0 to 255, zero included, so any change to
// the binary data during the copy shows.
QByteArray pictureBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 512; ++i)
        bytes.append(static_cast<char>(i % 256));
    return bytes;
}

// A small book with something in every table: gaps in the ids, a table block, a floor plan
// with its picture, changed settings, quotes and accents in the text.
void fillBook(Database& db)
{
    const qint64 terrace = Fixture::addVenue(db, QStringLiteral("Terrace"));
    const qint64 inside = Fixture::addTable(db, QStringLiteral("T1"), 4, 1);
    const qint64 window = Fixture::addTable(db, QStringLiteral("T2"), 2, terrace,
                                            QStringLiteral("by the \"window\""));
    // The customer is added and then deleted, which leaves a gap in the Customer ids. The copy
    // must keep the guest's id as it is rather than number the rows afresh.
    const qint64 gone = Fixture::addCustomer(db, QStringLiteral("Gone"), QStringLiteral("Away"));
    const qint64 guest = Fixture::addCustomer(db, QStringLiteral("Zoë"), QStringLiteral("O'Neill"));
    db.execute(QStringLiteral("DELETE FROM Customer WHERE ID = ?"), {gone});
    const qint64 block =
        db.insert(QStringLiteral("TableBlock"),
                  {{QStringLiteral("Name"), QStringLiteral("Lunch")},
                   {QStringLiteral("AvailLunch"), 1},
                   {QStringLiteral("FromDate"), QStringLiteral("2026-06-01 00:00:00")}});
    db.insert(QStringLiteral("Table_TableBlock"),
              {{QStringLiteral("TableID"), window}, {QStringLiteral("TableBlockID"), block}});
    const QDateTime first(QDate(2026, 6, 15), QTime(19, 0));
    // Four evenings in a row on T1, each assigned through the guarded path, so none of them clash.
    for (int day = 0; day < 4; ++day) {
        const qint64 r = Fixture::addReservation(db, first.addDays(day),
                                                 first.addDays(day).addSecs(7200), 2, 1, guest);
        Fixture::assignTable(db, r, inside);
    }
    // A double booking the book held from before its guards: copied as it stands.
    const qint64 twice =
        Fixture::addReservation(db, first.addSecs(1800), first.addSecs(5400), 2, 1, guest);
    // This stay, 19:30 to 20:30 on T1, overlaps the first evening's 19:00 to 21:00. It gives
    // exactly the one double booking that the copy test counts on the server.
    Fixture::assignTableUnguarded(db, twice, inside);
    const qint64 cancelled =
        Fixture::addReservation(db, first, first.addSecs(3600), 5, terrace, guest, 6);
    Fixture::assignTable(db, cancelled, window);
    // The notes carry commas and single quotes, which the copy has to pass through unchanged.
    db.execute(QStringLiteral("UPDATE Reservation SET Notes = ? WHERE ID = ?"),
               {QStringLiteral("Cake at 9, 'no nuts'"), cancelled});
    db.insert(QStringLiteral("visuallayout"), {{QStringLiteral("tableid"), inside},
                                               {QStringLiteral("top"), 10},
                                               {QStringLiteral("left"), 20},
                                               {QStringLiteral("bottom"), 60},
                                               {QStringLiteral("right"), 90}});
    // The picture gets every byte value, and the test reads it back from the server.
    db.execute(QStringLiteral("UPDATE visuallayoutsettings SET filename = ?, picture = ?"),
               {QStringLiteral("plan.png"), pictureBytes()});
    db.execute(QStringLiteral("UPDATE settings SET dinelength = 95, covername = 'Seat'"));
    db.execute(QStringLiteral("UPDATE SeatingSettings SET DineLengthByCovers = 1, "
                              "SlotCoversDinner = 12"));
    // Tables that join, and a combination whose id leaves a gap.
    const qint64 third = Fixture::addTable(db, QStringLiteral("T3"), 4, 1);
    // The explicit ID of 7 is higher than any id given so far, so the server's sequence for this
    // table must start past 7.
    const qint64 joined = db.insert(QStringLiteral("TableCombination"),
                                    {{QStringLiteral("ID"), 7},
                                     {QStringLiteral("Name"), QStringLiteral("T1 + T3")},
                                     {QStringLiteral("VenueID"), 1},
                                     {QStringLiteral("MinCovers"), 5},
                                     {QStringLiteral("MaxCovers"), 8}});
    for (const qint64 table : {inside, third})
        db.execute(QStringLiteral("INSERT INTO TableCombinationTable (CombinationID, TableID) "
                                  "VALUES (?, ?)"),
                   {joined, table});
    db.execute(QStringLiteral("UPDATE DineLengthBand SET Minutes = 150 WHERE FromCovers = 7"));
    // Online booking: its settings, a venue it leaves out, a booking made on the page.
    db.execute(QStringLiteral("UPDATE OnlineBookingSettings SET MaxCovers = 6, Lunch = 0"));
    db.execute(QStringLiteral("INSERT INTO OnlineBookingClosedVenue (VenueID) VALUES (1)"));
    // The web booking is tied to the reservation inserted above, so the copy must keep that
    // reservation id.
    db.execute(QStringLiteral("INSERT INTO WebBooking (ReservationID, TokenHash, BookedAt) "
                              "VALUES (?, 'c0ffee', '2026-12-01 10:00:00')"),
               {cancelled});
}

int countOf(const Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM [%1]").arg(table)).toInt();
}

// pg_restore is looked for in the same folder as the pg_dump the backup uses, so both tools come
// from one install.
QString pgRestoreProgram()
{
    const QFileInfo dump(Backup::pgDumpProgram());
    return dump.dir().filePath(QStringLiteral("pg_restore"));
}

} // namespace

// A local book moved to an empty server database, and the backup of a server book.
class TestServerCopy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void copyKeepsEveryRowAndId();
    void refusedCopyChangesNothing_data();
    void refusedCopyChangesNothing();
    void failedCopyLeavesTheDatabaseAsItWas();
    void stoppedCopyLeavesTheDatabaseAsItWas();
    void commandLineCopiesTheBookInTheFolder();
    void toolsMenuCopiesTheOpenBook();
    void cancelledCopyDialogWritesNothing();
    void serverBackupIsAnArchivePgRestoreReads();
    void serverBackupFailureLeavesNoFile_data();
    void serverBackupFailureLeavesNoFile();

private:
    QString localPath() const { return m_dir->path() + QStringLiteral("/db.mdb"); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_local;
};

void TestServerCopy::initTestCase()
{
    // Skipping in initTestCase skips every test of the class when no test server is configured.
    if (testServer().isEmpty())
        QSKIP("runs only against the test server (ORLENZA_TEST_SERVER)");
}

void TestServerCopy::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_local = std::make_unique<Database>();
    // The folder is new, so opening must report Created. A book that already existed would make
    // the row counts wrong.
    QCOMPARE(m_local->open(localPath()), Database::OpenStatus::Created);
    fillBook(*m_local);
}

void TestServerCopy::cleanup()
{
    // The book is closed before its folder is removed.
    m_local.reset();
    m_dir.reset();
}

void TestServerCopy::copyKeepsEveryRowAndId()
{
    // A local object, so the database is dropped when the test returns, including when a QVERIFY
    // fails.
    const ServerDatabase target;
    QString why;
    QVERIFY2(ServerCopy::copyBook(*m_local, target.connection(), &why), qPrintable(why));

    Database server;
    QCOMPARE(server.openServer(target.connection()), Database::OpenStatus::Opened);
    const QMap<QString, QStringList> columns = columnsOnServer(server);
    // The server must hold the same set of tables as the book, compared by lowercase name.
    QCOMPARE(QStringList(columns.keys()), localTables(*m_local));
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        // What the server derives (the stay an assignment carries) the book file has not.
        QStringList shared = it.value();
        // stay and clashkept exist only in the server's reservationtable, so they are left out of
        // that table's comparison.
        if (it.key() == QLatin1String("reservationtable")) {
            shared.removeAll(QStringLiteral("stay"));
            shared.removeAll(QStringLiteral("clashkept"));
        }
        const QStringList local = rowsOf(*m_local, it.key(), shared);
        // fillBook puts rows in every table. An empty table here would make the comparison pass
        // without proving anything.
        QVERIFY2(!local.isEmpty(), qPrintable(it.key()));
        QCOMPARE(rowsOf(server, it.key(), shared), local);
    }
    // The clash came along, and the server takes no new one.
    QCOMPARE(Check::doubleBookings(server), 1);
    const qint64 t1 =
        server.scalar(QStringLiteral("SELECT ID FROM [table] WHERE Name = 'T1'")).toLongLong();
    // This stay, 20:00 to 21:00 on the first evening, overlaps the 19:00 to 21:00 booking on T1,
    // so the assignment must be refused with the double-booking text.
    const qint64 third =
        Fixture::addReservation(server, QDateTime(QDate(2026, 6, 15), QTime(20, 0)),
                                QDateTime(QDate(2026, 6, 15), QTime(21, 0)), 2);
    try {
        Fixture::assignTable(server, third, t1);
        QFAIL("a third booking of T1 was stored");
    } catch (const DbError& e) {
        QVERIFY2(e.description().contains(DoubleBookingRefusal), qPrintable(e.description()));
    }
    QCOMPARE(
        server.scalar(QStringLiteral("SELECT picture FROM visuallayoutsettings")).toByteArray(),
        pictureBytes());

    // Every id the server gives next lies past the highest copied.
    for (const QString& table : tablesWithIds()) {
        // For example TableCombination: its highest id is 7, so nextval must give at least 8, or
        // the next insert would collide with a copied row. Each nextval call uses up one value.
        const qint64 highest =
            m_local->scalar(QStringLiteral("SELECT ifnull(max(ID), 0) FROM [%1]").arg(table))
                .toLongLong();
        const qint64 next =
            server
                .scalar(QStringLiteral("SELECT nextval(pg_get_serial_sequence('\"%1\"', 'id'))")
                            .arg(table.toLower()))
                .toLongLong();
        QVERIFY2(next > highest, qPrintable(table));
    }
    const qint64 customer =
        Fixture::addCustomer(server, QStringLiteral("New"), QStringLiteral("Guest"));
    QVERIFY(customer >
            m_local->scalar(QStringLiteral("SELECT max(ID) FROM Customer")).toLongLong());
    // The guards are back on after the copy.
    const qint64 clash =
        Fixture::addReservation(server, QDateTime(QDate(2026, 6, 15), QTime(19, 30)),
                                QDateTime(QDate(2026, 6, 15), QTime(20, 30)), 2, 1, customer);
    const qint64 held =
        server.scalar(QStringLiteral("SELECT ID FROM [table] WHERE Name = 'T1'")).toLongLong();
    // 19:30 to 20:30 on T1 overlaps the copied bookings, so this assignment throws and shows the
    // guards are active again.
    QVERIFY_THROWS_EXCEPTION(DbError, Fixture::assignTable(server, clash, held));
}

void TestServerCopy::refusedCopyChangesNothing_data()
{
    QTest::addColumn<QString>("holds");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("refusal");
    // Four refusals: a target that already holds a copied book, a target that holds another
    // program's table, a connection string that names a password, and a database that does not
    // exist. The refusal column is matched as a substring of the reason.
    QTest::newRow("a copied book") << "book" << QString() << "already holds an Orlenza book";
    QTest::newRow("tables of another program") << "other" << QString() << "already holds tables";
    QTest::newRow("password named")
        << "nothing"
        << " password=secret" << Database::refusalText(Database::Refusal::PasswordInConnection);
    QTest::newRow("no such database") << "nothing"
                                      << " dbname=nosuchdatabase"
                                      << "nosuchdatabase";
}

void TestServerCopy::refusedCopyChangesNothing()
{
    QFETCH(QString, holds);
    QFETCH(QString, extra);
    QFETCH(QString, refusal);
    const ServerDatabase target;
    QString why;
    if (holds == QLatin1String("book")) {
        // A first copy succeeds, and then the local book is changed. A second copy that wrote
        // anything would make the snapshot differ.
        QVERIFY2(ServerCopy::copyBook(*m_local, target.connection(), &why), qPrintable(why));
        Fixture::addReservation(*m_local, QDateTime(QDate(2026, 7, 1), QTime(12, 0)),
                                QDateTime(QDate(2026, 7, 1), QTime(13, 0)), 2);
    } else if (holds == QLatin1String("other")) {
        const RawConnection raw(target.connection());
        // A foreign table with one row, which the refused copy must leave in place.
        raw.run(QStringLiteral("CREATE TABLE notes (line text)"));
        raw.run(QStringLiteral("INSERT INTO notes VALUES ('kept')"));
    }
    // The snapshot is taken after the setup, so it includes what the setup wrote.
    const QMap<QString, QStringList> before = snapshot(target.connection());

    // The extra options are appended to the end of the target's connection string.
    QVERIFY(!ServerCopy::copyBook(*m_local, target.connection() + extra, &why));
    QVERIFY2(why.contains(refusal), qPrintable(why));
    QCOMPARE(snapshot(target.connection()), before);
}

void TestServerCopy::failedCopyLeavesTheDatabaseAsItWas()
{
    const ServerDatabase target;
    const QMap<QString, QStringList> before = snapshot(target.connection());
    // The target starts without functions, so the later snapshot also shows that none were left
    // behind.
    QVERIFY(before.value(QStringLiteral("<routines>")).isEmpty());
    // SQLite keeps text in a number column; the server takes none.
    const QString lastReservation = QStringLiteral("(SELECT max(ID) FROM Reservation)");
    // SQLite lets a number column hold the text 'many', so the local change succeeds. The server
    // rejects the value while the rows are copied.
    m_local->execute(QStringLiteral("UPDATE Reservation SET NoGuests = 'many' WHERE ID = ") +
                     lastReservation);

    QString why;
    QVERIFY(!ServerCopy::copyBook(*m_local, target.connection(), &why));
    QVERIFY2(why.startsWith(QStringLiteral("No row of the book was copied: ")), qPrintable(why));
    QVERIFY2(why.contains(QStringLiteral("many")), qPrintable(why));
    QCOMPARE(snapshot(target.connection()), before);

    // Once the value is a number again, a copy to the same target succeeds, so the failed attempt
    // left the target usable.
    m_local->execute(QStringLiteral("UPDATE Reservation SET NoGuests = 4 WHERE ID = ") +
                     lastReservation);
    QVERIFY2(ServerCopy::copyBook(*m_local, target.connection(), &why), qPrintable(why));
}

// The user's Cancel in the middle of the rows: nothing copied, nothing told, and the server
// database as it was.
void TestServerCopy::stoppedCopyLeavesTheDatabaseAsItWas()
{
    const ServerDatabase target;
    const QMap<QString, QStringList> before = snapshot(target.connection());
    // Records the row total passed to start and returns false from the first advance call, which
    // stops the copy at its first progress step.
    struct StopAtFirstBatch : Progress {
        qint64 total = -1;
        void start(const QString&, qint64 all) override { total = all; }
        bool advance(qint64) override { return false; }
    } stop;
    // why starts out non-empty, to show that a copy the user stopped clears it rather than
    // reporting a reason.
    QString why = QStringLiteral("unset");
    QVERIFY(!ServerCopy::copyBook(*m_local, target.connection(), &why, &stop));
    QCOMPARE(why, QString());
    // start must have been called with the row count before the stop.
    QVERIFY(stop.total > 0);
    QCOMPARE(snapshot(target.connection()), before);

    // The same target takes a full copy afterwards.
    QVERIFY2(ServerCopy::copyBook(*m_local, target.connection(), &why), qPrintable(why));
}

void TestServerCopy::commandLineCopiesTheBookInTheFolder()
{
    const int reservations = countOf(*m_local, QStringLiteral("Reservation"));
    // The program opens the book itself, as a second program would.
    m_local->close();
    const ServerDatabase target;
    auto run = [&] {
        const ProgramRun r = runWithoutDisplay(
            QStringLiteral(ORLENZA_EXE), {QStringLiteral("--book"), m_dir->path(),
                                          QStringLiteral("--copy-book-to"), target.connection()});
        // Returns the exit code, with standard output on success and standard error otherwise.
        return std::make_pair(r.exitCode, r.exitCode == 0 ? r.output : r.errors);
    };

    const auto [copied, told] = run();
    QCOMPARE(copied, 0);
    QVERIFY2(told.contains(QStringLiteral("was copied to the server")), qPrintable(told));
    Database server;
    QCOMPARE(server.openServer(target.connection()), Database::OpenStatus::Opened);
    QCOMPARE(countOf(server, QStringLiteral("Reservation")), reservations);
    server.close();

    // The second run finds its own earlier copy in the target and is refused with a non-zero exit
    // code.
    const auto [refused, said] = run();
    QVERIFY(refused != 0);
    QVERIFY2(said.contains(QStringLiteral("already holds an Orlenza book")), qPrintable(said));
}

void TestServerCopy::toolsMenuCopiesTheOpenBook()
{
    // The test's own handle on the book is released, so the program's session opens the file from
    // the folder.
    m_local.reset();
    TestSession t;
    t.session().settings().setDbPath(m_dir->path());
    frmMain w(t.session());
    QCOMPARE(w.Load(), frmMain::LoadResult::Loaded);
    QVERIFY(!t.db().isServer());
    const ServerDatabase target;

    DialogScript script;
    // Runs for every modal dialog: it checks that the dialog is the copy form, that OK is disabled
    // until a connection is typed, then fills in the target and clicks OK.
    script.otherwise([&target](QWidget* modal) {
        QCOMPARE(modal->objectName(), QStringLiteral("frmCopyBookToServer"));
        auto* ok = modal->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        QVERIFY(!ok->isEnabled());
        modal->findChild<QLineEdit*>(QStringLiteral("txtConnection"))->setText(target.connection());
        ok->click();
    });
    QAction* command = w.action(QStringLiteral("mnuToolsCopyBookToServer"));
    QCOMPARE(command->text(), QStringLiteral("Copy Book to Server..."));
    // The menu command runs twice. The first run copies the book, and the second meets the copied
    // book and is refused.
    command->trigger();
    command->trigger();
    QCOMPARE(script.dialogsSeen(), 2);

    QCOMPARE(t.prompter->shown.size(), 2);
    // The prompts come in order: an information message for the copy, then an error for the
    // refusal.
    QCOMPARE(t.prompter->shown[0].icon, Prompter::Icon::Information);
    QVERIFY2(t.prompter->shown[0].text.contains(QStringLiteral("was copied")),
             qPrintable(t.prompter->shown[0].text));
    QCOMPARE(t.prompter->shown[1].icon, Prompter::Icon::Error);
    QVERIFY2(t.prompter->shown[1].text.contains(QStringLiteral("already holds an Orlenza book")),
             qPrintable(t.prompter->shown[1].text));
    Database server;
    QCOMPARE(server.openServer(target.connection()), Database::OpenStatus::Opened);
    QCOMPARE(countOf(server, QStringLiteral("Reservation")),
             countOf(t.db(), QStringLiteral("Reservation")));
    w.Unload();
}

void TestServerCopy::cancelledCopyDialogWritesNothing()
{
    m_local.reset();
    TestSession t;
    t.session().settings().setDbPath(m_dir->path());
    frmMain w(t.session());
    QCOMPARE(w.Load(), frmMain::LoadResult::Loaded);
    const ServerDatabase target;

    DialogScript script;
    script.otherwise([&target](QWidget* modal) {
        modal->findChild<QLineEdit*>(QStringLiteral("txtConnection"))->setText(target.connection());
        // The connection is filled in before Cancel, so only the Cancel itself keeps the copy from
        // running.
        modal->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    });
    w.action(QStringLiteral("mnuToolsCopyBookToServer"))->trigger();
    QCOMPARE(script.dialogsSeen(), 1);
    QVERIFY(t.prompter->shown.isEmpty());
    // Still an empty database: opening it builds a book there.
    Database server;
    // Created means opening the database built a new book there, so the cancelled dialog wrote no
    // book.
    QCOMPARE(server.openServer(target.connection()), Database::OpenStatus::Created);
    w.Unload();
}

void TestServerCopy::serverBackupIsAnArchivePgRestoreReads()
{
    TestSession t;
    t.openDatabase();
    QVERIFY(t.db().isServer());
    fillBook(t.db());
    const QString folder = t.dir() + QStringLiteral("/backups");
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/book.dump");
    // The file name for the backup is set in advance, so the backup writes to this file.
    t.files->setNextFileName(target);

    BackupDatabase(t.session());

    QCOMPARE(t.prompter->texts(), QStringList{"Successfully backed up database file."});
    // Only the finished file: the temporary one took its name.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"book.dump"});
    QProcess restore;
    // pg_restore --list reads the archive's table of contents. An exit code of 0 shows that it
    // reads the file as a valid archive.
    restore.start(pgRestoreProgram(), {QStringLiteral("--list"), target});
    QVERIFY(restore.waitForFinished(60000));
    QCOMPARE(restore.exitCode(), 0);
    const QString listing = QString::fromLocal8Bit(restore.readAllStandardOutput());
    // The table of contents must list data entries for these tables, among them the one holding
    // the floor-plan picture.
    for (const char* table : {"reservation", "visuallayoutsettings", "table_tableblock"})
        QVERIFY2(listing.contains(QStringLiteral("TABLE DATA public ") + QLatin1String(table)),
                 table);
}

void TestServerCopy::serverBackupFailureLeavesNoFile_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("reason");
    // An empty program path gives the not-installed case. The other row's value is replaced below
    // by a script that fails.
    QTest::newRow("not installed") << QString() << "pg_dump is not installed; ";
    QTest::newRow("dump fails") << "failing"
                                << "pg_dump failed: could not connect";
}

void TestServerCopy::serverBackupFailureLeavesNoFile()
{
    QFETCH(QString, program);
    QFETCH(QString, reason);
    TestSession t;
    t.openDatabase();
    const QString folder = t.dir() + QStringLiteral("/backups");
    QVERIFY(QDir().mkpath(folder));
    if (!program.isEmpty()) {
        // Stands where pg_dump would, failing as it does when the server is gone.
        program = t.dir() + QStringLiteral("/pg_dump");
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho 'could not connect to server' >&2\nexit 1\n");
        script.close();
        // The script is made executable, so it is run and fails like the real tool instead of
        // failing to start.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString why;
    QVERIFY(!Backup::dumpServer(t.db(), folder + QStringLiteral("/book.dump"), program, &why));
    QVERIFY2(why.startsWith(reason), qPrintable(why));
    // After either failure the folder is empty, with no partial file and no temporary file left.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_MAIN(TestServerCopy)
#include "tst_servercopy.moc"
