#pragma once

#include <QString>

class Database;
class Progress;

namespace ServerCopy
{

// Copies every row of the open local book, ids kept, into an empty database on a PostgreSQL
// server (a libpq connection string without a password). The server database is given the
// book's schema first; the rows then replace its first rows in one transaction, so the server
// holds the whole book or none of its rows. A server database that held tables before is
// refused, and one whose copy failed is given back without the schema: both are left as they
// were. False, with the reason, when nothing was copied. `progress`, when given, hears of each
// batch of rows written; when it asks to stop, nothing is copied and the reason is left empty.
bool copyBook(const Database& local, const QString& connection, QString* why,
              Progress* progress = nullptr);

} // namespace ServerCopy
