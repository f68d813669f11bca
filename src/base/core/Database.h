#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <stdexcept>
#include <utility>

// A failure of the database layer, carrying what the general error message shows.
class DbError : public std::runtime_error
{
public:
    DbError(const QString& description, int number, const QString& source);
    const QString& description() const { return m_description; }
    int number() const { return m_number; }
    const QString& source() const { return m_source; }

private:
    QString m_description;
    int m_number;
    QString m_source;
};

using FieldList = QVector<std::pair<QString, QVariant>>;

// The one connection to the book, with the statements run through bound parameters only.
class Database
{
public:
    enum class OpenStatus { Opened, Created, NotADatabase };

    static constexpr int SchemaVersion = 2;
    static QString fileName() { return QStringLiteral("db.mdb"); }

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (or creates with the whole schema and first rows) the file. A file that exists but
    // is not one of our databases is left byte-for-byte as it was.
    OpenStatus open(const QString& filePath);
    void close();
    bool isOpen() const;
    QString filePath() const { return m_path; }
    QString lastOpenError() const { return m_openError; }

    QSqlQuery query(const QString& sql, const QVariantList& binds = {}) const;
    QVariant scalar(const QString& sql, const QVariantList& binds = {}) const;
    int execute(const QString& sql, const QVariantList& binds = {}) const;
    // Inserts one row and returns the id the database gave it. Table and column names come
    // from the program, never from the user.
    qint64 insert(const QString& table, const FieldList& fields) const;
    // Runs work in one transaction: all of it is stored, or none of it.
    void transaction(const std::function<void()>& work) const;
    int schemaVersion() const;
    // Statements run since the counter was reset; benchmarks and tests check query budgets.
    int statementCount() const { return m_statements; }
    void resetStatementCount() { m_statements = 0; }

    // Compacts the closed database file through db.tmp in the same folder. The original is
    // replaced only once the compacted copy is complete and checked.
    static bool compactFile(const QString& dbFile, QString* error = nullptr);
    static bool hasSqliteHeader(const QString& filePath);

private:
    void configure();
    void migrate();
    void createSchema();
    void insertFirstRows();
    void restoreSingleRows();
    [[noreturn]] void fail(const QSqlQuery& q, const QString& sql) const;

    QString m_connection;
    QString m_path;
    QString m_openError;
    mutable int m_statements = 0;
    mutable int m_depth = 0;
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
