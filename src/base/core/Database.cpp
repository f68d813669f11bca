#include "base/core/Database.h"

#include "base/core/BookFile.h"
#include "base/core/ConnectionString.h"
#include "base/core/Progress.h"
#include "base/core/Schema.h"
#include "base/core/SqliteHandle.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace
{

// SQLite's primary result codes that say why a book cannot be used.
constexpr int SqlitePerm = 3;
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteReadOnly = 8;

// Waiting on another program's write is worth a moment at start-up, not more.
const QString kProbeOptions = QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000");
const QString kAsItStandsOptions = QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
const QString kBookOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");

// Tables every Orlenza book has had since its first version.
const QStringList kFirstTables = {
    QStringLiteral("reservationstatus"), QStringLiteral("venue"),
    QStringLiteral("referral"),          QStringLiteral("specialoccassion"),
    QStringLiteral("mealplan"),          QStringLiteral("customertype"),
    QStringLiteral("customer"),          QStringLiteral("table"),
    QStringLiteral("reservation"),       QStringLiteral("reservationtable"),
    QStringLiteral("tableblock"),        QStringLiteral("table_tableblock"),
    QStringLiteral("settings"),          QStringLiteral("visuallayoutsettings"),
    QStringLiteral("visuallayout")};

// Read without locks or log files: only for a file that holds everything itself.
QString asItStandsUri(const QString& path)
{
    return QStringLiteral("file:") + QUrl::fromLocalFile(path).path(QUrl::FullyEncoded) +
           QStringLiteral("?mode=ro&immutable=1");
}

QString uniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("orlenza-%1").arg(counter.fetchAndAddRelaxed(1));
}

// How often a transaction the server failed for a conflict between terminals is tried.
constexpr int ServerAttempts = 5;

// The server broke a deadlock or a serialization conflict by failing this transaction; the
// same work run again normally passes.
bool isTransientConflict(const DbError& e)
{
    return e.state() == QLatin1String("40P01") || e.state() == QLatin1String("40001");
}

int errorNumber(const QSqlError& e)
{
    bool ok = false;
    const int n = e.nativeErrorCode().toInt(&ok);
    return ok ? n : static_cast<int>(e.type());
}

Database::Refusal refusalFor(int sqliteCode)
{
    switch (sqliteCode & 0xff) {
    case SqliteBusy:
    case SqliteLocked:
        return Database::Refusal::HeldByAnotherProgram;
    case SqlitePerm:
    case SqliteReadOnly:
        return Database::Refusal::ReadOnlyFile;
    default:
        return Database::Refusal::Damaged;
    }
}

// A connection of its own for one task, gone when the task is done.
class ScratchConnection
{
public:
    ScratchConnection(const QString& path, const QString& options) : m_name(uniqueConnectionName())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(options);
        m_open = db.open();
    }
    ~ScratchConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    ScratchConnection(const ScratchConnection&) = delete;
    ScratchConnection& operator=(const ScratchConnection&) = delete;

    bool isOpen() const { return m_open; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
};

struct Inspection {
    Database::Refusal refusal = Database::Refusal::None;
    bool fresh = false;       // a database without any table yet: the book is built in it
    bool needsWriter = false; // a crash left work that only a writing connection can finish
};

Inspection judgeBook(const QSet<QString>& tables, int version);

