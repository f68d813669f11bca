#include "output/core/Backup.h"

#include "base/core/BookFile.h"
#include "base/core/ConnectionString.h"
#include "base/core/Database.h"
#include "base/core/Progress.h"
#include "base/core/SqliteHandle.h"
#include "output/core/OutputFile.h"

#include <QAtomicInt>
#include <QCollator>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace Backup
{

namespace
{

// A read-only connection of its own, gone with the object.
class CheckConnection
{
public:
    explicit CheckConnection(const QString& path)
    {
        static QAtomicInt counter;
        m_name = QStringLiteral("orlenza-backup-check-%1").arg(counter.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_open = db.open();
    }
    ~CheckConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    CheckConnection(const CheckConnection&) = delete;
    CheckConnection& operator=(const CheckConnection&) = delete;

    bool isOpen() const { return m_open; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
};

bool fail(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return false;
}

// Gives the whole copy the target's name; a file replaced keeps its access.
bool putInPlace(QTemporaryFile& copy, const QString& destination, const QString& accessFrom,
                QString* why)
{
    if ((!accessFrom.isEmpty() && !BookFile::copyAccess(accessFrom, copy.fileName())) ||
        !BookFile::sync(copy.fileName()))
        return fail(why, QStringLiteral("The copy could not be completed."));
    if (std::rename(QFile::encodeName(copy.fileName()).constData(),
                    QFile::encodeName(destination).constData()) != 0)
        return fail(why, QString::fromLocal8Bit(std::strerror(errno)));
    copy.setAutoRemove(false);
    BookFile::sync(QFileInfo(destination).absolutePath());
    return true;
}

// Remembers whether the work was asked to stop, so that a stop is not told as a failure.
class Watched final : public Progress
{
public:
    explicit Watched(Progress* shown) : m_shown(shown ? *shown : m_quiet) {}
    void start(const QString& label, qint64 total) override { m_shown.start(label, total); }
    bool advance(qint64 done) override
    {
        m_stopped = m_stopped || !m_shown.advance(done);
        return !m_stopped;
    }
    bool stopped() const { return m_stopped; }

private:
    NoProgress m_quiet;
    Progress& m_shown;
    bool m_stopped = false;
};

constexpr int PagesPerStep = 256;
constexpr int InstructionsPerStep = 100000;
constexpr int PollMs = 25;

// Runs the process to its end with the events flowing, user input held back, so the window
// paints but no second command starts meanwhile. A stop asked for ends the process.
void runToEnd(QProcess& process, const QString& output, Watched& progress)
{
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!progress.advance(QFileInfo(output).size()))
            process.kill();
    });
    progress.start(QStringLiteral("Backing up the database..."), 0);
    process.start();
    if (process.waitForStarted(-1) && process.state() == QProcess::Running) {
        poll.start(PollMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

int askedToStop(void* progress)
{
    return static_cast<Progress*>(progress)->advance(0) ? 0 : 1;
}

// The book's pages copied by SQLite's online backup on the book's own connection: a
// consistent snapshot, a step at a time, so that the window paints between steps. Writes the
// book sees meanwhile are copied too.
bool copyPages(const Database& db, const QString& path, Watched& progress, QString* why)
{
    sqlite3* source = sqliteHandle(db.driver());
    if (!source)
        return fail(why, QStringLiteral("The database is not open."));
    sqlite3* opened = nullptr;
    const int openCode = sqlite3_open_v2(QFile::encodeName(path).constData(), &opened,
                                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> copy(opened, &sqlite3_close);
    if (openCode != SQLITE_OK)
        return fail(why, QString::fromUtf8(sqlite3_errstr(openCode)));
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source, "main");
    if (!backup)
        return fail(why, QString::fromUtf8(sqlite3_errmsg(copy.get())));
    int code = SQLITE_OK;
    bool started = false;
    do {
        code = sqlite3_backup_step(backup, PagesPerStep);
        const int pages = sqlite3_backup_pagecount(backup);
        if (!started) {
            progress.start(QStringLiteral("Backing up the database..."), pages);
            started = true;
        }
        if (!progress.advance(pages - sqlite3_backup_remaining(backup)))
            break;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            sqlite3_sleep(PollMs);
    } while (code == SQLITE_OK || code == SQLITE_BUSY || code == SQLITE_LOCKED);
    const int finished = sqlite3_backup_finish(backup);
    if (progress.stopped())
        return fail(why, QString());
    if (code != SQLITE_DONE || finished != SQLITE_OK)
        return fail(why,
                    QString::fromUtf8(sqlite3_errstr(finished != SQLITE_OK ? finished : code)));
    // The pages carry the book's log mode; a backup is one file, with no log beside it.
    const int single =
        sqlite3_exec(copy.get(), "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    if (single != SQLITE_OK)
        return fail(why, QString::fromUtf8(sqlite3_errmsg(copy.get())));
    return true;
}

// A copy being written: an empty file under a hidden name beside the target, renamed to it
// once complete.
struct Staged {
    QString destination;
    bool existed = false;
    std::unique_ptr<QTemporaryFile> copy;
};

bool stage(const Database& db, const QString& target, Staged& staged, QString* why)
{
    QString refused;
    if (!OutputFile::checkTarget(db, target, &refused))
        return fail(why, refused);
    staged.destination = OutputFile::resolve(target);
    const QFileInfo info(staged.destination);
    staged.existed = info.exists();
    staged.copy = std::make_unique<QTemporaryFile>(info.absoluteDir().filePath(
        QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")));
    if (!staged.copy->open())
        return fail(why, staged.copy->errorString());
    staged.copy->close();
    return true;
}

} // namespace

bool isSound(const QString& path, Progress* progress)
{
    const CheckConnection copy(path);
    if (!copy.isOpen())
        return false;
    // The check reads every page: a large book takes a while, and only this connection is
    // inside SQLite while the window paints.
    sqlite3* handle = sqliteHandle(copy.db().driver());
    if (handle && progress) {
        progress->start(QStringLiteral("Checking the copy..."), 0);
        sqlite3_progress_handler(handle, InstructionsPerStep, &askedToStop, progress);
    }
    QSqlQuery q(copy.db());
    const bool sound = q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() &&
                       q.value(0).toString() == QLatin1String("ok");
    q.finish();
    if (handle)
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    return sound;
}

bool backUp(const Database& db, const QString& target, QString* why, Progress* shown)
{
    if (!db.isOpen())
        return fail(why, QStringLiteral("The database is not open."));
    if (db.isServer())
        return dumpServer(db, target, pgDumpProgram(), why, shown);
    Staged staged;
    if (!stage(db, target, staged, why))
        return false;
    QTemporaryFile& copy = *staged.copy;
    const QString& destination = staged.destination;

    Watched progress(shown);
    if (!copyPages(db, copy.fileName(), progress, why))
        return false;
    if (!isSound(copy.fileName(), &progress))
        return fail(why,
                    progress.stopped() ? QString() : QStringLiteral("The copy failed its check."));
    // A new file gets the book's access.
    return putInPlace(copy, destination, staged.existed ? destination : db.bookPath(), why);
}

QString pgDumpProgram()
{
    QString onPath = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (!onPath.isEmpty())
        return onPath;
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    // The newest reads every older server.
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        QString program = QStringLiteral("/usr/lib/postgresql/%1/bin/pg_dump").arg(*it);
        if (QFileInfo(program).isExecutable())
            return program;
    }
    return {};
}

bool dumpServer(const Database& db, const QString& target, const QString& program, QString* why,
                Progress* shown)
{
    if (!db.isOpen() || !db.isServer())
        return fail(why, QStringLiteral("The book on the server is not open."));
    if (program.isEmpty())
        return fail(why, QStringLiteral("pg_dump is not installed; install PostgreSQL's client "
                                        "programs (the postgresql-client package) to back up a "
                                        "book that lives on a server."));
    Staged staged;
    if (!stage(db, target, staged, why))
        return false;
    const QTemporaryFile& copy = *staged.copy;
    const QString& destination = staged.destination;

    QProcess dump;
    dump.setProgram(program);
    // Never asks: a password comes from .pgpass or the like, or the dump fails plainly. The
    // database is named by the same pairs the book's connection was made with.
    dump.setArguments(
        {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
         QStringLiteral("--file=") + copy.fileName(),
         QStringLiteral("--dbname=") + ConnectionString::parse(db.filePath()).normalized()});
    Watched progress(shown);
    runToEnd(dump, copy.fileName(), progress);
    if (progress.stopped())
        return fail(why, QString());
    if (dump.error() == QProcess::FailedToStart)
        return fail(why, QStringLiteral("pg_dump could not be started: ") + dump.errorString());
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
        return fail(why, QStringLiteral("pg_dump failed: ") +
                             (said.isEmpty() ? dump.errorString() : said));
    }
    return putInPlace(*staged.copy, destination, staged.existed ? destination : QString(), why);
}

} // namespace Backup
