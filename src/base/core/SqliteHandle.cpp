/*
 * Unwraps the raw SQLite connection from a Qt driver, returning null unless it is open and holds
 * one.
 */
#include "base/core/SqliteHandle.h"

#include <QSqlDriver>
#include <QVariant>

sqlite3* sqliteHandle(const QSqlDriver* driver)
{
    if (!driver || !driver->isOpen())
        return nullptr;
    const QVariant handle = driver->handle();
    // Any other type name means another driver, whose handle the cast below would misread.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}