// Reads what decides whether the file is one of our books; writes nothing.
Inspection inspectBook(const QSqlDatabase& db)
{
    Inspection seen;
    QSqlQuery q(db);
    auto failed = [&seen, &q] {
        const int code = errorNumber(q.lastError());
        if ((code & 0xff) == SqliteReadOnly)
            seen.needsWriter = true;
        else
            seen.refusal = refusalFor(code);
        return seen;
    };
    if (!q.exec(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table'")))
        return failed();
    QSet<QString> tables;
    while (q.next())
        tables.insert(q.value(0).toString());
    if (q.lastError().isValid())
        return failed();
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return failed();
    const int version = q.value(0).toInt();

    return judgeBook(tables, version);
}

// Whether tables and a version make one of our books, one the program can build in, or neither.
Inspection judgeBook(const QSet<QString>& tables, int version)
{
    Inspection seen;
    seen.fresh = tables.isEmpty() && version == 0;
    if (seen.fresh)
        return seen;
    const bool hasCoreTables = tables.contains(QStringLiteral("reservation")) &&
                               tables.contains(QStringLiteral("customer")) &&
                               tables.contains(QStringLiteral("settings"));
    const bool hasAllTables =
        std::all_of(kFirstTables.begin(), kFirstTables.end(),
                    [&tables](const QString& t) { return tables.contains(t); });
    if (hasCoreTables && version > Database::SchemaVersion)
        seen.refusal = Database::Refusal::NewerVersion;
    else if (!hasCoreTables || version < 1)
        seen.refusal = Database::Refusal::NotABook;
    else if (!hasAllTables)
        seen.refusal = Database::Refusal::Damaged;
    return seen;
}

// The same for a server database, through the open connection.
Inspection inspectServerBook(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    QSet<QString> tables;
    if (!q.exec(QStringLiteral("SELECT lower(table_name) FROM information_schema.tables WHERE "
                               "table_schema = current_schema()")))
        return {Database::Refusal::ServerUnreachable};
    while (q.next())
        tables.insert(q.value(0).toString());
    int version = 0;
    if (tables.remove(QStringLiteral("bookversion"))) {
        if (!q.exec(QStringLiteral("SELECT version FROM bookversion")) || !q.next())
            return {Database::Refusal::Damaged};
        version = q.value(0).toInt();
        // The foundation alone: a build that was stopped before its first table.
        if (tables.isEmpty() && version == 0)
            return {Database::Refusal::NotABook};
    }
    return judgeBook(tables, version);
}

constexpr int InstructionsPerStep = 1000;
constexpr int WatchEveryMs = 20;

// The compacted copy's size against what it will hold; a stop interrupts the copy.
struct CopyWatch {
    Progress* progress;
    QString path;
    QElapsedTimer since;
};

int watchCopy(void* watch)
{
    auto* w = static_cast<CopyWatch*>(watch);
    // SQLite calls often; the file is looked at only every few milliseconds.
    if (w->since.isValid() && w->since.elapsed() < WatchEveryMs)
        return 0;
    w->since.start();
    return w->progress->advance(QFileInfo(w->path).size()) ? 0 : 1;
}

// The check reads every page of the copy; when watched, the window paints meanwhile.
bool isSoundCopy(const QString& path, CopyWatch* watch = nullptr)
{
    ScratchConnection copy(path, QStringLiteral("QSQLITE_OPEN_READONLY"));
    sqlite3* handle = watch && copy.isOpen() ? sqliteHandle(copy.db().driver()) : nullptr;
    if (handle)
        sqlite3_progress_handler(handle, InstructionsPerStep, &watchCopy, watch);
    QSqlQuery q(copy.db());
    const bool sound = copy.isOpen() && q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() &&
                       q.value(0).toString() == QLatin1String("ok");
    q.finish();
    if (handle)
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    return sound;
}

bool removeTemporary(const QString& tmp)
{
    for (const QString& suffix : {QString(), QStringLiteral("-journal")}) {
        const QString path = tmp + suffix;
        if (QFileInfo(path).exists() && !QFile::remove(path))
            return false;
    }
    return true;
}

bool removeLog(const QString& book)
{
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString path = book + suffix;
        if (QFileInfo(path).exists() && !QFile::remove(path))
            return false;
    }
    return true;
}

} // namespace

DbError::DbError(const QString& description, int number, const QString& source,
                 const QString& state)
    : std::runtime_error(description.toStdString()), m_description(description), m_number(number),
      m_source(source), m_state(state)
{
}

