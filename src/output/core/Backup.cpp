#include "output/core/Backup.h"

#include "base/core/BookFile.h"
#include "base/core/Database.h"
#include "output/core/OutputFile.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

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
    QString refused;
    if (!OutputFile::checkTarget(db, target, &refused))
        return fail(why, refused);
    const QString destination = OutputFile::resolve(target);
    const QFileInfo info(destination);

    QTemporaryFile copy(info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() +
                                                    QStringLiteral(".XXXXXX")));
    if (!copy.open())
        return fail(why, copy.errorString());
    copy.close();

    // The book's own connection writes a snapshot of itself: nothing is closed or unlocked,
    // and writes made meanwhile are in the next backup, not half in this one.
    try {
        db.execute(QStringLiteral("VACUUM INTO ?"), {copy.fileName()});
    } catch (const DbError& e) {
        return fail(why, e.description());
    }
    if (!isSound(copy.fileName()))
        return fail(why, QStringLiteral("The copy failed its check."));
    // A file replaced keeps its access; a new one gets the book's.
    const QString accessFrom = info.exists() ? destination : db.bookPath();
    if (!BookFile::copyAccess(accessFrom, copy.fileName()) || !BookFile::sync(copy.fileName()))
        return fail(why, QStringLiteral("The copy could not be completed."));
    if (std::rename(QFile::encodeName(copy.fileName()).constData(),
                    QFile::encodeName(destination).constData()) != 0)
        return fail(why, QString::fromLocal8Bit(std::strerror(errno)));
    copy.setAutoRemove(false);
    BookFile::sync(info.absolutePath());
    return true;
}

} // namespace Backup
