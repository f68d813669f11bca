#include "TestSupport.h"

#include "base/core/Schema.h"
#include "data/core/Values.h"

#include <QApplication>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <csignal>
#include <sys/resource.h>

Prompter::Answer ScriptedPrompter::present(Icon icon, const QString& text, Buttons buttons,
                                           Answer defaultAnswer, const QString&)
{
    // Every prompt is recorded, including those answered by the default.
    shown.push_back({icon, text, buttons});
    if (m_answers.empty())
        return defaultAnswer;
    const Answer a = m_answers.front();
    m_answers.pop_front();
    return a;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList t;
    for (const auto& r : shown)
        t << r.text;
    return t;
}

bool ScriptedPrinter::pageSetup()
{
    // The count rises before the queue is checked, so it includes dialogs accepted by default.
    ++pageSetupsShown;
    if (m_pageSetups.empty())
        return true;
    const bool accepted = m_pageSetups.front();
    m_pageSetups.pop_front();
    return accepted;
}

Printer::Result ScriptedPrinter::next()
{
    // Both print calls share this one queue, so queued results are taken in call order whichever
    // kind of print asks first.
    ++printDialogsShown;
    if (m_results.empty())
        return Result::Printed;
    const Result r = m_results.front();
    m_results.pop_front();
    return r;
}

Printer::Result ScriptedPrinter::printPicture(const QImage& picture)
{
    const Result r = next();
    // Only a Printed result keeps the picture; any other result leaves pictures unchanged.
    if (r == Result::Printed)
        pictures << picture;
    return r;
}

Printer::Result ScriptedPrinter::printText(const QString& text)
{
    const Result r = next();
    if (r == Result::Printed)
        texts << text;
    return r;
}

