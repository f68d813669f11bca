#pragma once

#include <QString>

// What can be learned about a book file without opening it: where it really is, whether it
// may be written, and whether its first bytes look like a database. Nothing here writes.
namespace BookFile
{

struct Location {
    QString path;              // the file itself, links and folder links resolved
    bool exists = false;       // a file (or something else) is there
    bool brokenLink = false;   // a link whose target is gone
    bool folderExists = false; // the folder that holds (or would hold) the file
};

Location locate(const QString& path);

// No write bit for anyone marks a file or folder read-only, also for an administrator whom
// the system would let write all the same; so does a system that refuses us writing.
bool isReadOnly(const QString& path);

enum class Content { Database, Empty, Foreign, Damaged };
// Reads the header only. A live write-ahead log beside the file may hold pages the file
// itself lacks, so the size checks apply only without one.
Content inspect(const QString& path);

// A book in WAL mode whose log is gone was closed cleanly: the file holds everything and can
// be read as it stands, without making log files beside it.
bool isSelfContained(const QString& path);

// Beside the book: the compacted or new copy before it takes the book's name ("db.tmp"),
// and the lock that keeps one program per book.
QString temporaryPath(const QString& book);
QString lockPath(const QString& book);

// Gives a replacement the owner (where the system allows), group and mode of the file it
// replaces.
bool copyAccess(const QString& from, const QString& to);

// Flushes a file, or a folder's entries after a rename, to the disk.
bool sync(const QString& path);

} // namespace BookFile
