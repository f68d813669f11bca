#include "base/core/Database.h"

#include "base/core/Schema.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace
{

QString uniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("orlenza-%1").arg(counter.fetchAndAddRelaxed(1));
}

int errorNumber(const QSqlError& e)
{
    bool ok = false;
    const int n = e.nativeErrorCode().toInt(&ok);
    return ok ? n : static_cast<int>(e.type());
}

bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

DbError::DbError(const QString& description, int number, const QString& source)
    : std::runtime_error(description.toStdString()), m_description(description), m_number(number),
      m_source(source)
{
}

Database::Database() : m_connection(uniqueConnectionName()) {}

Database::~Database()
{
    close();
}

bool Database::hasSqliteHeader(const QString& filePath)
{
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray magic("SQLite format 3\0", 16);
    return f.read(16) == magic;
}

Database::OpenStatus Database::open(const QString& filePath)
{
    close();
    m_openError.clear();
    const QFileInfo info(filePath);
    const bool existed = info.exists() && info.size() > 0;
    if (info.exists() && !info.isFile()) {
        m_openError = QStringLiteral("not a file");
        return OpenStatus::NotADatabase;
    }
    // Nothing may be written to a file we do not recognise, so check before SQLite opens it.
    if (existed && !hasSqliteHeader(filePath)) {
        m_openError = QStringLiteral("not a database file");
        return OpenStatus::NotADatabase;
    }
    if (!existed)
        QDir().mkpath(info.absolutePath());

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(filePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            m_openError = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connection);
            return OpenStatus::NotADatabase;
        }
    }
    m_path = filePath;

    if (existed) {
        // Read-only probe: a damaged file or someone else's database is refused untouched.
        QSqlQuery probe(QSqlDatabase::database(m_connection, false));
        const bool readable =
            probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND "
                                      "lower(name) IN ('reservation','settings','customer')")) &&
            probe.next();
        const int ourTables = readable ? probe.value(0).toInt() : -1;
        QSqlQuery any(QSqlDatabase::database(m_connection, false));
        const bool hasAny = any.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) &&
                            any.next() && any.value(0).toInt() > 0;
        probe.finish();
        any.finish();
        if (!readable || (ourTables < 3 && hasAny)) {
            m_openError = readable ? QStringLiteral("not an Orlenza database")
                                   : QStringLiteral("unreadable database file");
            close();
            return OpenStatus::NotADatabase;
        }
    }

    try {
        configure();
        const bool fresh = schemaVersion() == 0;
        migrate();
        return fresh ? OpenStatus::Created : OpenStatus::Opened;
    } catch (const DbError& e) {
        m_openError = e.description();
        close();
        return OpenStatus::NotADatabase;
    }
}

void Database::close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connection) &&
           QSqlDatabase::database(m_connection, false).isOpen();
}

void Database::configure()
{
    execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    query(QStringLiteral("PRAGMA journal_mode = WAL"));
    execute(QStringLiteral("PRAGMA synchronous = FULL"));
}

int Database::schemaVersion() const
{
    return scalar(QStringLiteral("PRAGMA user_version")).toInt();
}

void Database::migrate()
{
    const int version = schemaVersion();
    if (version > SchemaVersion)
        throw DbError(QStringLiteral("The database was written by a newer version of Orlenza."),
                      version, QStringLiteral("Database::migrate"));
    if (version == 0) {
        transaction([this] {
            for (const QString& statement : schemaStatements())
                execute(statement);
            insertFirstRows();
            execute(QStringLiteral("PRAGMA user_version = 1"));
        });
    }
    // Each later version is one step in its own transaction. A new book takes them too, so it
    // ends exactly as an upgraded one.
    for (int step = (version == 0 ? 1 : version) + 1; step <= SchemaVersion; ++step) {
        transaction([this, step] {
            for (const QString& statement : upgradeStatements(step))
                execute(statement);
            execute(QStringLiteral("PRAGMA user_version = %1").arg(step));
        });
    }
    restoreSingleRows();
    fillCustomerSortKeys(*this);
}

void Database::restoreSingleRows()
{
    // Every screen relies on the one settings row; a book that lost it gets the first one back.
    for (const FirstRow& row : firstRows()) {
        const bool single = row.table == QLatin1String("settings") ||
                            row.table == QLatin1String("visuallayoutsettings");
        if (single &&
            scalar(QStringLiteral("SELECT count(*) FROM [%1]").arg(row.table)).toInt() == 0)
            insert(row.table, row.fields);
    }
}