Database::Database() : m_connection(uniqueConnectionName()) {}

Database::~Database()
{
    close();
}

QString Database::refusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        break;
    case Refusal::FolderMissing:
        return QStringLiteral("Its folder does not exist.");
    case Refusal::LinkBroken:
        return QStringLiteral("The file it links to does not exist.");
    case Refusal::NotABook:
        return QStringLiteral("It is not an Orlenza book.");
    case Refusal::Damaged:
        return QStringLiteral("The file is empty or damaged.");
    case Refusal::ReadOnlyFile:
        return QStringLiteral("The file is read-only.");
    case Refusal::ReadOnlyFolder:
        return QStringLiteral("Its folder is read-only.");
    case Refusal::HeldByOrlenza:
        return QStringLiteral("Orlenza is already open with this book.");
    case Refusal::HeldByAnotherProgram:
        return QStringLiteral("It is open in another program.");
    case Refusal::NewerVersion:
        return QStringLiteral("It was made by a newer version of Orlenza.");
    case Refusal::ServerUnreachable:
        return QStringLiteral("The server cannot be reached.");
    case Refusal::PasswordInConnection:
        return QStringLiteral("The connection string names a password. Orlenza never keeps one: "
                              "put it in the .pgpass file of the user instead.");
    case Refusal::UnreadableConnection:
        return QStringLiteral("The connection string cannot be read.");
    case Refusal::OlderVersion:
        return QStringLiteral("The book is of an older version; open it once in Orlenza to "
                              "bring it up to date.");
    }
    return {};
}

Database::OpenStatus Database::open(const QString& filePath)
{
    close();
    m_engine = Engine::Sqlite;
    m_path = filePath;
    m_openError.clear();
    m_refusal = Refusal::None;

    // The file first, from outside: nothing here writes.
    const BookFile::Location where = BookFile::locate(filePath);
    m_book = where.path;
    if (where.brokenLink)
        return refuse(Refusal::LinkBroken);
    if (!where.folderExists)
        return refuse(Refusal::FolderMissing);
    if (where.exists) {
        if (!QFileInfo(m_book).isFile())
            return refuse(Refusal::NotABook);
        switch (BookFile::inspect(m_book)) {
        case BookFile::Content::Database:
            break;
        case BookFile::Content::Foreign:
            return refuse(Refusal::NotABook);
        case BookFile::Content::Empty:
        case BookFile::Content::Damaged:
            return refuse(Refusal::Damaged);
        }
    }
    if (BookFile::isReadOnly(QFileInfo(m_book).absolutePath()))
        return refuse(Refusal::ReadOnlyFolder);
    if (where.exists && BookFile::isReadOnly(m_book))
        return refuse(Refusal::ReadOnlyFile);
    if (const Refusal held = takeLock(); held != Refusal::None)
        return refuse(held);

    if (!where.exists && !createBook())
        return refuse(Refusal::ReadOnlyFolder, m_openError);

    // Then through SQLite, reading only, so that a refused book is never written.
    Inspection seen;
    {
        const bool asItStands = BookFile::isSelfContained(m_book);
        const ScratchConnection probe(asItStands ? asItStandsUri(m_book) : m_book,
                                      asItStands ? kAsItStandsOptions : kProbeOptions);
        seen = inspectBook(probe.db());
    }
    if (seen.refusal != Refusal::None)
        return refuse(seen.refusal);

    if (!connect(m_book))
        return refuse(Refusal::Damaged, m_openError);
    try {
        if (seen.needsWriter) {
            seen = inspectBook(QSqlDatabase::database(m_connection, false));
            if (seen.refusal != Refusal::None)
                return refuse(seen.refusal);
        }
        configure();
        migrate();
    } catch (const DbError& e) {
        return refuse(refusalFor(e.number()), e.description());
    }
    return !where.exists || seen.fresh ? OpenStatus::Created : OpenStatus::Opened;
}

