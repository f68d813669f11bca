/*
 * Tests what the main window's Load does with the book file and its folder. A table of faults,
 * each laid out by a MakeFault lambda in a fresh temporary folder, checks that a refused file
 * gives DatabaseUnavailable, one error message and a file and folder left byte-for-byte as they
 * were, while the two good layouts must load and keep their venues. Further cases start a second
 * copy while a helper process or an in-process Database holds the book. They also bring a running
 * window to the front through BookChannel, and close the window while a separate SQLite
 * connection, OtherProgram, still has the book open.
 */
#include "support/TestSupport.h"

#include "app/core/BookChannel.h"
#include "app/ui/frmMain.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <atomic>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace
{

// SHA-256 of the whole file; an unreadable or missing file gives an empty array, so a missing file
// compares equal before and after.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Inode number, or 0 when stat fails; an unchanged inode shows the file was written in place
// rather than replaced by a new file.
ino_t inode(const QString& path)
{
    struct stat st {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// A failing QVERIFY returns only from this helper and the test goes on, which is why fileFaults
// checks currentTestFailed after make.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A connection of another program, which knows nothing of Orlenza's lock.
class OtherProgram
{
public:
    // A random connection name lets several instances live in Qt's connection registry at once.
    explicit OtherProgram(const QString& path)
        : m_name(QStringLiteral("other-%1").arg(QRandomGenerator::global()->generate()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // A busy timeout of 0 makes statements fail at once on a locked file instead of waiting.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        db.open();
    }
    // database(m_name, false) fetches the connection without reopening it, so it can be closed
    // before removeDatabase drops the name.
    ~OtherProgram()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool run(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        const bool ok = q.exec(sql);
        if (!ok)
            qWarning() << sql << q.lastError().text();
        // Rows are read to the end so the statement runs to completion.
        while (q.next()) {
        }
        return ok;
    }

private:
    QString m_name;
};

// The next line the helper process says; empty when it says nothing more.
QByteArray lineFrom(QProcess& process)
{
    // Waits up to ten seconds for each chunk of output; a timeout returns an empty line, which
    // fails the comparison in the caller.
    while (!process.canReadLine())
        if (!process.waitForReadyRead(10000))
            return {};
    return process.readLine().trimmed();
}

// A book as the program leaves it after a run.
void makeBook(const QString& path)
{
    Database db;
    // The Created status asserts that the file did not exist before.
    QCOMPARE(db.open(path), Database::OpenStatus::Created);
    Fixture::addVenue(db, QStringLiteral("Terrace"));
}

QStringList venues(const QString& book)
{
    Database db;
    // A refusal comes back as a single "refused: ..." entry, so a failed comparison shows the
    // reason.
    if (db.open(book) == Database::OpenStatus::Refused)
        return {QStringLiteral("refused: ") + db.lastOpenError()};
    QStringList names;
    // The venue named Restaurant is left out, so the list holds only the venues the cases add
    // themselves.
    QSqlQuery q = db.query(QStringLiteral("SELECT Name FROM Venue WHERE Name <> 'Restaurant' "
                                          "ORDER BY ID"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Folders and files made read-only by a case get their write bits back, so the temporary
// folder can be removed.
struct WriteAccessBack {
    QString dir;
    ~WriteAccessBack()
    {
        // Write access is added to the existing bits, not set in place of them, so folders keep
        // the read and execute access the iterator needs to descend.
        QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        QFile::setPermissions(dir, QFile::permissions(dir) | QFile::WriteOwner);
        while (it.hasNext()) {
            const QString path = it.next();
            // Links are skipped because setting permissions on one acts on its target.
            if (!QFileInfo(path).isSymLink())
                QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
        }
    }
};

// One fault laid out in a test folder: the DBPath to start with, and whatever must stay alive
// while the program starts (another program holding the file).
struct Layout {
    // A folder ending in a slash, to which Database::fileName() is appended.
    QString dbPath;
    // Keeps an open connection alive after make returns, so its lock lasts through Load; it is
    // null when nothing needs holding.
    std::shared_ptr<OtherProgram> holder;
};
using MakeFault = std::function<Layout(const QString& dir)>;

// Owner read and execute with no write bit for anyone; execute lets a read-only folder still be
// entered.
const QFile::Permissions ReadOnly =
    QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ExeOwner;

} // namespace

// Registers the function type so it can sit in a QTest data column.
Q_DECLARE_METATYPE(MakeFault)

class TestBookFile : public QObject
{
    Q_OBJECT

private slots:
    // Each row supplies the layout maker and the reason line expected under the usual first line,
    // where an empty reason means Load must succeed; it also supplies the venues kept.
    void fileFaults_data()
    {
        QTest::addColumn<MakeFault>("make");
        QTest::addColumn<QString>("reason");
        // For the cases that open: the venues of their own that the book holds afterwards.
        QTest::addColumn<QStringList>("kept");
        // here yields the DBPath form with its trailing slash; book yields the file inside that
        // folder.
        auto here = [](const QString& dir) { return dir + QStringLiteral("/"); };
        auto book = [](const QString& dir) { return dir + QStringLiteral("/db.mdb"); };

        // An empty folder: with no reason given, Load must create a new book and report Loaded.
        QTest::newRow("missing") << MakeFault([=](const QString& dir) {
            return Layout{here(dir), {}};
        }) << QString() << QStringList();
        QTest::newRow("0-byte") << MakeFault([=](const QString& dir) {
            writeFile(book(dir), {});
            return Layout{here(dir), {}};
        }) << "The file is empty or damaged."
                                << QStringList();
        QTest::newRow("random bytes") << MakeFault([=](const QString& dir) {
            // Seed 11 gives the same bytes on every run; 2048 quint32 values fill all 8192 bytes.
            QByteArray noise(8192, '\0');
            QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(noise.data()),
                                           noise.size() / 4);
            writeFile(book(dir), noise);
            return Layout{here(dir), {}};
        }) << "It is not an Orlenza book."
                                      << QStringList();
        QTest::newRow("truncated") << MakeFault([=](const QString& dir) {
            makeBook(book(dir));
            // A real book cut to 8192 bytes.
            QFile(book(dir)).resize(2 * 4096);
            return Layout{here(dir), {}};
        }) << "The file is empty or damaged."
                                   << QStringList();
        QTest::newRow("another program's file") << MakeFault([=](const QString& dir) {
            // Closed when the lambda returns, so no lock remains; only the tables tell this file
            // apart from a book.
            OtherProgram other(book(dir));
            other.run("PRAGMA journal_mode = WAL");
            other.run("CREATE TABLE customer (id INTEGER PRIMARY KEY, name TEXT)");
            other.run("CREATE TABLE reservation (id INTEGER PRIMARY KEY, day TEXT)");
            other.run("CREATE TABLE settings (key TEXT, value TEXT)");
            other.run("INSERT INTO customer (name) VALUES ('Ada')");
            return Layout{here(dir), {}};
        }) << "It is not an Orlenza book." << QStringList();
        QTest::newRow("newer version") << MakeFault([=](const QString& dir) {
            makeBook(book(dir));
            // The temporary connection sets user_version one past SchemaVersion and is closed at
            // the end of the statement.
            OtherProgram(book(dir)).run(
                QStringLiteral("PRAGMA user_version = %1").arg(Database::SchemaVersion + 1));
            return Layout{here(dir), {}};
        }) << "It was made by a newer version of Orlenza."
                                       << QStringList();
        QTest::newRow("read-only file, WAL") << MakeFault([=](const QString& dir) {
            makeBook(book(dir));
            QFile::setPermissions(book(dir), ReadOnly);
            return Layout{here(dir), {}};
        }) << "The file is read-only." << QStringList();
        // Both journal modes must be refused the same way: the first row keeps the mode makeBook
        // leaves, and this one switches to DELETE before removing write access.
        QTest::newRow("read-only file, rollback") << MakeFault([=](const QString& dir) {
            makeBook(book(dir));
            OtherProgram(book(dir)).run("PRAGMA journal_mode = DELETE");
            QFile::setPermissions(book(dir), ReadOnly);
            return Layout{here(dir), {}};
        }) << "The file is read-only." << QStringList();
        // The book file stays writable; only its folder "shelf" loses write access.
        QTest::newRow("read-only folder") << MakeFault([=](const QString& dir) {
            const QString shelf = dir + QStringLiteral("/shelf");
            QDir().mkpath(shelf);
            makeBook(book(shelf));
            QFile::setPermissions(shelf, ReadOnly);
            return Layout{here(shelf), {}};
        }) << "Its folder is read-only." << QStringList();
        QTest::newRow("locked by another process") << MakeFault([=](const QString& dir) {
            makeBook(book(dir));
            // Exclusive locking mode plus an open exclusive transaction; returning the holder in
            // Layout keeps the lock alive during Load.
            auto other = std::make_shared<OtherProgram>(book(dir));
            other->run("PRAGMA locking_mode = EXCLUSIVE");
            other->run("BEGIN EXCLUSIVE");
            return Layout{here(dir), other};
        }) << "It is open in another program." << QStringList();
        QTest::newRow("missing DBPath folder") << MakeFault([=](const QString& dir) {
            // The folder is never created.
            return Layout{dir + QStringLiteral("/unplugged/"), {}};
        }) << "Its folder does not exist." << QStringList();
        QTest::newRow("symlink to another program's file") << MakeFault([=](const QString& dir) {
            // A plain text file reached through a link that carries the book's name.
            writeFile(dir + QStringLiteral("/ledger.txt"), "Standard Jet DB\n");
            QFile::link(dir + QStringLiteral("/ledger.txt"), book(dir));
            return Layout{here(dir), {}};
        }) << "It is not an Orlenza book." << QStringList();
        QTest::newRow("broken symlink") << MakeFault([=](const QString& dir) {
            // The link points into a folder that does not exist.
            QFile::link(dir + QStringLiteral("/gone/db.mdb"), book(dir));
            return Layout{here(dir), {}};
        }) << "The file it links to does not exist."
                                        << QStringList();
        // Besides "missing", the only row that must load: the book is reached through a link, must
        // still be a link afterwards and must keep Terrace.
        QTest::newRow("symlink to a book") << MakeFault([=](const QString& dir) {
            QDir().mkpath(dir + QStringLiteral("/real"));
            makeBook(book(dir + QStringLiteral("/real")));
            QFile::link(book(dir + QStringLiteral("/real")), book(dir));
            return Layout{here(dir), {}};
        }) << QString() << QStringList{"Terrace"};
    }

    // Every fault is refused before anything is written, with the reason under the usual first
    // line; a refused file and its folder are left exactly as they were.
    void fileFaults()
    {
        QFETCH(MakeFault, make);
        QFETCH(QString, reason);
        QFETCH(QStringList, kept);
        TestSession t;
        // Declared after t, so it runs before t is destroyed and can put write access back before
        // the folder is removed.
        const WriteAccessBack restore{t.dir()};
        Layout layout = make(t.dir());
        // Catches failures inside make's helpers, which returned only from the helper itself.
        QVERIFY(!QTest::currentTestFailed());
        t.session().settings().setDbPath(layout.dbPath);
        const QString file = layout.dbPath + Database::fileName();
        const QString folder = QFileInfo(file).absolutePath();
        const bool wasLink = QFileInfo(file).isSymLink();
        const QByteArray before = fileHash(file);
        // QDir::System also lists broken links, so a leftover or replaced link beside the book is
        // seen.
        const QStringList besideBefore = QDir(folder).entryList(QDir::Files | QDir::System);

        frmMain window(t.session());
        const frmMain::LoadResult result = window.Load();

        if (reason.isEmpty()) {
            QCOMPARE(result, frmMain::LoadResult::Loaded);
            QVERIFY(t.prompter->shown.isEmpty());
            // Unloading closes the book before venues reopens it.
            window.Unload();
            QCOMPARE(QFileInfo(file).isSymLink(), wasLink);
            QCOMPARE(venues(file), kept);
            return;
        }
        QCOMPARE(result, frmMain::LoadResult::DatabaseUnavailable);
        // Exactly one message: "Unable to open database ", the file path, a newline and the
        // reason.
        QCOMPARE(t.prompter->texts(),
                 QStringList{QStringLiteral("Unable to open database ") + file + "\n" + reason});
        QCOMPARE(t.prompter->shown[0].icon, Prompter::Icon::Error);
        QVERIFY(!t.db().isOpen());
        QCOMPARE(fileHash(file), before);
        QCOMPARE(QFileInfo(file).isSymLink(), wasLink);
        // Nothing new beside the book, such as a journal, lock or temporary file, may be left in
        // the folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::System), besideBefore);
        // Either the folder exists or it held nothing, as in the missing DBPath case.
        QVERIFY(QFileInfo::exists(folder) || besideBefore.isEmpty());
    }

    // The program holding the book is another process: a second start (through another path
    // to the same file) hands itself over without a word. When the holder is killed, the
    // next start opens the book, with every change the holder had stored.
    void secondStartIsHandedOverAndACrashDoesNotBlock()
    {
        TestSession t;
        const QString book = t.dir() + QStringLiteral("/db.mdb");
        QProcess holder;
        // BOOKHOLDER is a helper program given the book and a venue name; it prints "ready" once
        // it holds the book.
        holder.start(QStringLiteral(BOOKHOLDER), {book, QStringLiteral("Terrace")});
        QCOMPARE(lineFrom(holder), QByteArray("ready"));

        // The alias is a link to the test folder, so the second start reaches the same file
        // through another path.
        QVERIFY(QFile::link(t.dir(), t.dir() + QStringLiteral("/alias")));
        t.session().settings().setDbPath(t.dir() + QStringLiteral("/alias/"));
        {
            // Scoped so the second window is destroyed before the checks that follow.
            frmMain second(t.session());
            QCOMPARE(second.Load(), frmMain::LoadResult::AlreadyOpen);
        }
        QVERIFY(t.prompter->shown.isEmpty());
        QVERIFY(!t.db().isOpen());
        // The holder reports "called" once the second start has contacted it.
        QCOMPARE(lineFrom(holder), QByteArray("called"));

        // Killing the holder leaves its lock file behind (checked below), and the next Load must
        // not be blocked by it.
        holder.kill();
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(holder.exitStatus(), QProcess::CrashExit);
        QVERIFY(QFile::exists(book + QStringLiteral(".lock")));

        frmMain next(t.session());
        QCOMPARE(next.Load(), frmMain::LoadResult::Loaded);
        QVERIFY(t.prompter->shown.isEmpty());
        next.Unload();
        // "Terrace after call" was stored by the holder after it was called, and it must survive
        // the crash.
        QCOMPARE(venues(book), (QStringList{"Terrace", "Terrace after call"}));
    }

    void secondStartThatCannotReachTheHolderIsTold()
    {
        TestSession t;
        const QString book = t.dir() + QStringLiteral("/db.mdb");
        // A plain Database in this process holds the book without a window to answer calls, so the
        // second Load must tell the user instead of handing over.
        Database first;
        QCOMPARE(first.open(book), Database::OpenStatus::Created);
        const QByteArray before = fileHash(book);
        {
            frmMain second(t.session());
            QCOMPARE(second.Load(), frmMain::LoadResult::AlreadyOpen);
        }
        QCOMPARE(t.prompter->texts(), QStringList{"Orlenza is already open with this book."});
        QCOMPARE(fileHash(book), before);
        QVERIFY(!t.db().isOpen());
        // The first holder can still write after the refused second start.
        Fixture::addVenue(first, QStringLiteral("Still mine"));
        first.close();
        QCOMPARE(venues(book), QStringList{"Still mine"});
    }

    void runningWindowComesToTheFront()
    {
        TestSession t;
        frmMain window(t.session());
        QCOMPARE(window.Load(), frmMain::LoadResult::Loaded);
        window.showMinimized();
        QVERIFY(window.isMinimized());
        // -1 means no answer yet. The call runs on its own thread because it waits for the window,
        // whose events only QTRY's loop on this thread processes.
        std::atomic<int> answered{-1};
        std::thread second(
            [&answered, book = t.db().bookPath()] { answered = BookChannel::callHolder(book); });
        QTRY_VERIFY_WITH_TIMEOUT(answered != -1, 10000);
        second.join();
        QCOMPARE(answered.load(), 1);
        QVERIFY(!window.isMinimized());
        QVERIFY(window.isVisible());
    }

    // Another program (not Orlenza) still has the book open when Orlenza exits: the book is
    // not replaced under it, and what it writes afterwards stays in the book.
    void exitLeavesABookThatAnotherProgramHolds()
    {
        TestSession t;
        const QString book = t.dir() + QStringLiteral("/db.mdb");
        frmMain window(t.session());
        QCOMPARE(window.Load(), frmMain::LoadResult::Loaded);
        Fixture::addVenue(t.db(), QStringLiteral("Terrace"));
        // Taken while the book is open; the same inode after closing means the file was not
        // replaced.
        const ino_t before = inode(book);
        {
            OtherProgram other(book);
            // A read so the other connection is really using the file when the window closes.
            QVERIFY(other.run("SELECT count(*) FROM Venue"));
            window.close();
            QVERIFY(!t.db().isOpen());
            QCOMPARE(inode(book), before);
            QVERIFY(other.run("INSERT INTO Venue (Name) VALUES ('Garden')"));
        }
        // No temporary copy is left in the folder.
        QVERIFY(!QFile::exists(t.dir() + QStringLiteral("/db.tmp")));
        QCOMPARE(venues(book), (QStringList{"Terrace", "Garden"}));
    }
};

QTEST_MAIN(TestBookFile)
#include "tst_bookfile.moc"