void Database::insertFirstRows()
{
    for (const auto& row : firstRows())
        insert(row.table, row.fields);
}

void Database::fail(const QSqlQuery& q, const QString& sql) const
{
    const QSqlError e = q.lastError();
    throw DbError(e.text().isEmpty() ? QStringLiteral("Database error") : e.text(), errorNumber(e),
                  sql.left(200));
}

QSqlQuery Database::query(const QString& sql, const QVariantList& binds) const
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(q, sql);
    for (const QVariant& v : binds)
        q.addBindValue(v);
    ++m_statements;
    if (!q.exec())
        fail(q, sql);
    return q;
}

QVariant Database::scalar(const QString& sql, const QVariantList& binds) const
{
    QSqlQuery q = query(sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

int Database::execute(const QString& sql, const QVariantList& binds) const
{
    return query(sql, binds).numRowsAffected();
}

qint64 Database::insert(const QString& table, const FieldList& fields) const
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const auto& [name, value] : fields) {
        names << QStringLiteral("[%1]").arg(name);
        marks << QStringLiteral("?");
        values << value;
    }
    const QString sql =
        names.isEmpty()
            ? QStringLiteral("INSERT INTO [%1] DEFAULT VALUES").arg(table)
            : QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                  .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    return query(sql, values).lastInsertId().toLongLong();
}

void Database::transaction(const std::function<void()>& work) const
{
    // An inner call joins the transaction already running.
    if (m_depth > 0) {
        work();
        return;
    }
    TransactionGuard guard(QSqlDatabase::database(m_connection, false));
    ++m_depth;
    try {
        work();
    } catch (...) {
        --m_depth;
        throw;
    }
    --m_depth;
    guard.commit();
}

bool Database::compactFile(const QString& dbFile, QString* error)
{
    auto failWith = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo info(dbFile);
    if (!info.isFile())
        return failWith(QStringLiteral("no database file"));
    const QString tmp = info.absoluteDir().filePath(QStringLiteral("db.tmp"));
    if (QFileInfo::exists(tmp) && !QFile::remove(tmp))
        return failWith(QStringLiteral("cannot remove the old db.tmp"));

    const QString name = uniqueConnectionName();
    bool copied = false;
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbFile);
        if (db.open()) {
            QSqlQuery q(db);
            copied = q.prepare(QStringLiteral("VACUUM INTO ?"));
            q.addBindValue(tmp);
            copied = copied && q.exec();
            if (!copied)
                why = q.lastError().text();
            q.finish();
            db.close();
        } else {
            why = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (copied) {
        const QString check = uniqueConnectionName();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), check);
            db.setDatabaseName(tmp);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            QSqlQuery q(db);
            copied = db.open() && q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() &&
                     q.value(0).toString() == QLatin1String("ok");
            if (!copied)
                why = QStringLiteral("the compacted copy failed its check");
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(check);
    }
    // A journal still beside the file belongs to the old pages: replacing the file now would
    // pair the new file with it.
    const QString wal = dbFile + QStringLiteral("-wal");
    if (copied && QFileInfo(wal).exists() && QFileInfo(wal).size() > 0) {
        copied = false;
        why = QStringLiteral("the database is still in use");
    }
    if (!copied || !syncFile(tmp)) {
        QFile::remove(tmp);
        return failWith(why.isEmpty() ? QStringLiteral("cannot write db.tmp") : why);
    }
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(dbFile).constData()) !=
        0) {
        QFile::remove(tmp);
        return failWith(QString::fromLocal8Bit(strerror(errno)));
    }
    QFile::remove(dbFile + QStringLiteral("-shm"));
    QFile::remove(wal);
    syncFile(info.absolutePath());
    return true;
}

TransactionGuard::TransactionGuard(const QSqlDatabase& db) : m_db(db)
{
    if (!m_db.transaction())
        throw DbError(m_db.lastError().text(), errorNumber(m_db.lastError()),
                      QStringLiteral("BEGIN"));
}

TransactionGuard::~TransactionGuard()
{
    if (!m_done)
        m_db.rollback();
}

void TransactionGuard::commit()
{
    if (!m_db.commit())
        throw DbError(m_db.lastError().text(), errorNumber(m_db.lastError()),
                      QStringLiteral("COMMIT"));
    m_done = true;
}