Database::OpenStatus Database::openServer(const QString& connection, Access access)
{
    close();
    m_path = connection;
    m_book.clear();
    m_openError.clear();
    m_refusal = Refusal::None;
    const ConnectionString::Parsed parsed = ConnectionString::parse(connection);
    if (parsed.namesPassword)
        return refuse(Refusal::PasswordInConnection);
    if (!parsed.ok)
        return refuse(Refusal::UnreadableConnection, parsed.error);
    m_engine = Engine::Postgres;
    if (!connectServer(connection))
        return refuse(Refusal::ServerUnreachable, m_openError);
    if (access == Access::BookingsOnly)
        return openForBookings();
    const Inspection seen = inspectServerBook(QSqlDatabase::database(m_connection, false));
    if (seen.refusal != Refusal::None)
        return refuse(seen.refusal);
    try {
        configure();
        migrate();
    } catch (const DbError& e) {
        return refuse(Refusal::Damaged, e.description());
    }
    return seen.fresh ? OpenStatus::Created : OpenStatus::Opened;
}

Database::OpenStatus Database::openForBookings()
{
    // Such a login sees only the tables it may use, so the book is judged by its version.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("SELECT version FROM bookversion")) || !q.next())
        return refuse(Refusal::NotABook);
    const int version = q.value(0).toInt();
    q.finish();
    if (version > SchemaVersion)
        return refuse(Refusal::NewerVersion);
    if (version < SchemaVersion)
        return refuse(Refusal::OlderVersion);
    try {
        configure();
    } catch (const DbError& e) {
        return refuse(Refusal::Damaged, e.description());
    }
    return OpenStatus::Opened;
}

bool Database::connectServer(const QString& connection)
{
    const ConnectionString::Parsed parsed = ConnectionString::parse(connection);
    if (!parsed.ok) {
        m_openError = parsed.error;
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
    if (!db.isValid()) {
        m_openError = QStringLiteral("The PostgreSQL driver of Qt is not installed.");
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        return false;
    }
    // The driver appends the options to pieces of its own, where libpq would not see a URI's
    // prefix; key='value' pairs read the same anywhere. (It reads ';' as a space, even in a
    // quoted value.)
    db.setConnectOptions(parsed.normalized());
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (db.open())
        return true;
    m_openError = ConnectionString::mask(db.lastError().text().trimmed());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    return false;
}

QSqlDriver* Database::driver() const
{
    return isOpen() ? QSqlDatabase::database(m_connection, false).driver() : nullptr;
}

Database::OpenStatus Database::refuse(Refusal why, const QString& detail)
{
    close();
    // Nothing is open, on either engine.
    m_engine = Engine::Sqlite;
    m_refusal = why;
    m_openError = detail.isEmpty() ? refusalText(why) : detail;
    return OpenStatus::Refused;
}

Database::Refusal Database::takeLock()
{
    auto lock = std::make_unique<QLockFile>(BookFile::lockPath(m_book));
    // Held for the whole run, so age means nothing; a lock whose program is gone (a crash,
    // kill -9) is taken over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return lock->error() == QLockFile::LockFailedError ? Refusal::HeldByOrlenza
                                                           : Refusal::ReadOnlyFolder;
    m_lock = std::move(lock);
    return Refusal::None;
}

bool Database::holdsLock() const
{
    qint64 pid = 0;
    QString host;
    QString app;
    return m_lock && m_lock->isLocked() && m_lock->getLockInfo(&pid, &host, &app) &&
           pid == QCoreApplication::applicationPid();
}

bool Database::connect(const QString& path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    db.setConnectOptions(kBookOptions);
    if (db.open())
        return true;
    m_openError = db.lastError().text();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    return false;
}

void Database::disconnect()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool Database::createBook()
{
    // Built beside the book and renamed into place whole, so that a crash never leaves a
    // file that is half a book.
    const QString tmp = BookFile::temporaryPath(m_book);
    if (!removeTemporary(tmp) || !connect(tmp))
        return false;
    bool built = false;
    try {
        execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        migrate();
        built = true;
    } catch (const DbError& e) {
        m_openError = e.description();
    }
    disconnect();
    built = built && BookFile::sync(tmp) && QFile::rename(tmp, m_book) &&
            BookFile::sync(QFileInfo(m_book).absolutePath());
    if (!built)
        removeTemporary(tmp);
    return built;
}

void Database::close()
{
    disconnect();
    m_lock.reset();
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connection) &&
           QSqlDatabase::database(m_connection, false).isOpen();
}

