#include "output/core/ServerCopy.h"

#include "base/core/Database.h"
#include "base/core/Progress.h"
#include "base/core/Schema.h"
#include "base/core/SqlDialect.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <algorithm>

namespace ServerCopy
{

namespace
{

// Bound values per statement: round trips stay few, memory small, and the count far under
// the server's limit.
constexpr int ValuesPerStatement = 10000;

struct Table {
    QString name;
    QStringList columns;
};

bool fail(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return false;
}

QString bracketed(const QStringList& names)
{
    QStringList out;
    for (const QString& name : names)
        out << QLatin1Char('[') + name + QLatin1Char(']');
    return out.join(QStringLiteral(", "));
}

QHash<QString, QStringList> serverColumns(const Database& server)
{
    QHash<QString, QStringList> columns;
    QSqlQuery q = server.query(QStringLiteral(
        "SELECT c.table_name, c.column_name FROM information_schema.columns c JOIN "
        "information_schema.tables t ON t.table_schema = c.table_schema AND t.table_name = "
        "c.table_name WHERE c.table_schema = current_schema() AND t.table_type = 'BASE TABLE' "
        "AND c.table_name <> 'bookversion' ORDER BY c.table_name, c.ordinal_position"));
    while (q.next())
        columns[q.value(0).toString()] << q.value(1).toString();
    return columns;
}

QHash<QString, QSet<QString>> serverParents(const Database& server)
{
    QHash<QString, QSet<QString>> parents;
    QSqlQuery q = server.query(QStringLiteral(
        "SELECT c.relname, p.relname FROM pg_constraint k JOIN pg_class c ON c.oid = k.conrelid "
        "JOIN pg_class p ON p.oid = k.confrelid WHERE k.contype = 'f' AND c.relnamespace = "
        "current_schema()::regnamespace"));
    while (q.next()) {
        if (q.value(0) != q.value(1))
            parents[q.value(0).toString()].insert(q.value(1).toString());
    }
    return parents;
}

// The book's tables as the server has them, each after the tables it refers to, so that
// rows go in with every reference already there.
QVector<Table> bookTables(const Database& server)
{
    const QHash<QString, QStringList> columns = serverColumns(server);
    const QHash<QString, QSet<QString>> parents = serverParents(server);
    QStringList names = columns.keys();
    names.sort();
    QVector<Table> ordered;
    QSet<QString> placed;
    while (ordered.size() < names.size()) {
        const qsizetype before = ordered.size();
        for (const QString& name : names) {
            const QSet<QString> needs = parents.value(name);
            if (!placed.contains(name) &&
                std::all_of(needs.begin(), needs.end(),
                            [&placed](const QString& p) { return placed.contains(p); })) {
                ordered << Table{name, columns.value(name)};
                placed.insert(name);
            }
        }
        if (ordered.size() == before)
            throw DbError(QStringLiteral("The book's tables refer to each other in a circle."), 0,
                          QStringLiteral("ServerCopy"));
    }
    return ordered;
}

// The guards judge new bookings; the copy is the book as it stands, so they and the change
// notices rest until it is in.
void setTriggers(const Database& server, const QVector<Table>& tables, bool enabled)
{
    for (const Table& table : tables)
        server.execute(
            QStringLiteral("ALTER TABLE [%1] %2 TRIGGER USER")
                .arg(table.name, enabled ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE")));
}

void removeFirstRows(const Database& server, const QVector<Table>& tables)
{
    for (auto it = tables.crbegin(); it != tables.crend(); ++it)
        server.execute(QStringLiteral("DELETE FROM [%1]").arg(it->name));
}

// The table's columns that the local book has too: what only the server keeps (the stay an
// assignment carries) it derives once the rows are in.
QStringList sharedColumns(const Database& local, const Table& table)
{
    QSet<QString> here;
    QSqlQuery q =
        local.query(QStringLiteral("SELECT lower(name) FROM pragma_table_info(?)"), {table.name});
    while (q.next())
        here.insert(q.value(0).toString());
    QStringList shared;
    for (const QString& column : table.columns) {
        if (here.contains(column.toLower()))
            shared << column;
    }
    return shared;
}

// Streams the local rows and writes them a batch at a time.
// Thrown when the user stopped the copy: the transaction rolls back like any failure.
struct Stopped {
};

struct Copied {
    Progress& progress;
    qint64 rows = 0;
};

void copyRows(const Database& local, const Database& server, const Table& table, Copied& copied)
{
    const QStringList shared = sharedColumns(local, table);
    const QString columns = bracketed(shared);
    const int width = static_cast<int>(shared.size());
    const int perStatement = std::max(1, ValuesPerStatement / width);
    const QString row = QLatin1Char('(') +
                        QStringList(width, QStringLiteral("?")).join(QStringLiteral(", ")) +
                        QLatin1Char(')');
    const QString insert = QStringLiteral("INSERT INTO [%1] (%2) VALUES ").arg(table.name, columns);

    QVariantList values;
    int rows = 0;
    auto write = [&] {
        if (rows > 0)
            server.execute(insert + QStringList(rows, row).join(QStringLiteral(", ")), values);
        values.clear();
        copied.rows += rows;
        rows = 0;
        if (!copied.progress.advance(copied.rows))
            throw Stopped{};
    };
    QSqlQuery source =
        local.query(QStringLiteral("SELECT %1 FROM [%2] ORDER BY rowid").arg(columns, table.name));
    while (source.next()) {
        for (int i = 0; i < width; ++i)
            values << source.value(i);
        if (++rows == perStatement)
            write();
    }
    if (source.lastError().isValid())
        throw DbError(source.lastError().text(), 0, table.name);
    write();
}

void checkCounts(const Database& local, const Database& server, const Table& table)
{
    const QString count = QStringLiteral("SELECT count(*) FROM [%1]").arg(table.name);
    if (local.scalar(count).toLongLong() != server.scalar(count).toLongLong())
        throw DbError(QStringLiteral("The server did not take every row of ") + table.name +
                          QLatin1Char('.'),
                      0, table.name);
}

// Two copies started together into one empty database both find the book built; the one that
// waits for the other's lock then finds its rows, and must neither copy nor take anything away.
bool holdsFirstRowsOnly(const Database& server, const QVector<Table>& tables)
{
    return std::all_of(tables.begin(), tables.end(), [&](const Table& table) {
        return server.scalar(QStringLiteral("SELECT count(*) FROM [%1]").arg(table.name)).toInt() ==
               newBookRowCount(table.name);
    });
}

void copyTables(const Database& local, const Database& server, const QVector<Table>& tables,
                Progress& progress)
{
    qint64 total = 0;
    for (const Table& table : tables)
        total +=
            local.scalar(QStringLiteral("SELECT count(*) FROM [%1]").arg(table.name)).toLongLong();
    progress.start(QStringLiteral("Copying the book to the server..."), total);
    Copied copied{progress};
    setTriggers(server, tables, false);
    removeFirstRows(server, tables);
    for (const Table& table : tables) {
        copyRows(local, server, table, copied);
        checkCounts(local, server, table);
    }
    for (const QString& statement : SqlDialect::serverSequenceResets(tablesWithIds()))
        server.execute(statement);
    // A clash the local book held is copied and kept; the constraint judges what comes after.
    server.execute(SqlDialect::serverHeldStays());
    setTriggers(server, tables, true);
}

QStringList firstColumn(const Database& server, const QString& sql)
{
    QStringList values;
    QSqlQuery q = server.query(sql);
    while (q.next())
        values << q.value(0).toString();
    return values;
}

// Gives a database whose copy failed back as it was: it held no table before, and what else
// the book's build added is told apart by the transactions that made it, none older than the
// one that made its first table.
void removeBuiltBook(const Database& server)
{
    const QString here = QStringLiteral(" = current_schema()::regnamespace");
    const QString built = QStringLiteral(" age(xmin) <= (SELECT max(age(xmin)) FROM pg_class "
                                         "WHERE relkind = 'r' AND relnamespace") +
                          here + QLatin1Char(')');
    QStringList drops = firstColumn(
        server, QStringLiteral("SELECT format('DROP EXTENSION IF EXISTS %I CASCADE', extname) "
                               "FROM pg_extension WHERE") +
                    built);
    drops << firstColumn(server, QStringLiteral("SELECT format('DROP TABLE IF EXISTS %I CASCADE', "
                                                "relname) FROM pg_class WHERE relkind = 'r' AND "
                                                "relnamespace") +
                                     here);
    drops << firstColumn(server,
                         QStringLiteral("SELECT format('DROP ROUTINE IF EXISTS %s CASCADE', "
                                        "oid::regprocedure) FROM pg_proc WHERE pronamespace") +
                             here + QStringLiteral(" AND") + built);
    drops << firstColumn(server,
                         QStringLiteral("SELECT format('DROP COLLATION IF EXISTS %I CASCADE', "
                                        "collname) FROM pg_collation WHERE collnamespace") +
                             here + QStringLiteral(" AND") + built);
    server.transaction([&] {
        for (const QString& drop : drops)
            server.execute(drop);
    });
}

// Opens the server database only when it held no tables before: then the book's schema and
// first rows are built in it. Empty when it was opened so; otherwise why it was refused.
QString openEmptyServer(Database& server, const QString& connection)
{
    switch (server.openServer(connection)) {
    case Database::OpenStatus::Created:
        return {};
    case Database::OpenStatus::Opened:
        server.close();
        return QStringLiteral("The server database already holds an Orlenza book. A book is "
                              "copied only into an empty database.");
    case Database::OpenStatus::Refused:
        break;
    }
    if (server.refusal() == Database::Refusal::NotABook)
        return QStringLiteral("The server database already holds tables. A book is copied only "
                              "into an empty database.");
    QString text = Database::refusalText(server.refusal());
    if (server.lastOpenError() != text)
        text += QLatin1Char('\n') + server.lastOpenError();
    return text;
}

} // namespace

bool copyBook(const Database& local, const QString& connection, QString* why, Progress* progress)
{
    NoProgress quiet;
    if (!local.isOpen())
        return fail(why, QStringLiteral("The book is not open."));
    if (local.isServer())
        return fail(why, QStringLiteral("The open book is already on a server."));
    Database server;
    if (const QString refused = openEmptyServer(server, connection); !refused.isEmpty())
        return fail(why, refused);
    bool claimed = false;
    try {
        // One snapshot of the local book, one transaction on the server.
        local.transaction([&] {
            server.transaction([&] {
                server.execute(QStringLiteral("LOCK TABLE bookversion IN ACCESS EXCLUSIVE MODE"));
                const QVector<Table> tables = bookTables(server);
                claimed = holdsFirstRowsOnly(server, tables);
                if (claimed)
                    copyTables(local, server, tables, progress ? *progress : quiet);
            });
        });
    } catch (const Stopped&) {
        QString reason;
        try {
            removeBuiltBook(server);
        } catch (const DbError& left) {
            reason = QStringLiteral("No row of the book was copied: ") + left.description() +
                     QStringLiteral("\nThe book's schema stays in the server database.");
        }
        return fail(why, reason);
    } catch (const DbError& e) {
        QString reason = QStringLiteral("No row of the book was copied: ") + e.description();
        try {
            if (claimed)
                removeBuiltBook(server);
        } catch (const DbError& left) {
            claimed = false;
            reason += QLatin1Char('\n') + left.description();
        }
        if (!claimed)
            reason += QStringLiteral("\nThe book's schema stays in the server database.");
        return fail(why, reason);
    }
    if (!claimed)
        return fail(why, QStringLiteral("Another copy went into the server database first. A "
                                        "book is copied only into an empty database."));
    return true;
}

} // namespace ServerCopy
