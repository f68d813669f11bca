/*
 * Serves the output writers. resolve turns a chosen name into the file really written, and
 * belongsToBook and checkTarget refuse a target before any write. Writer writes through QSaveFile
 * and puts the file in place only after flush and fsync succeed. Pieces and gathered carry
 * composed text to a sink, in pieces or all at once. Failures keep the system's own error text
 * when errno holds one.
 */
#include "output/core/OutputFile.h"

#include "base/core/BookFile.h"
#include "base/core/Database.h"
#include "base/core/Progress.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace OutputFile
{

namespace
{

// Same device and inode means the same file, even under another name or through a hard link; when
// either name does not exist, the answer is false.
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

// The system's own words for the failure just met, which Qt's do not always keep.
QString systemReason(int code, const QString& fallback)
{
    // Callers set errno to 0 just before the failing call, so zero means no code was left and Qt's
    // text is used.
    return code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : fallback;
}

// The kernel's own limit on links followed in one name.
constexpr int MaxLinks = 40;

} // namespace

QString resolve(const QString& path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    // At most MaxLinks links are followed; a longer chain, or a link that cannot be read, leaves
    // the last name reached. A relative link is taken from the link's own folder: /a/out.csv
    // pointing to ../b/x.csv gives /b/x.csv.
    for (int hop = 0; hop < MaxLinks; ++hop) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            break;
        // The link's own text, which may be relative and may name nothing yet.
        const QByteArray name = QFile::encodeName(current);
        QByteArray target(4096, Qt::Uninitialized);
        const ssize_t size = ::readlink(name.constData(), target.data(), size_t(target.size()));
        if (size <= 0)
            break;
        target.truncate(size);
        const QString next = QFile::decodeName(target);
        current = QDir::cleanPath(
            QDir::isAbsolutePath(next) ? next : info.absolutePath() + QLatin1Char('/') + next);
    }
    return BookFile::locate(current).path;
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
        // The name compare also catches files that do not exist yet, which sameFile cannot.
        if (target == file || sameFile(target, file))
            return true;
    }
    return false;
}

bool checkTarget(const Database& db, const QString& path, QString* why)
{
    QString reason;
    const QFileInfo target(resolve(path));
    // The first matching check gives the reason; an accepted target leaves why empty.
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

QByteArray gathered(const ComposeInPieces& compose)
{
    QByteArray bytes;
    NoProgress quiet;
    // The compose result is not used: the bytes are whatever reached the sink.
    compose([&bytes](const QByteArray& piece) { bytes += piece; }, quiet);
    return bytes;
}

bool Pieces::rowDone()
{
    if (m_text.size() >= PieceBytes) {
        m_out(m_text.toUtf8());
        m_text.clear();
    }
    // advance is called only at each RowsPerStep row: rows 1 to 255 return true at once, and row
    // 256 calls advance(256).
    return ++m_rows % RowsPerStep != 0 || m_progress.advance(m_rows);
}

bool Pieces::finish()
{
    // Sent even when empty, and advance is always called, so the final count is told.
    m_out(m_text.toUtf8());
    m_text.clear();
    return m_progress.advance(m_rows);
}

Writer::Writer(const QString& path) : m_file(resolve(path))
{
    // Never straight into the target: a failure must leave the old file whole. What is not
    // committed is thrown away with the object.
    m_file.setDirectWriteFallback(false);
}

bool Writer::open()
{
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly))
        fail(systemReason(errno, m_file.errorString()));
    return !failed();
}

void Writer::write(const QByteArray& bytes)
{
    if (failed())
        return;
    errno = 0;
    if (m_file.write(bytes) != bytes.size())
        fail(systemReason(errno, m_file.errorString()));
}

bool Writer::commit()
{
    if (failed() || !m_file.isOpen())
        return false;
    // QSaveFile renames even when the last flush failed, so the flush and the sync are ours
    // and checked here, before the target is touched.
    errno = 0;
    if (!m_file.flush()) {
        fail(systemReason(errno, m_file.errorString()));
        return false;
    }
    if (::fsync(m_file.handle()) != 0) {
        fail(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (!m_file.commit())
        fail(m_file.errorString());
    return !failed();
}

void Writer::fail(const QString& why)
{
    // An empty reason is replaced, since an empty m_why is what failed() reads as success.
    // cancelWriting makes a later commit discard the temporary file.
    m_why = why.isEmpty() ? QStringLiteral("The file could not be written.") : why;
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* why)
{
    Writer file(path);
    if (file.open()) {
        file.write(bytes);
        if (file.commit())
            return true;
    }
    // Whichever step failed, open, write or commit, its kept reason is what the caller gets.
    if (why)
        *why = file.errorString();
    return false;
}

QString failureText(const QString& path, const QString& why, const QString& end)
{
    // With path out.csv, end "." and reason "No space left on device", this reads "Unable to write
    // to file out.csv." with the reason on a second line.
    QString text = QStringLiteral("Unable to write to file ") + path + end;
    if (!why.isEmpty())
        text += QLatin1Char('\n') + why;
    return text;
}

} // namespace OutputFile