// The first write to the book: only once every check has passed.
void Database::configure()
{
    if (isServer()) {
        execute(QStringLiteral("SET client_min_messages = warning"));
        return;
    }
    execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    query(QStringLiteral("PRAGMA journal_mode = WAL"));
    execute(QStringLiteral("PRAGMA synchronous = FULL"));
}

int Database::schemaVersion() const
{
    if (isServer() &&
        !scalar(QStringLiteral("SELECT to_regclass('bookversion') IS NOT NULL")).toBool())
        return 0;
    return scalar(SqlDialect::versionQuery(m_engine)).toInt();
}

void Database::migrate()
{
    if (!isServer()) {
        migrateSteps(schemaVersion());
        return;
    }
    // Terminals starting together on an empty server build the book once.
    execute(QStringLiteral("SELECT pg_advisory_lock(1146, 0)"));
    try {
        migrateSteps(schemaVersion());
    } catch (...) {
        execute(QStringLiteral("SELECT pg_advisory_unlock(1146, 0)"));
        throw;
    }
    execute(QStringLiteral("SELECT pg_advisory_unlock(1146, 0)"));
}

void Database::migrateSteps(int version)
{
    if (version > SchemaVersion)
        throw DbError(QStringLiteral("The database was written by a newer version of Orlenza."),
                      version, QStringLiteral("Database::migrate"));
    if (version == 0) {
        transaction([this] {
            if (isServer()) {
                for (const QString& statement : SqlDialect::serverFoundation())
                    execute(statement);
            }
            for (const QString& statement : schemaStatements(m_engine))
                execute(statement);
            insertFirstRows();
            if (isServer()) {
                for (const QString& statement : SqlDialect::serverChangeNotices())
                    execute(statement);
                for (const QString& statement : SqlDialect::serverSequenceResets(tablesWithIds(1)))
                    execute(statement);
            }
            execute(SqlDialect::versionUpdate(m_engine, 1));
        });
    }
    // Each later version is one step in its own transaction. A new book takes them too, so it
    // ends exactly as an upgraded one.
    for (int step = (version == 0 ? 1 : version) + 1; step <= SchemaVersion; ++step) {
        transaction([this, step] {
            for (const QString& statement : upgradeStatements(step, m_engine))
                execute(statement);
            execute(SqlDialect::versionUpdate(m_engine, step));
        });
    }
    restoreSingleRows();
    NoProgress quiet;
    fillCustomerSortKeys(*this, m_openingProgress ? *m_openingProgress : quiet);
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
    // The server's exclusion constraint refuses a double booking in its own words; the
    // windows know the guards' refusal, which the triggers raise on either engine.
    if (e.nativeErrorCode() == QLatin1String("23P01"))
        throw DbError(DoubleBookingRefusal, errorNumber(e), sql.left(200), e.nativeErrorCode());
    throw DbError(e.text().isEmpty() ? QStringLiteral("Database error") : e.text(), errorNumber(e),
                  sql.left(200), e.nativeErrorCode());
}

