#pragma once

#include "base/core/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

class Progress;

// A failure of the database layer, carrying what the general error message shows.
class DbError : public std::runtime_error
{
public:
    DbError(const QString& description, int number, const QString& source,
            const QString& state = {});
    const QString& description() const { return m_description; }
    int number() const { return m_number; }
    const QString& source() const { return m_source; }
    // The driver's own code as text: the server's SQLSTATE (40P01 for a deadlock), SQLite's
    // result code.
    const QString& state() const { return m_state; }

private:
    QString m_description;
    int m_number;
    QString m_source;
    QString m_state;
};

class QLockFile;
class QSqlError;

using FieldList = QVector<std::pair<QString, QVariant>>;

// The one connection to the book, with the statements run through bound parameters only.
// While it is open, a lock beside the file keeps every other Orlenza off the book.
class Database
{
public:
    enum class OpenStatus { Opened, Created, Refused };
    // Why a book was not opened. The file is left as it was in every case.
    enum class Refusal {
        None,
        FolderMissing,
        LinkBroken,
        NotABook,
        Damaged,
        ReadOnlyFile,
        ReadOnlyFolder,
        HeldByOrlenza,
        HeldByAnotherProgram,
        NewerVersion,
        ServerUnreachable,
        PasswordInConnection,
        UnreadableConnection,
        OlderVersion
    };
    // What a server connection may do: everything, or only what the booking page needs, which
    // leaves the book as it is (no upgrade, no repair) and reads only what it is allowed to.
    enum class Access { Full, BookingsOnly };

    static constexpr int SchemaVersion = 10;
    static QString fileName() { return QStringLiteral("db.mdb"); }
    // The reason in plain words, one sentence.
    static QString refusalText(Refusal refusal);

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the book, or creates it with the whole schema and first rows when the file is
    // missing. Everything is checked before the first write of any kind, so a refused file is
    // left byte for byte as it was.
    OpenStatus open(const QString& filePath);
    // Opens the book on a PostgreSQL server (a libpq connection string: key=value pairs or a
    // postgresql:// URI), or builds it there when the database holds no tables. The password
    // comes from libpq's own means (.pgpass, a service file, peer authentication), never from
    // the string.
    OpenStatus openServer(const QString& connection, Access access = Access::Full);
    // Closes the book and lets go of its lock.
    void close();
    // Whether closing compacts always, or only when free pages make it worth the rewrite.
    enum class Compaction { WhenWorthIt, Always };
    // Closes the book, compacted first when this connection holds it alone from the copy to
    // the replacement; otherwise the book is left as it is. False when it was not compacted.
    // `progress`, when given, hears how far the copy has come and may stop it, which leaves
    // the book as it was.
    bool closeCompacted(QString* why = nullptr, Progress* progress = nullptr,
                        Compaction when = Compaction::WhenWorthIt);
    bool isOpen() const;
    Engine engine() const { return m_engine; }
    bool isServer() const { return m_engine == Engine::Postgres; }
    // The driver of the open connection, for the server's change notices.
    QSqlDriver* driver() const;
    QString filePath() const { return m_path; }
    // The file the book lives in, links resolved; known after open() even when it refused.
    QString bookPath() const { return m_book; }
    Refusal refusal() const { return m_refusal; }
    QString lastOpenError() const { return m_openError; }

    QSqlQuery query(const QString& sql, const QVariantList& binds = {}) const;
    QVariant scalar(const QString& sql, const QVariantList& binds = {}) const;
    int execute(const QString& sql, const QVariantList& binds = {}) const;
    // Inserts one row and returns the id the database gave it. Table and column names come
    // from the program, never from the user.
    qint64 insert(const QString& table, const FieldList& fields) const;
    // Runs work in one transaction: all of it is stored, or none of it. On the server, work
    // that lost a deadlock or a serialization conflict to another terminal is run again, a
    // few times at most, so it must not keep state outside the book between runs.
    void transaction(const std::function<void()>& work) const;
    int schemaVersion() const;
    // Told how far long work at opening has come (what an old book or another program's rows
    // lack is filled in batches); none when null.
    void setOpeningProgress(Progress* progress) { m_openingProgress = progress; }
    // Statements run since the counter was reset; benchmarks and tests check query budgets.
    int statementCount() const { return m_statements; }
    void resetStatementCount() { m_statements = 0; }

private:
    OpenStatus refuse(Refusal why, const QString& detail = {});
    bool connectServer(const QString& connection);
    OpenStatus openForBookings();
    // After a failed statement on the server: whether the connection was lost and has been
    // made again, so that the statement may run once more.
    bool reconnectAfter(const QSqlError& error) const;
    bool isConnectionLost(const QSqlError& error) const;
    QSqlQuery retried(const QString& sql, const QVariantList& binds) const;
    Refusal takeLock();
    bool holdsLock() const;
    bool connect(const QString& path);
    void disconnect();
    bool createBook();
    bool compact(QString& why, Progress* progress, Compaction when);
    void configure();
    void migrate();
    void migrateSteps(int version);
    void insertFirstRows();
    void restoreSingleRows();
    [[noreturn]] void fail(const QSqlQuery& q, const QString& sql) const;
    void runTransaction(const std::function<void()>& work) const;

    Engine m_engine = Engine::Sqlite;
    Progress* m_openingProgress = nullptr;
    QString m_connection;
    QString m_path;
    QString m_book;
    QString m_openError;
    Refusal m_refusal = Refusal::None;
    std::unique_ptr<QLockFile> m_lock;
    mutable int m_statements = 0;
    mutable int m_depth = 0;
    mutable bool m_retrying = false;
};

// Rolls back unless committed; used by Database::transaction.
class TransactionGuard
{
public:
    explicit TransactionGuard(const QSqlDatabase& db);
    ~TransactionGuard();
    void commit();

private:
    QSqlDatabase m_db;
    bool m_done = false;
};
