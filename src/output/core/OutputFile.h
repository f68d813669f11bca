#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <functional>

class Database;
class Progress;

// Files the program writes for the user: exports, the mailing list, backups. Each is written
// under a temporary name in the target's folder and renamed when complete, so a full disk or a
// failed write never leaves half a file under the chosen name, and an old file stays as it was
// until the new one is whole.
namespace OutputFile
{

// Composed text goes out in pieces of about this size, never the whole file at once, and long
// work tells its progress every so many rows.
constexpr int PieceBytes = 64 * 1024;
constexpr int RowsPerStep = 256;

// Where composed bytes go, a piece at a time.
using Sink = std::function<void(const QByteArray&)>;

// Text composed a row at a time and sent on in pieces, with the progress told every so many
// rows.
class Pieces
{
public:
    Pieces(const Sink& out, Progress& progress) : m_out(out), m_progress(progress) {}
    QString& text() { return m_text; }
    qint64 rows() const { return m_rows; }
    // After each row: a full piece goes out; false when the progress asked to stop.
    bool rowDone();
    // The rest goes out; false when the progress asked to stop.
    bool finish();

private:
    const Sink& m_out;
    Progress& m_progress;
    QString m_text;
    qint64 m_rows = 0;
};

// The whole text a writer composes in pieces, gathered in memory without progress, for callers
// that want it at once (small books, tests).
using ComposeInPieces = std::function<bool(const Sink&, Progress&)>;
QByteArray gathered(const ComposeInPieces& compose);

// Where a chosen name writes: links are followed, dangling ones too, so the file a link names
// is replaced (or made) and the link stays a link.
QString resolve(const QString& path);

// Whether the file is the open book or one of the files beside it that belong to it (its log,
// its lock, the compaction's copy): writing there would destroy the book.
bool belongsToBook(const Database& db, const QString& path);

// Checks a target before anything is written; gives the reason when it is refused.
bool checkTarget(const Database& db, const QString& path, QString* why);

// A file being written under a hidden name beside its target. commit() puts it in place only
// once every byte has reached the disk; otherwise, or when the object goes without a commit,
// the temporary file is removed and the target is as it was.
class Writer
{
public:
    explicit Writer(const QString& path);
    bool open();
    // Bytes are buffered; the first failure is kept and later writes are skipped.
    void write(const QByteArray& bytes);
    bool failed() const { return !m_why.isEmpty(); }
    bool commit();
    QString errorString() const { return m_why; }

private:
    void fail(const QString& why);

    QSaveFile m_file;
    QString m_why;
};

// Writes the bytes as the whole file; false with the reason when anything failed, in which
// case the file under that name is as it was.
bool writeWhole(const QString& path, const QByteArray& bytes, QString* why);

// "Unable to write to file NAME" and the end given, then the reason on a line of its own.
QString failureText(const QString& path, const QString& why, const QString& end = {});

} // namespace OutputFile
