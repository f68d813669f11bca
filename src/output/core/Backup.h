#pragma once

#include <QString>

class Database;

namespace Backup
{

// Copies the open book to the target as one consistent snapshot while the program keeps it
// open: the connection and the book's lock stay as they are. The copy is written under a
// temporary name beside the target, checked, and only then takes the target's name. False,
// with the reason, when the target is the book itself or one of its files, or when the copy
// could not be made; the target is then as it was.
bool backUp(const Database& db, const QString& target, QString* why);

// Whether a database file passes SQLite's own check; reads it without changing it.
bool isSound(const QString& path);

} // namespace Backup
