#pragma once

#include <QString>

class Database;
class Progress;

namespace Backup
{

// Copies the open book to the target as one consistent snapshot while the program keeps it
// open: the connection and the book's lock stay as they are. The copy is written under a
// temporary name beside the target, checked, and only then takes the target's name. False,
// with the reason, when the target is the book itself or one of its files, or when the copy
// could not be made; the target is then as it was. A book on a server is dumped by pg_dump.
// `progress`, when given, hears how far the copy has come; when it asks to stop, the target
// is as it was and the reason is left empty.
bool backUp(const Database& db, const QString& target, QString* why, Progress* progress = nullptr);

// The pg_dump program: on the search path, else the newest in /usr/lib/postgresql; empty when
// it is not installed.
QString pgDumpProgram();

// The server book dumped by the program given (pg_dump's custom format, which pg_restore
// reads), written under a temporary name beside the target as backUp writes. The password
// comes from libpq's own means, never from the command line. The window keeps painting while
// the dump runs. An empty program means pg_dump is not installed.
bool dumpServer(const Database& db, const QString& target, const QString& program, QString* why,
                Progress* progress = nullptr);

// Whether a database file passes SQLite's own check; reads it without changing it. A stop
// asked for by `progress` counts as not sound.
bool isSound(const QString& path, Progress* progress = nullptr);

} // namespace Backup
