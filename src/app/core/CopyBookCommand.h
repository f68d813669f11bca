#pragma once

#include <QString>

// The command line's --copy-book-to: the local book in the folder copied to an empty server
// database. The exit code (0 when copied), with what happened in one message either way.
int copyBookToServer(const QString& bookFolder, const QString& connection, QString* message);