QSqlQuery Database::query(const QString& sql, const QVariantList& binds) const
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    const QString text = SqlDialect::statement(m_engine, sql);
    // The server prepares only queries and row changes; definitions and settings run as
    // they are, and they carry no values.
    if (isServer() && binds.isEmpty()) {
        ++m_statements;
        if (!q.exec(text)) {
            if (!reconnectAfter(q.lastError()))
                fail(q, sql);
            return retried(sql, binds);
        }
        return q;
    }
    if (!q.prepare(text))
        fail(q, sql);
    for (const QVariant& v : binds) {
        // Yes/no values are stored as 0 and 1 on both engines.
        if (isServer() && v.typeId() == QMetaType::Bool)
            q.addBindValue(v.toBool() ? 1 : 0);
        else
            q.addBindValue(v);
    }
    ++m_statements;
    if (!q.exec()) {
        if (!reconnectAfter(q.lastError()))
            fail(q, sql);
        return retried(sql, binds);
    }
    return q;
}

QSqlQuery Database::retried(const QString& sql, const QVariantList& binds) const
{
    // Once: a connection lost again at once is reported, not chased.
    struct Once {
        bool& flag;
        explicit Once(bool& f) : flag(f) { flag = true; }
        ~Once() { flag = false; }
    } once(m_retrying);
    return query(sql, binds);
}

bool Database::reconnectAfter(const QSqlError& error) const
{
    // Only between transactions: a transaction cut off by a lost connection was rolled back
    // by the server as a whole, and its caller is told.
    if (!isServer() || m_depth > 0 || m_retrying || !isConnectionLost(error))
        return false;
    const QString connection = m_path;
    auto* self = const_cast<Database*>(this);
    self->disconnect();
    if (self->connectServer(connection))
        return true;
    throw DbError(QStringLiteral("The connection to the server was lost and could not be made "
                                 "again; Orlenza will try again with the next step. ") +
                      m_openError,
                  static_cast<int>(error.type()), QStringLiteral("Database::reconnect"));
}

bool Database::isConnectionLost(const QSqlError& error) const
{
    if (!isServer())
        return false;
    // SQLSTATE class 08 is a connection failure; a broken socket gives no state at all.
    const QString state = error.nativeErrorCode();
    return state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
           error.type() == QSqlError::ConnectionError ||
           error.text().contains(QLatin1String("server closed the connection")) ||
           error.text().contains(QLatin1String("no connection to the server"));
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
    if (!isServer())
        return query(sql, values).lastInsertId().toLongLong();
    if (!tablesWithIds().contains(table, Qt::CaseInsensitive)) {
        query(sql, values);
        return -1;
    }
    QSqlQuery q = query(sql + QStringLiteral(" RETURNING ID"), values);
    return q.next() ? q.value(0).toLongLong() : -1;
}

void Database::transaction(const std::function<void()>& work) const
{
    // An inner call joins the transaction already running.
    if (m_depth > 0) {
        work();
        return;
    }
    for (int attempt = 1;; ++attempt) {
        try {
            runTransaction(work);
            return;
        } catch (const DbError& e) {
            if (!isServer() || attempt >= ServerAttempts || !isTransientConflict(e))
                throw;
        }
    }
}