void isolateSettings(const QString& folder)
{
    // Both formats are redirected, so QSettings lands under folder whichever format it uses.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

TestSession::TestSession(const QDateTime& now)
{
    // Isolation comes first, so any settings the Session constructor reads already come from the
    // temporary folder.
    isolateSettings(m_dir.path() + QStringLiteral("/config"));
    m_session = std::make_unique<Session>();
    auto c = std::make_unique<FixedClock>(now);
    // The pointer is taken before ownership moves into the session; it stays valid only while
    // m_session lives.
    clock = c.get();
    m_session->setClock(std::move(c));
    auto p = std::make_unique<ScriptedPrompter>();
    prompter = p.get();
    m_session->setPrompter(std::move(p));
    auto s = std::make_unique<RecordingShell>();
    shell = s.get();
    m_session->setShell(std::move(s));
    auto f = std::make_unique<ScriptedFileDialogs>();
    files = f.get();
    m_session->setFileDialogs(std::move(f));
    auto h = std::make_unique<RecordingHelp>();
    help = h.get();
    m_session->setHelp(std::move(h));
    auto pr = std::make_unique<ScriptedPrinter>();
    printer = pr.get();
    m_session->setPrinter(std::move(pr));
    m_session->settings().setDbPath(m_dir.path() + QStringLiteral("/"));
}

TestSession::~TestSession()
{
    // The session is destroyed before the drop so that its server connection is gone first.
    m_session.reset();
    if (!m_serverDatabase.isEmpty())
        dropServerDatabase(m_serverDatabase);
}

void TestSession::openDatabase()
{
    if (testServer().isEmpty()) {
        db().open(m_dir.path() + QStringLiteral("/db.mdb"));
        return;
    }
    // The name is created once per session, so calling openDatabase again reopens the same server
    // database.
    if (m_serverDatabase.isEmpty())
        m_serverDatabase = createServerDatabase();
    // The main window opens what the settings name, as it does for a terminal.
    session().settings().setServerOverride(serverConnection());
    // A refusal only warns, leaving the test to fail on its own assertions.
    if (db().openServer(serverConnection()) == Database::OpenStatus::Refused)
        qWarning("server book refused: %s", qPrintable(db().lastOpenError()));
}

QString TestSession::serverConnection() const
{
    // With a server string "host=h" and database t4321_1 the result is "host=h dbname=t4321_1".
    return m_serverDatabase.isEmpty()
               ? QString()
               : testServer() + QStringLiteral(" dbname=") + m_serverDatabase;
}

ProgramRun runWithoutDisplay(const QString& program, const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these three variables the child has no display to reach and no forced platform
    // plugin.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    ProgramRun run;
    // A timeout of -1 waits indefinitely; if the process never starts, run keeps exitCode -1 and
    // empty output.
    if (!p.waitForFinished(-1))
        return run;
    // A crash is reported as -1, the same value as a failure to start.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.output = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.errors = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

QString testServer()
{
    return qEnvironmentVariable("ORLENZA_TEST_SERVER");
}

namespace
{

// Runs one statement on the server's maintenance database.
bool onMaintenance(const QString& sql)
{
    const QString name = QStringLiteral("orlenza-test-maintenance");
    bool ok = false;
    {
        // A named connection leaves the default connection untouched; the braces end every
        // QSqlDatabase copy before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        // The test server string plus dbname=postgres reaches the maintenance database rather than
        // a session's own.
        db.setConnectOptions(testServer() + QStringLiteral(" dbname=postgres"));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok)
                qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        } else {
            qWarning("test server: %s", qPrintable(db.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

QString createServerDatabase()
{
    static int counter = 0;
    // Process id plus counter: in process 4321 the third call gives t4321_3; the leading letter
    // keeps it a plain identifier.
    QString name = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    // Without a database no server test can run, so failure aborts the process.
    if (!onMaintenance(QStringLiteral("CREATE DATABASE %1").arg(name)))
        qFatal("cannot create a database on the test server");
    return name;
}

void dropServerDatabase(const QString& name)
{
    // The result is ignored; IF EXISTS tolerates a missing database, and FORCE ends connections
    // still open on it.
    onMaintenance(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

namespace Fixture
{

void refuseWrites(Database& db, const QString& name, const QString& event, const QString& table)
{
    // On SQLite the trigger body itself aborts the statement with the message 'refused'.
    if (!db.isServer()) {
        db.execute(QStringLiteral("CREATE TRIGGER %1 %2 ON %3 BEGIN SELECT RAISE(ABORT, "
                                  "'refused'); END")
                       .arg(name, event, table));
        return;
    }
    // A PostgreSQL trigger must call a function, so one named like the trigger is created first;
    // %1 appears twice in the trigger statement and both take name.
    db.execute(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                              "RAISE EXCEPTION 'refused'; END$$")
                   .arg(name));
    db.execute(QStringLiteral("CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                   .arg(name, event, table));
}

qint64 addVenue(Database& db, const QString& name)
{
    return db.insert(QStringLiteral("Venue"), {{QStringLiteral("Name"), name}});
}

qint64 addTable(Database& db, const QString& name, int covers, qint64 venueId,
                const QString& comments)
{
    const qint64 id = db.insert(QStringLiteral("table"), {{QStringLiteral("Name"), name},
                                                          {QStringLiteral("TotalCovers"), covers},
                                                          {QStringLiteral("VenueID"), venueId},
                                                          {QStringLiteral("Comments"), comments}});
    // Each table added here is also linked to TableBlockID 1.
    db.insert(QStringLiteral("Table_TableBlock"),
              {{QStringLiteral("TableID"), id}, {QStringLiteral("TableBlockID"), 1}});
    return id;
}

qint64 addCustomer(Database& db, const QString& first, const QString& last,
                   const QString& salutation)
{
    return db.insert(QStringLiteral("Customer"),
                     withCustomerSortKeys({{QStringLiteral("FirstName"), first},
                                           {QStringLiteral("LastName"), last},
                                           {QStringLiteral("Salutation"), salutation}}));
}

qint64 addReservation(Database& db, const QDateTime& start, const QDateTime& end, int status,
                      qint64 venueId, qint64 customerId, int covers)
{
    // Start and end are stored in the database's date-time form through toDbDateTime.
    return db.insert(QStringLiteral("Reservation"),
                     {{QStringLiteral("ReservationDate"), toDbDateTime(start)},
                      {QStringLiteral("ReservationToDate"), toDbDateTime(end)},
                      {QStringLiteral("CustomerID"), customerId},
                      {QStringLiteral("NoGuests"), covers},
                      {QStringLiteral("ReservationStatusID"), status},
                      {QStringLiteral("VenueID"), venueId}});
}

void assignTable(Database& db, qint64 reservationId, qint64 tableId)
{
    db.insert(QStringLiteral("ReservationTable"), {{QStringLiteral("ReservationID"), reservationId},
                                                   {QStringLiteral("TableID"), tableId}});
}

void assignTableUnguarded(Database& db, qint64 reservationId, qint64 tableId)
{
    // Removing the guards, inserting and restoring them all happen inside one transaction.
    db.transaction([&] {
        if (db.isServer()) {
            // On the server the user triggers are switched off only for this insert and the
            // serverHeldStays statement, then switched back on.
            db.execute(QStringLiteral("ALTER TABLE reservationtable DISABLE TRIGGER USER"));
            assignTable(db, reservationId, tableId);
            db.execute(SqlDialect::serverHeldStays());
            db.execute(QStringLiteral("ALTER TABLE reservationtable ENABLE TRIGGER USER"));
            return;
        }
        // On SQLite the guards are dropped by name and recreated from their statements once the
        // row is in.
        for (const QString& name : bookingGuardNames())
            db.execute(QStringLiteral("DROP TRIGGER %1").arg(name));
        assignTable(db, reservationId, tableId);
        for (const QString& statement : bookingGuardStatements())
            db.execute(statement);
    });
}

void setPeriods(Database& db, const QTime& endBreakfast, const QTime& endLunch)
{
    db.execute(QStringLiteral("UPDATE settings SET endbreakfastat = ?, endlunchat = ?"),
               {toDbTime(endBreakfast), toDbTime(endLunch)});
}

} // namespace Fixture

namespace Check
{

int doubleBookings(const Database& db)
{
    // b.ReservationID > a.ReservationID counts each pair once and excludes a row paired with
    // itself; the <= tests count stays that share an endpoint, so one ending at 21:00 and another
    // starting at 21:00 on the same table give 1.
    return db
        .scalar(QStringLiteral(
            "SELECT count(*) FROM ReservationTable a JOIN Reservation ra ON ra.ID = "
            "a.ReservationID JOIN ReservationTable b ON b.TableID = a.TableID AND "
            "b.ReservationID > a.ReservationID JOIN Reservation rb ON rb.ID = b.ReservationID "
            "WHERE ra.ReservationStatusID NOT IN (5, 6) AND rb.ReservationStatusID NOT IN (5, 6) "
            "AND ra.ReservationDate <= rb.ReservationToDate AND "
            "rb.ReservationDate <= ra.ReservationToDate"))
        .toInt();
}

} // namespace Check

PythonRun runPython(const QString& script, const QStringList& args)
{
    PythonRun run;
    QProcess python;
    // The script goes after -c, and args follow it as the script's remaining command-line
    // arguments.
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral("-c"), script} + args);
    // This is false both on the 60-second timeout and when python3 never starts; errorString names
    // which.
    if (!python.waitForFinished(60000)) {
        run.failure = QStringLiteral("python3 did not run: ") + python.errorString();
        return run;
    }
    run.output = python.readAllStandardOutput();
    // Success needs a normal exit with code 0; standard error is read only on failure.
    run.ok = python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    if (!run.ok)
        run.failure = QString::fromUtf8(python.readAllStandardError());
    return run;
}

DialogScript::DialogScript()
{
    connect(&m_timer, &QTimer::timeout, this, &DialogScript::poll);
    // The 5 ms poll is what notices a modal dialog while the command's own event loop runs.
    m_timer.start(5);
}

void DialogScript::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    // m_last stops the same open dialog from being handled twice; the QPointer turns null once
    // that widget is deleted.
    if (!modal || modal == m_last)
        return;
    m_last = modal;
    ++m_seen;
    std::function<void(QWidget*)> step;
    // Steps are used once each in order; after them the otherwise step handles every further
    // dialog, and with neither the dialog is closed.
    if (!m_steps.empty()) {
        step = std::move(m_steps.front());
        m_steps.pop_front();
    } else if (m_otherwise) {
        step = m_otherwise;
    } else {
        modal->close();
        return;
    }
    // Run outside this timer's own call, so that a step whose click opens a nested dialog
    // leaves the timer free to see it.
    QTimer::singleShot(0, modal, [step = std::move(step), modal] { step(modal); });
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    // Ignoring SIGXFSZ makes an oversized write fail with EFBIG instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    // Only the soft limit changes; if bytes exceeds the hard limit setrlimit fails and m_set stays
    // false.
    m_before = qint64(limit.rlim_cur);
    limit.rlim_cur = rlim_t(bytes);
    m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    // The old soft limit is restored only when it was actually changed.
    if (m_set && getrlimit(RLIMIT_FSIZE, &limit) == 0) {
        limit.rlim_cur = rlim_t(m_before);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
}
