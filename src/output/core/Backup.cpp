#include "output/core/Backup.h"

#include "base/core/BookFile.h"
#include "base/core/ConnectionString.h"
#include "base/core/Database.h"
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

// Runs the process to its end with the events flowing, user input held back, so the window
// paints but no second command starts meanwhile.
void runToEnd(QProcess& process)
{
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start();
    if (process.waitForStarted(-1) && process.state() == QProcess::Running)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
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

bool isSound(const QString& path)
{
    const CheckConnection copy(path);
    if (!copy.isOpen())
        return false;
    QSqlQuery q(copy.db());
    return q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() &&
           q.value(0).toString() == QLatin1String("ok");
}

bool backUp(const Database& db, const QString& target, QString* why)
{
    if (!db.isOpen())
        return fail(why, QStringLiteral("The database is not open."));
    if (db.isServer())
        return dumpServer(db, target, pgDumpProgram(), why);
    Staged staged;
    if (!stage(db, target, staged, why))
        return false;
    QTemporaryFile& copy = *staged.copy;
    const QString& destination = staged.destination;

    // The book's own connection writes a snapshot of itself: nothing is closed or unlocked,
    // and writes made meanwhile are in the next backup, not half in this one.
    try {
        db.execute(QStringLiteral("VACUUM INTO ?"), {copy.fileName()});
    } catch (const DbError& e) {
        return fail(why, e.description());
    }
    if (!isSound(copy.fileName()))
        return fail(why, QStringLiteral("The copy failed its check."));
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

bool dumpServer(const Database& db, const QString& target, const QString& program, QString* why)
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
    runToEnd(dump);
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