void Database::runTransaction(const std::function<void()>& work) const
{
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

bool Database::closeCompacted(QString* why, Progress* progress, Compaction when)
{
    QString reason = QStringLiteral("the book is not open");
    if (isServer()) {
        // The server keeps its own house.
        close();
        if (why)
            *why = QStringLiteral("the book is on a server");
        return false;
    }
    const bool compacted = isOpen() && compact(reason, progress, when);
    close();
    if (why)
        *why = compacted ? QString() : reason;
    return compacted;
}

namespace
{

// Rewriting a large book costs seconds; it is done when it gives back a real share of the
// file or a few megabytes.
constexpr qint64 WorthBytes = qint64(4) * 1024 * 1024;
constexpr int WorthPercent = 20;

bool worthCompacting(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    auto pragma = [&q](const char* name) {
        return q.exec(QStringLiteral("PRAGMA ") + QLatin1String(name)) && q.next()
                   ? q.value(0).toLongLong()
                   : 0;
    };
    const qint64 pages = pragma("page_count");
    const qint64 free = pragma("freelist_count");
    const qint64 pageSize = pragma("page_size");
    return free * pageSize >= WorthBytes || free * 100 >= pages * WorthPercent;
}

} // namespace

bool Database::compact(QString& why, Progress* progress, Compaction when)
{
    const QString folder = QFileInfo(m_book).absolutePath();
    if (!holdsLock()) {
        why = QStringLiteral("the lock beside the book is no longer ours");
        return false;
    }
    if (BookFile::isReadOnly(m_book) || BookFile::isReadOnly(folder)) {
        why = QStringLiteral("the book is read-only");
        return false;
    }
    // Our own connection goes first, ending any statement still open on it.
    disconnect();

    const ScratchConnection book(m_book, QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    QSqlQuery q(book.db());
    // From here until this connection closes, after the rename, no other program can read or
    // write the book; if one holds it now, the book is left as it is. Exclusive before the
    // first read, the connection keeps its log index in memory rather than beside the file.
    if (!book.isOpen() || !q.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")) ||
        !q.exec(QStringLiteral("BEGIN EXCLUSIVE")) || !q.exec(QStringLiteral("COMMIT"))) {
        why = QStringLiteral("the book is open in another program");
        return false;
    }
    // An empty log leaves nothing of the old pages to be paired with the new file.
    if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) || !q.next() ||
        q.value(0).toInt() != 0) {
        why = QStringLiteral("the log could not be emptied");
        return false;
    }
    q.finish();

    const QString tmp = BookFile::temporaryPath(m_book);
    if (!removeTemporary(tmp)) {
        why = QStringLiteral("cannot remove the old ") + QFileInfo(tmp).fileName();
        return false;
    }
    if (when == Compaction::WhenWorthIt && !worthCompacting(book.db())) {
        why = QStringLiteral("there is too little to reclaim");
        return false;
    }
    if (!q.prepare(QStringLiteral("VACUUM INTO ?"))) {
        why = q.lastError().text();
        return false;
    }
    q.addBindValue(tmp);
    // The copy's progress is told only while it is being written; nothing else uses this
    // connection meanwhile.
    CopyWatch watch{progress, tmp, {}};
    sqlite3* handle = progress ? sqliteHandle(book.db().driver()) : nullptr;
    if (handle) {
        progress->start(QStringLiteral("Compacting the database..."),
                        QFileInfo(m_book).size() * 95 / 100);
        sqlite3_progress_handler(handle, InstructionsPerStep, &watchCopy, &watch);
    }
    bool ready = q.exec();
    why = ready ? QString() : q.lastError().text();
    q.finish();
    if (handle)
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    if (ready && !isSoundCopy(tmp, handle ? &watch : nullptr)) {
        ready = false;
        why = QStringLiteral("the compacted copy failed its check");
    }
    // The old log belongs to the old file and is empty; the new file must not meet it.
    ready =
        ready && BookFile::copyAccess(m_book, tmp) && BookFile::sync(tmp) && removeLog(m_book) &&
        std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(m_book).constData()) == 0;
    if (!ready) {
        if (why.isEmpty())
            why = QStringLiteral("cannot put the compacted copy in place");
        removeTemporary(tmp);
        return false;
    }
    BookFile::sync(folder);
    return true;
}

TransactionGuard::TransactionGuard(const QSqlDatabase& db) : m_db(db)
{
    if (!m_db.transaction())
        throw DbError(m_db.lastError().text(), errorNumber(m_db.lastError()),
                      QStringLiteral("BEGIN"), m_db.lastError().nativeErrorCode());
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
                      QStringLiteral("COMMIT"), m_db.lastError().nativeErrorCode());
    m_done = true;
}
