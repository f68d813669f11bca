/*
 * Filesystem helpers for the book's SQLite file. They resolve where a path points, check write
 * access, and classify contents from the 100-byte header and the file size. They also name the
 * temporary and lock files, copy ownership and mode onto a replacement, and flush a file to disk.
 * The functions share no state.
 */
#include "base/core/BookFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BookFile
{

namespace
{

const QByteArray kMagic("SQLite format 3\0", 16);
constexpr int kHeaderSize = 100;

// Reads size bytes from offset as an unsigned big-endian number; for example, bytes 0x10 0x00 give
// 4096.
quint32 bigEndian(const QByteArray& bytes, int offset, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | static_cast<quint8>(bytes.at(offset + i));
    return value;
}

bool hasLiveLog(const QString& path)
{
    return QFileInfo(path + QStringLiteral("-wal")).size() > 0;
}

} // namespace

Location locate(const QString& path)
{
    const QFileInfo info(path);
    Location where;
    // An existing file resolves through links to its canonical path. A link whose target is gone
    // keeps the link's own path. A new file gets its folder resolved, or the plain absolute folder
    // when that folder does not exist.
    if (info.exists()) {
        where.path = info.canonicalFilePath();
        where.exists = true;
        where.folderExists = true;
    } else if (info.isSymLink()) {
        where.path = info.absoluteFilePath();
        where.brokenLink = true;
        where.folderExists = QFileInfo(info.absolutePath()).isDir();
    } else {
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        where.folderExists = !folder.isEmpty() && QFileInfo(folder).isDir();
        where.path = (where.folderExists ? folder : info.absolutePath()) + QLatin1Char('/') +
                     info.fileName();
    }
    return where;
}

bool isReadOnly(const QString& path)
{
    const QFileInfo info(path);
    const QFile::Permissions anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !(info.permissions() & anyWrite) || !info.isWritable();
}

Content inspect(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Content::Damaged;
    const qint64 size = file.size();
    if (size == 0)
        return Content::Empty;
    const QByteArray header = file.read(kHeaderSize);
    // A short file that is a prefix of the magic, such as one cut off after 10 bytes, reads as
    // damaged; any other mismatch means a foreign file.
    if (!header.startsWith(kMagic))
        return kMagic.startsWith(header) ? Content::Damaged : Content::Foreign;
    if (header.size() < kHeaderSize)
        return Content::Damaged;

    quint32 pageSize = bigEndian(header, 16, 2);
    // A stored 1 stands for 65536, which does not fit in two bytes.
    if (pageSize == 1)
        pageSize = 65536;
    // The page size must be a power of two in range: 4096 passes, while 3000 fails because 3000 &
    // 2999 is not 0.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return Content::Damaged;
    // With a live log, the main file's size and page count need not match yet, so the checks below
    // are skipped. Without one, pages of 4096 bytes allow a 12288-byte file but not a 12000-byte
    // one.
    if (hasLiveLog(path))
        return Content::Database;
    if (size % pageSize != 0)
        return Content::Damaged;
    // The page count in the header counts only when the file's last writer stamped it.
    const quint32 pages = bigEndian(header, 28, 4);
    const bool countIsCurrent = bigEndian(header, 24, 4) == bigEndian(header, 92, 4);
    if (countIsCurrent && pages > 0 && qint64(pages) * pageSize > size)
        return Content::Damaged;
    return Content::Database;
}

bool isSelfContained(const QString& path)
{
    QFile file(path);
    constexpr int versionsAt = 18;
    const QByteArray walVersions("\2\2", 2);
    // True only when the header's bytes 18 and 19 are both 2 and no "-wal" file exists. An
    // unopenable or short file gives false.
    return file.open(QIODevice::ReadOnly) &&
           file.read(kHeaderSize).mid(versionsAt, 2) == walVersions &&
           !QFileInfo::exists(path + QStringLiteral("-wal"));
}

QString temporaryPath(const QString& book)
{
    const QFileInfo info(book);
    // "/data/book.db" gives "/data/book.tmp", and "book.v2.db" gives "book.v2.tmp": only the last
    // suffix is replaced.
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".tmp"));
}

QString lockPath(const QString& book)
{
    return book + QStringLiteral(".lock");
}

bool copyAccess(const QString& from, const QString& to)
{
    struct stat st {
    };
    const QByteArray target = QFile::encodeName(to);
    if (::stat(QFile::encodeName(from).constData(), &st) != 0)
        return false;
    // Only an administrator may give a file away; anyone may keep a group they belong to.
    if (::chown(target.constData(), st.st_uid, st.st_gid) != 0 &&
        ::chown(target.constData(), static_cast<uid_t>(-1), st.st_gid) != 0) {
        // The replacement keeps our own group; its mode still follows the book.
    }
    // The result reports only the chmod, so both chown attempts may fail without making it false.
    return ::chmod(target.constData(), st.st_mode & 07777) == 0;
}

bool sync(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace BookFile
