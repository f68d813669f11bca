/*
 * Provides connection strings for a PostgreSQL server used by benchmarks. The server is either the
 * one named in ORLENZA_BENCH_SERVER or a cluster that the constructor starts in a temporary
 * directory and the destructor stops. bookConnection adds the book's database name.
 * createBookDatabase drops and recreates that database over a separate maintenance connection, so
 * call it before opening bookConnection.
 */
#pragma once

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A PostgreSQL server for a benchmark's book: the one ORLENZA_BENCH_SERVER names (a libpq
// string without dbname, where the bench may create a database), else a throwaway cluster
// started here (scripts/pgcluster.sh) and stopped at the end.
class BenchServer
{
public:
    explicit BenchServer(QString database) : m_database(std::move(database))
    {
        m_connection = qEnvironmentVariable("ORLENZA_BENCH_SERVER");
        if (!m_connection.isEmpty())
            return;
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/orlenza-bench-XXXXXX"));
        QProcess start;
        start.start(QStringLiteral("bash"),
                    {QStringLiteral(PGCLUSTER), QStringLiteral("start"), m_dir->path()});
        // Waits up to two minutes; a timeout or a nonzero exit is fatal and reports the script's
        // stderr.
        if (!start.waitForFinished(120000) || start.exitCode() != 0)
            qFatal("cannot start a cluster: %s", start.readAllStandardError().constData());
        // Removing the script's dbname=postgres leaves a server-only string, to which
        // bookConnection and createBookDatabase append their own dbname.
        m_connection = QString::fromUtf8(start.readAllStandardOutput())
                           .trimmed()
                           .remove(QStringLiteral("dbname=postgres"))
                           .trimmed();
    }
    ~BenchServer()
    {
        // Only a cluster started here has a directory, so a server named by the environment is
        // left running.
        if (m_dir)
            QProcess::execute(QStringLiteral("bash"),
                              {QStringLiteral(PGCLUSTER), QStringLiteral("stop"), m_dir->path()});
    }
    // Copying is deleted so that one object alone owns the started cluster and stops it.
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    QString bookConnection() const
    {
        return m_connection + QStringLiteral(" dbname=") + m_database;
    }

    // A new, empty database for the book.
    void createBookDatabase() const
    {
        const QString name = QStringLiteral("orlenza-bench-maintenance");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setConnectOptions(m_connection + QStringLiteral(" dbname=postgres"));
            if (!db.open())
                qFatal("cannot reach the server: %s", qPrintable(db.lastError().text()));
            QSqlQuery q(db);
            // The name goes in unquoted, so it must be a plain identifier; FORCE ends other
            // sessions on the book so the drop can succeed.
            if (!q.exec(
                    QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database)) ||
                !q.exec(QStringLiteral("CREATE DATABASE %1").arg(m_database)))
                qFatal("cannot create the book: %s", qPrintable(q.lastError().text()));
            q.finish();
            db.close();
        }
        // Runs after the inner scope closes, once no QSqlDatabase handle to this connection
        // remains.
        QSqlDatabase::removeDatabase(name);
    }

private:
    QString m_database;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_connection;
};
