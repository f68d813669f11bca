#pragma once

#include <sqlite3.h>

class QSqlDriver;

// The SQLite connection under a Qt one, for what Qt SQL does not offer (online backup,
// progress of long statements); null for any other driver or a closed connection.
sqlite3* sqliteHandle(const QSqlDriver* driver);
