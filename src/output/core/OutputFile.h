#pragma once

#include <QByteArray>
#include <QString>

class Database;

// Files the program writes for the user: exports, the mailing list, backups. Each is written
// under a temporary name in the target's folder and renamed when complete, so a full disk or a
// failed write never leaves half a file under the chosen name, and an old file stays as it was
// until the new one is whole.
namespace OutputFile
{

// Where a chosen name writes: a link is followed, so the file it names is replaced and the link
// stays a link.
QString resolve(const QString& path);

// Whether the file is the open book or one of the files beside it that belong to it (its log,
// its lock, the compaction's copy): writing there would destroy the book.
bool belongsToBook(const Database& db, const QString& path);

// Checks a target before anything is written; gives the reason when it is refused.
bool checkTarget(const Database& db, const QString& path, QString* why);

// Writes the bytes as the whole file; false with the reason when anything failed, in which
// case the file under that name is as it was.
bool writeWhole(const QString& path, const QByteArray& bytes, QString* why);

// "Unable to write to file NAME" and the end given, then the reason on a line of its own.
QString failureText(const QString& path, const QString& why, const QString& end = {});

} // namespace OutputFile
