#include "output/core/OutputFile.h"

#include "base/core/BookFile.h"
#include "base/core/Database.h"

#include <QFileInfo>
#include <QSaveFile>
#include <sys/stat.h>

namespace OutputFile
{

namespace
{

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {
    };
    struct stat sb {
    };
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

QString resolve(const QString& path)
{
    return BookFile::locate(path).path;
}

bool belongsToBook(const Database& db, const QString& path)
{
    const QString book = db.bookPath();
    if (book.isEmpty())
        return false;
    const QString target = resolve(path);
    const QStringList own = {book,
                             book + QStringLiteral("-wal"),
                             book + QStringLiteral("-shm"),
                             book + QStringLiteral("-journal"),
                             BookFile::lockPath(book),
                             BookFile::temporaryPath(book)};
    for (const QString& file : own) {
        if (target == file || sameFile(target, file))
            return true;
    }
    return false;
}

bool checkTarget(const Database& db, const QString& path, QString* why)
{
    QString reason;
    const QFileInfo target(resolve(path));
    if (belongsToBook(db, path))
        reason = QStringLiteral("It is the open database or one of its files.");
    else if (target.isDir())
        reason = QStringLiteral("It is a folder.");
    else if (!QFileInfo(target.absolutePath()).isDir())
        reason = QStringLiteral("Its folder does not exist.");
    else if (target.exists() && BookFile::isReadOnly(target.filePath()))
        reason = QStringLiteral("The file is read-only.");
    if (why)
        *why = reason;
    return reason.isEmpty();
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* why)
{
    QSaveFile file(resolve(path));
    // Never straight into the target: a failure must leave the old file whole. What is not
    // committed is thrown away with the object.
    file.setDirectWriteFallback(false);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (why)
        *why = file.errorString();
    return false;
}

QString failureText(const QString& path, const QString& why, const QString& end)
{
    QString text = QStringLiteral("Unable to write to file ") + path + end;
    if (!why.isEmpty())
        text += QLatin1Char('\n') + why;
    return text;
}

} // namespace OutputFile
