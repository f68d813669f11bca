/*
 * Checks the book's backup and, from the main window, the two CSV exports. It drives them through
 * a TestSession whose file dialog returns a preset name and whose prompter records each message
 * shown. init fills a new book with twenty guests, each with one reservation and one table
 * assignment, and backUpTo runs BackupDatabase on the name it is given. Reader opens the copy or
 * the book read-only through a Qt SQL connection of its own and renders the listed tables as text,
 * so that a copy can be compared with the book row for row. Each test also checks that the open
 * book and its connection are left as they were.
 */
#include "support/TestSupport.h"

#include "app/ui/frmMain.h"
#include "base/core/MealPeriods.h"
#include "output/ui/ExportCommands.h"

#include <QAction>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace
{

// The tables whose rows Reader::rows renders, read in this order; a row of the copy and of the
// book can only match if both are listed in the same order.
const QStringList Tables = {QStringLiteral("Customer"), QStringLiteral("Reservation"),
                            QStringLiteral("ReservationTable"), QStringLiteral("settings")};

// Every row of the tables as text, read through a connection of its own.
class Reader
{
public:
    // The counter gives each Reader its own connection name, so two can be open at once, as when
    // the copy and the book are read side by side; opening read-only means reading never writes to
    // the file it checks.
    explicit Reader(const QString& path) : m_name(QStringLiteral("backup-reader-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.open();
    }
    // The inner block drops the last QSqlDatabase handle before removeDatabase, which Qt expects
    // to be called with no handle of that connection still in use.
    ~Reader()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // SQLite's integrity check answers with the single row "ok" for a sound file.
    QString integrity() const { return value(QStringLiteral("PRAGMA integrity_check")); }
    // Gives the first column of the first row, or "(failed)" when the query fails or yields no
    // row, so a comparison shows the failure rather than an empty string.
    QString value(const QString& sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("(failed)");
    }
    // Each row becomes "table|v1|v2|...", ordered by rowid within its table, and NULL is written
    // as "NULL" so it differs from an empty text. A table that cannot be read turns the whole
    // result into one "(unreadable)" line, which no real listing equals.
    QStringList rows() const
    {
        QStringList all;
        for (const QString& table : Tables) {
            QSqlQuery q(QSqlDatabase::database(m_name, false));
            if (!q.exec(QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(table)))
                return {QStringLiteral("(unreadable)")};
            while (q.next()) {
                QStringList values{table};
                for (int i = 0; i < q.record().count(); ++i)
                    values << (q.value(i).isNull() ? QStringLiteral("NULL")
                                                   : q.value(i).toString());
                all << values.join(QLatin1Char('|'));
            }
        }
        return all;
    }

private:
    static inline int s_count = 0;
    QString m_name;
};

// Gives "(missing)" when the file cannot be opened, so before-and-after comparisons also catch a
// file that disappeared.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void copyIsSoundAndCompleteWhileTheBookStaysOpen_data();
    void copyIsSoundAndCompleteWhileTheBookStaysOpen();
    void refusedTargets_data();
    void refusedTargets();
    void cancelledDialogChangesNothing();
    void fromTheMainWindow_data();
    void fromTheMainWindow();

private:
    QString path(const QString& name) const { return m_ts->dir() + QLatin1Char('/') + name; }
    void backUpTo(const QString& target);

    // Made in init and released in cleanup, so every test starts from a freshly filled book.
    std::unique_ptr<TestSession> m_ts;
};

void TestBackup::init()
{
    m_ts = std::make_unique<TestSession>();
    m_ts->openDatabase();
    Database& db = m_ts->db();
    // Reservation i starts at 19:00 on 15 June 2026 plus i days and lasts an hour, so the twenty
    // stays on the one table T1 never overlap.
    const QDateTime start = MealPeriods::wallClock(QDate(2026, 6, 15), QTime(19, 0));
    const qint64 table = Fixture::addTable(db, QStringLiteral("T1"), 4, 1);
    for (int i = 0; i < 20; ++i) {
        // Every last name holds an apostrophe, a comma and double quotes, which the copy must keep
        // exactly.
        const qint64 guest = Fixture::addCustomer(db, QStringLiteral("Guest %1").arg(i),
                                                  QStringLiteral("O'Neil, \"%1\"").arg(i));
        const qint64 r = Fixture::addReservation(db, start.addDays(i),
                                                 start.addDays(i).addSecs(3600), 2, 1, guest, 2);
        Fixture::assignTable(db, r, table);
    }
}

void TestBackup::cleanup()
{
    m_ts.reset();
}

// An empty name makes the file dialog answer as if cancelled, which cancelledDialogChangesNothing
// relies on.
void TestBackup::backUpTo(const QString& target)
{
    m_ts->files->setNextFileName(target);
    BackupDatabase(m_ts->session());
}

void TestBackup::copyIsSoundAndCompleteWhileTheBookStaysOpen_data()
{
    // Both rows back up to the same path; "replacing a file" first puts an older file there, which
    // the backup has to overwrite.
    QTest::addColumn<bool>("replace");
    QTest::newRow("new file") << false;
    QTest::newRow("replacing a file") << true;
}

void TestBackup::copyIsSoundAndCompleteWhileTheBookStaysOpen()
{
    QFETCH(bool, replace);
    // The book lives in a folder of its own; the backup goes elsewhere.
    const QString target = path(QStringLiteral("copies/backup.mdb"));
    QVERIFY(QDir().mkpath(path(QStringLiteral("copies"))));
    if (replace) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older backup");
    }
    // Rows written and not yet checkpointed into the file are in the copy too.
    Fixture::addCustomer(m_ts->db(), QStringLiteral("Late"), QStringLiteral("Arrival"));
    backUpTo(target);

    // Success is told exactly once, with the information icon.
    QCOMPARE(m_ts->prompter->texts(), QStringList{"Successfully backed up database file."});
    QCOMPARE(m_ts->prompter->shown.first().icon, Prompter::Icon::Information);
    QStringList bookRows;
    {
        // The copy is read while the session still holds the book open; both Readers close at the
        // end of this block.
        const Reader copy(target);
        QCOMPARE(copy.integrity(), QStringLiteral("ok"));
        bookRows = Reader(m_ts->db().bookPath()).rows();
        QCOMPARE(copy.rows(), bookRows);
    }
    // Twenty guests, reservations and assignments, plus the customer the book starts with and
    // "Late", plus one settings row: 60 + 2 + 1 = 63.
    QCOMPARE(bookRows.size(), 20 + 20 + 20 + 2 + 1);
    // Nothing is left beside the copy.
    QCOMPARE(QDir(path(QStringLiteral("copies"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{"backup.mdb"});

    // The program works on: the same connection, still holding its book alone.
    QVERIFY(m_ts->db().isOpen());
    Fixture::addCustomer(m_ts->db(), QStringLiteral("After"), QStringLiteral("Backup"));
    // The 22 customers counted in the copy plus "After" make 23.
    QCOMPARE(m_ts->db().scalar(QStringLiteral("SELECT count(*) FROM Customer")).toInt(), 23);
    Database second;
    // A second Database is refused with HeldByOrlenza, so the backup left the book held by this
    // session.
    QCOMPARE(second.open(m_ts->db().bookPath()), Database::OpenStatus::Refused);
    QCOMPARE(second.refusal(), Database::Refusal::HeldByOrlenza);
}

void TestBackup::refusedTargets_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    // Names of the book's own files are refused whatever they point at: the book, a link to it,
    // its lock and its compaction copy all give this same reason.
    const QString book = QStringLiteral("It is the open database or one of its files.");
    QTest::newRow("the book") << "db.mdb" << book;
    QTest::newRow("a link to the book") << "link.mdb" << book;
    QTest::newRow("the book's lock") << "db.mdb.lock" << book;
    QTest::newRow("the compaction's copy") << "db.tmp" << book;
    QTest::newRow("missing folder") << "gone/backup.mdb"
                                    << "Its folder does not exist.";
    QTest::newRow("read-only file") << "old.mdb"
                                    << "The file is read-only.";
}

void TestBackup::refusedTargets()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    // link.mdb is a symbolic link to the book, so the backup has to recognise the book behind it.
    QVERIFY(QFile::link(path(QStringLiteral("db.mdb")), path(QStringLiteral("link.mdb"))));
    {
        QFile old(path(QStringLiteral("old.mdb")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older backup");
    }
    // Only the owner may read old.mdb, so it serves as the read-only target.
    QFile::setPermissions(path(QStringLiteral("old.mdb")), QFile::ReadOwner);
    // Snapshots taken before the backup: after a refusal the book's bytes and the folder's file
    // list, hidden files included, must be unchanged.
    const QByteArray bookBefore = readAll(path(QStringLiteral("db.mdb")));
    const QStringList filesBefore = QDir(m_ts->dir()).entryList(QDir::Files | QDir::Hidden);

    backUpTo(path(target));

    // The message is the target's path, a line break and the reason, shown with the error icon.
    QCOMPARE(m_ts->prompter->texts(), QStringList{QStringLiteral("Unable to write to file ") +
                                                  path(target) + QLatin1Char('\n') + reason});
    QCOMPARE(m_ts->prompter->shown.first().icon, Prompter::Icon::Error);
    QCOMPARE(readAll(path(QStringLiteral("db.mdb"))), bookBefore);
    QCOMPARE(readAll(path(QStringLiteral("old.mdb"))), QByteArray("an older backup"));
    QCOMPARE(QDir(m_ts->dir()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    // The link is still a link and was not replaced by a file.
    QVERIFY(QFileInfo(path(QStringLiteral("link.mdb"))).isSymLink());
    // The program goes on working on the open book.
    QVERIFY(m_ts->db().isOpen());
    Fixture::addCustomer(m_ts->db(), QStringLiteral("Still"), QStringLiteral("Working"));
    // The book stays sound after being written to once more.
    QCOMPARE(Reader(m_ts->db().bookPath()).integrity(), QStringLiteral("ok"));
}

void TestBackup::cancelledDialogChangesNothing()
{
    const QStringList filesBefore = QDir(m_ts->dir()).entryList(QDir::Files | QDir::Hidden);
    // An empty name stands for a cancelled dialog: no message is shown and no file appears.
    backUpTo(QString());
    QCOMPARE(m_ts->prompter->texts(), QStringList());
    QCOMPARE(QDir(m_ts->dir()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    QVERIFY(m_ts->db().isOpen());
    // The twenty guests plus the customer the book starts with.
    QCOMPARE(m_ts->db().scalar(QStringLiteral("SELECT count(*) FROM Customer")).toInt(), 21);
}

void TestBackup::fromTheMainWindow_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QByteArray>("start");
    // Each row names a menu action, the messages expected (the exports show none on success) and
    // the first bytes of the file written: the SQLite header for a backup, the first quoted
    // heading name followed by ", " for each CSV.
    QTest::newRow("backup") << "mnuFileBackup"
                            << QStringList{"Successfully backed up database file."}
                            << QByteArray("SQLite format 3");
    QTest::newRow("reservations") << "mnuFileExportReservations" << QStringList()
                                  << QByteArray("\"ReservationDate\", ");
    QTest::newRow("customers") << "mnuFileExportCustomers" << QStringList()
                               << QByteArray("\"FirstName\", ");
}

void TestBackup::fromTheMainWindow()
{
    QFETCH(QString, item);
    QFETCH(QStringList, messages);
    QFETCH(QByteArray, start);
    frmMain main(m_ts->session());
    // The window must be loaded before its actions are triggered.
    QCOMPARE(main.Load(), frmMain::LoadResult::Loaded);
    // The customer list fills its rows as they are shown; nothing of it stands in the way.
    main.action(QStringLiteral("ViewCustomers"))->trigger();
    const QString target = path(QStringLiteral("out.file"));
    m_ts->files->setNextFileName(target);
    // The action takes the file name set just above through the session's file dialog.
    main.action(item)->trigger();
    QCOMPARE(m_ts->prompter->texts(), messages);
    QVERIFY(readAll(target).startsWith(start));
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
