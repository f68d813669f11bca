// Several terminals on one server book, each a process of its own (tests/helpers/terminal.cpp).
#include "support/TestSupport.h"

#include "base/core/BookChanges.h"
#include "base/core/MealPeriods.h"
#include "reservations/core/DayView.h"

#include <QDeadlineTimer>
#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

namespace
{

// Each terminal process gets this day as an ISO date, and the day view test reads back the same
// day.
const QDate FirstDay(2026, 7, 1);
// Eight processes with 200 attempts each, so the racing test expects 1600 results, each either
// booked or refused.
constexpr int Terminals = 8;
constexpr int Attempts = 200;

// One terminal process, started and waiting for the word to begin.
class Terminal
{
public:
    Terminal(const QString& connection, qint64 venueId, int number, int attempts,
             const QVector<qint64>& tables)
    {
        // The helper reads its arguments by position: connection, venue, terminal number, attempts
        // and first day, followed by one argument per table id.
        QStringList args{connection, QString::number(venueId), QString::number(number),
                         QString::number(attempts), FirstDay.toString(Qt::ISODate)};
        for (const qint64 t : tables)
            args << QString::number(t);
        m_process.start(QStringLiteral(TERMINAL), args);
    }
    ~Terminal()
    {
        // A process still running, for example after a failed check, is killed, so no terminal
        // outlives its test.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool waitReady()
    {
        // Waits until a whole line has arrived, up to 30 seconds for each read.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000))
                return false;
        }
        // Ready only if the first line is exactly ready. Any other line counts as a failed start.
        return m_process.readLine().trimmed() == "ready";
    }
    void go()
    {
        m_process.write("go\n");
        // Sent now, not when this terminal is next waited for: all of them start together.
        m_process.waitForBytesWritten(5000);
        // Closing standard input after go means the helper receives nothing more.
        m_process.closeWriteChannel();
    }
    // The process may have ended already while a signal was awaited.
    bool finish()
    {
        // waitForFinished on a process that has already ended returns false, so the state is
        // checked first.
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(60000))
            return false;
        // Success needs both a normal exit and an exit code of 0, so a crash or a kill also fails.
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    // Reads everything the process wrote to standard output, one entry per line.
    QStringList lines() { return QString::fromUtf8(m_process.readAll()).split(QLatin1Char('\n')); }
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

private:
    QProcess m_process;
};

// A writer of plain SQL on a connection of its own (psql), as another tool writes: each step
// is sent at once, and its end is known by a marker echoed after it.
class SqlWriter
{
public:
    explicit SqlWriter(const QString& connection)
    {
        // -X skips the psqlrc file, and -q, -A and -t leave only bare values, so the pid query
        // prints just the number.
        m_process.start(QStringLiteral("psql"),
                        {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                         QStringLiteral("-t"), QStringLiteral("-d"), connection});
        // The pid lets endsOrWaits find this session in pg_stat_activity. It stays 0 when psql
        // gives no answer within 30 seconds, and the test checks for that.
        send(QStringLiteral("SELECT pg_backend_pid();"));
        if (finished(30000))
            m_pid = m_output.trimmed().toLongLong();
    }
    ~SqlWriter()
    {
        // Closing psql's input ends it. If it is not gone within 5 seconds it is killed.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    SqlWriter(const SqlWriter&) = delete;
    SqlWriter& operator=(const SqlWriter&) = delete;

    qint64 pid() const { return m_pid; }
    void send(const QString& sql)
    {
        m_output.clear();
        // psql reads its input in order, so the echoed marker appears only after the step has
        // finished and printed its output.
        m_process.write((sql + QStringLiteral("\n\\echo ") + Marker + QLatin1Char('\n')).toUtf8());
        m_process.waitForBytesWritten(5000);
    }
    // Whether the last step ended within the time given.
    bool finished(int ms)
    {
        QDeadlineTimer deadline(ms);
        // Output is gathered until the marker arrives. A step still running when time is up keeps
        // its partial output, so a later call can still see it finish.
        while (!m_output.contains(Marker)) {
            // When the deadline has passed, the remaining time is zero and waiting ends at once.
            // The result then depends only on whether the marker has arrived.
            if (!m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                return m_output.contains(Marker);
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        }
        // Without the marker, m_output holds only the step's own output, for example the pid.
        m_output.remove(Marker);
        return true;
    }
    QString errors()
    {
        // readAllStandardError empties the buffer each time, so the errors are added up across
        // calls.
        m_errors += QString::fromUtf8(m_process.readAllStandardError());
        return m_errors;
    }

private:
    static inline const QString Marker = QStringLiteral("--step-done--");
    QProcess m_process;
    QString m_output;
    QString m_errors;
    qint64 m_pid = 0;
};

// Waits until the writer's step ends or waits on a lock another transaction holds.
bool endsOrWaits(const Database& db, SqlWriter& writer)
{
    // Up to 400 rounds, each with a 25 ms wait and one query, so a step that neither ends nor
    // waits fails after roughly ten seconds.
    for (int tries = 0; tries < 400; ++tries) {
        if (writer.finished(25))
            return true;
        // A lock wait means the step is blocked by the other writer's open transaction and cannot
        // end until that writer commits.
        if (db.scalar(QStringLiteral("SELECT wait_event_type = 'Lock' FROM pg_stat_activity "
                                     "WHERE pid = ?"),
                      {writer.pid()})
                .toBool())
            return true;
    }
    return false;
}

struct Outcome {
    // Reported reservation id -> its tables, ascending.
    QMap<qint64, QVector<qint64>> booked;
    // Added up across all terminals from their done lines.
    int refused = 0;
};

// Reads "booked <id> <table>,..." and "done <booked> <refused>" lines.
bool readOutcome(const QStringList& lines, Outcome& out)
{
    bool done = false;
    for (const QString& line : lines) {
        // For example, "booked 12 3,5" gives reservation 12 with tables 3 and 5, and "done 7 3"
        // adds 3 refusals. The booked count in the done line is not used.
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() == 3 && words[0] == QLatin1String("booked")) {
            QVector<qint64> tables;
            for (const QString& t : words[2].split(QLatin1Char(',')))
                tables << t.toLongLong();
            std::sort(tables.begin(), tables.end());
            out.booked.insert(words[1].toLongLong(), tables);
        } else if (words.size() == 3 && words[0] == QLatin1String("done")) {
            out.refused += words[2].toInt();
            done = true;
        }
    }
    // False when no done line was seen, so a terminal that did not report its end fails the test.
    return done;
}

QVector<qint64> storedTables(const Database& db, qint64 reservationId)
{
    QVector<qint64> tables;
    // Only reservations with status 2 are read. For any other status the list comes back empty and
    // no longer matches the tables the terminal reported.
    QSqlQuery q = db.query(QStringLiteral("SELECT rt.TableID FROM ReservationTable rt JOIN "
                                          "Reservation r ON r.ID = rt.ReservationID WHERE "
                                          "r.ID = ? AND r.ReservationStatusID = 2 "
                                          "ORDER BY rt.TableID"),
                           {reservationId});
    while (q.next())
        tables << q.value(0).toLongLong();
    return tables;
}

} // namespace

class TestTerminals : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void racingTerminalsNeverShareATable();
    void bookingOfAnotherTerminalReachesTheDayView();
    void interleavedWritersNeverShareATable_data();
    void interleavedWritersNeverShareATable();
    void conflictLostToAnotherTerminalIsRunAgain_data();
    void conflictLostToAnotherTerminalIsRunAgain();

private:
    std::unique_ptr<TestSession> m_ts;
    qint64 m_venue = 0;
    QVector<qint64> m_tables;
};

void TestTerminals::init()
{
    if (testServer().isEmpty())
        QSKIP("needs the test server (ORLENZA_TEST_SERVER)");
    m_ts = std::make_unique<TestSession>();
    // Every test starts on a new server book. Six tables of four covers are added in a new venue,
    // and the terminals share them.
    m_ts->openDatabase();
    Database& db = m_ts->db();
    m_venue = Fixture::addVenue(db, QStringLiteral("Terrace"));
    m_tables.clear();
    for (int t = 1; t <= 6; ++t)
        m_tables << Fixture::addTable(db, QStringLiteral("T%1").arg(t), 4, m_venue);
}

void TestTerminals::cleanup()
{
    m_ts.reset();
}

void TestTerminals::racingTerminalsNeverShareATable()
{
    std::vector<std::unique_ptr<Terminal>> terminals;
    // All processes are started and checked for ready before any is told to go, so they race for
    // the same tables.
    for (int n = 0; n < Terminals; ++n)
        terminals.push_back(
            std::make_unique<Terminal>(m_ts->serverConnection(), m_venue, n, Attempts, m_tables));
    for (auto& t : terminals)
        QVERIFY2(t->waitReady(), qPrintable(t->errors()));
    for (auto& t : terminals)
        t->go();

    Outcome outcome;
    for (auto& t : terminals) {
        // The process finishes before its output is read, so all of its lines are there.
        const bool finished = t->finish();
        const QStringList lines = t->lines();
        QVERIFY2(finished, qPrintable(lines.join(QLatin1Char('\n')) + t->errors()));
        QVERIFY2(readOutcome(lines, outcome), qPrintable(lines.join(QLatin1Char('\n'))));
    }

    qInfo("%d booked, %d refused", int(outcome.booked.size()), outcome.refused);
    const Database& db = m_ts->db();
    QCOMPARE(Check::doubleBookings(db), 0);
    // The terminals met: some were refused, and the days were not all lost.
    QVERIFY(outcome.refused > 0);
    QVERIFY(!outcome.booked.isEmpty());
    // Every attempt ends as exactly one booking or one refusal.
    QCOMPARE(outcome.booked.size() + outcome.refused, Terminals * Attempts);
    // What each terminal was told is what the book holds, and the book holds nothing else.
    for (auto it = outcome.booked.constBegin(); it != outcome.booked.constEnd(); ++it)
        QCOMPARE(storedTables(db, it.key()), it.value());
    // The venue holds only the bookings the terminals reported, with no extra stored rows.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT count(*) FROM Reservation WHERE VenueID = ?"), {m_venue})
            .toInt(),
        outcome.booked.size());
}

void TestTerminals::bookingOfAnotherTerminalReachesTheDayView()
{
    const Database& db = m_ts->db();
    BookChanges changes(db);
    // Listening starts before the other terminal runs, so its change cannot be missed.
    changes.listen();
    QSignalSpy spy(&changes, &BookChanges::changed);

    Terminal other(m_ts->serverConnection(), m_venue, 0, 1, m_tables);
    QVERIFY2(other.waitReady(), qPrintable(other.errors()));
    other.go();
    // Within a second of the other terminal's start.
    QVERIFY(spy.wait(1000));
    // The signal's first argument is the set of lowercase table names that changed.
    const auto tables = spy.at(0).at(0).value<QSet<QString>>();
    QVERIFY(tables.contains(QStringLiteral("reservation")));

    QVERIFY(other.finish());
    Outcome outcome;
    QVERIFY(readOutcome(other.lines(), outcome));
    QCOMPARE(outcome.booked.size(), 1);
    const qint64 id = outcome.booked.firstKey();

    DayView::Filter filter;
    filter.date = FirstDay;
    filter.period = MealPeriods::AllDay;
    filter.venueId = m_venue;
    const auto listing = DayView::load(db, filter);
    QVERIFY(listing.has_value());
    QCOMPARE(listing->rows.size(), 1);
    QCOMPARE(listing->rows[0].id, id);
    // The fourth cell lists the tables of the one booking the helper made, in the day view's own
    // format.
    QCOMPARE(listing->rows[0].cells.at(3), QStringLiteral("T1, T2, T3"));
}

void TestTerminals::interleavedWritersNeverShareATable_data()
{
    QTest::addColumn<QString>("isolation");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    // %1 and %2 are two tables; R1 holds the first at noon, R3 the second from 7 PM to 9 PM.
    const QString move = QStringLiteral(
        "UPDATE reservation SET reservationdate = '2026-07-01 19:30:00', reservationtodate = "
        "'2026-07-01 20:30:00' WHERE id = 900001");
    // Table 2 is added to R1. With the stay moved to 19:30 to 20:30, it overlaps R3's 19:00 to
    // 21:00 on table 2, whichever step comes first.
    const QString add =
        QStringLiteral("INSERT INTO reservationtable (reservationid, tableid) VALUES (900001, %2)");
    const QString snapshot = QStringLiteral("SELECT count(*) FROM reservation");
    const auto booking = [](int id) {
        // arg(id) fills both %1 with the id, and arg("%1") turns %2 into %1, which fill later
        // replaces with the first table. For 900011 this gives a booking from 18:00 to 20:00 on
        // table 1. The two writers' bookings therefore clash with each other, but not with R1 at
        // noon.
        return QStringLiteral("INSERT INTO reservation (id, reservationdate, reservationtodate, "
                              "reservationstatusid, venueid) VALUES (%1, '2026-07-01 "
                              "18:00:00', '2026-07-01 20:00:00', 2, 1); INSERT INTO "
                              "reservationtable (reservationid, tableid) VALUES (%1, %2)")
            .arg(id)
            .arg(QStringLiteral("%1"));
    };
    // Each of the three cases runs under each isolation level, which makes nine rows.
    for (const char* level : {"READ COMMITTED", "REPEATABLE READ", "SERIALIZABLE"}) {
        const QString isolation = QString::fromLatin1(level);
        QTest::addRow("stay moved, then a table added (%s)", level)
            << isolation << QStringList{move} << QStringList{add};
        QTest::addRow("table added, then the stay moved (%s)", level)
            << isolation << QStringList{add} << QStringList{move};
        QTest::addRow("two snapshots, one table (%s)", level)
            << isolation << QStringList{snapshot, booking(900011)}
            << QStringList{snapshot, booking(900012)};
    }
}

// Two writers in transactions of the isolation given: the first writes and waits before its
// commit; the second writes meanwhile (and may wait on the first); then both commit. Whatever
// the order, one of them is refused and no table is booked twice.
void TestTerminals::interleavedWritersNeverShareATable()
{
    QFETCH(QString, isolation);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    const Database& db = m_ts->db();
    // Fixed ids, because the SQL of the data rows names 900001 directly.
    db.execute(QStringLiteral("INSERT INTO Reservation (ID, ReservationDate, ReservationToDate, "
                              "ReservationStatusID, VenueID) VALUES (900001, '2026-07-01 "
                              "12:00:00', '2026-07-01 13:00:00', 2, 1), (900003, '2026-07-01 "
                              "19:00:00', '2026-07-01 21:00:00', 2, 1)"));
    Fixture::assignTable(m_ts->db(), 900001, m_tables[0]);
    Fixture::assignTable(m_ts->db(), 900003, m_tables[1]);
    // Replaces %1 and %2 with the ids of the first and second table.
    const auto fill = [this](const QString& sql) {
        return QString(sql)
            .replace(QLatin1String("%1"), QString::number(m_tables[0]))
            .replace(QLatin1String("%2"), QString::number(m_tables[1]));
    };

    SqlWriter a(m_ts->serverConnection());
    SqlWriter b(m_ts->serverConnection());
    QVERIFY(a.pid() > 0 && b.pid() > 0);
    // Both transactions begin before either writer writes.
    a.send(QStringLiteral("BEGIN ISOLATION LEVEL ") + isolation + QLatin1Char(';'));
    QVERIFY(a.finished(10000));
    b.send(QStringLiteral("BEGIN ISOLATION LEVEL ") + isolation + QLatin1Char(';'));
    QVERIFY(b.finished(10000));
    // Each writer's snapshot is taken before the other writes.
    if (first.size() > 1) {
        a.send(first.takeFirst() + QLatin1Char(';'));
        QVERIFY(a.finished(10000));
        b.send(second.takeFirst() + QLatin1Char(';'));
        QVERIFY(b.finished(10000));
    }
    a.send(fill(first.first()) + QLatin1Char(';'));
    QVERIFY(a.finished(10000));
    b.send(fill(second.first()) + QLatin1Char(';'));
    // b's write may block on a lock that a holds. Waiting for the lock is accepted, because it
    // ends only when a commits.
    QVERIFY2(endsOrWaits(db, b), qPrintable(b.errors()));
    a.send(QStringLiteral("COMMIT;"));
    QVERIFY2(a.finished(10000), qPrintable(a.errors()));
    // After a's commit, b's step ends in either success or an error.
    QVERIFY(b.finished(10000));
    b.send(QStringLiteral("COMMIT;"));
    QVERIFY(b.finished(10000));

    QVERIFY2(a.errors().isEmpty(), qPrintable(a.errors()));
    // b is the refused writer, and its ERROR shows up on psql's standard error.
    QVERIFY2(b.errors().contains(QLatin1String("ERROR")), "the second writer was not refused");
    QCOMPARE(Check::doubleBookings(db), 0);
}

void TestTerminals::conflictLostToAnotherTerminalIsRunAgain_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("failingRuns");
    QTest::addColumn<int>("runs");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("thrown");
    // 40P01 and 40001 are PostgreSQL's codes for deadlock and serialization failure, which are
    // retried. P0001 is the code RAISE EXCEPTION uses by default, and it is not retried. A run
    // that fails on its last try throws that state.
    QTest::newRow("deadlock once") << "40P01" << 1 << 2 << 1 << QString();
    QTest::newRow("serialization twice") << "40001" << 2 << 3 << 1 << QString();
    // Five runs: the bound the data layer keeps.
    QTest::newRow("deadlock every time") << "40P01" << 1000 << 5 << 0 << "40P01";
    QTest::newRow("guard refusal") << "P0001" << 1 << 1 << 0 << "P0001";
}

// The server fails the transaction as it fails the loser of a deadlock; each run writes a row
// first, so a run that failed must leave nothing behind.
void TestTerminals::conflictLostToAnotherTerminalIsRunAgain()
{
    QFETCH(QString, state);
    QFETCH(int, failingRuns);
    const Database& db = m_ts->db();
    int runs = 0;
    QString thrown;
    try {
        // Each run adds a venue before it fails, so a stored count of 1 shows that every failed
        // run was rolled back and only the successful one kept its row.
        db.transaction([&] {
            ++runs;
            Fixture::addVenue(m_ts->db(), QStringLiteral("Retried"));
            // The first failingRuns runs fail. With 1000 the transaction gives up first, after 5
            // runs.
            if (runs <= failingRuns)
                db.execute(QStringLiteral("DO $$BEGIN RAISE EXCEPTION 'lost' USING ERRCODE = "
                                          "'%1'; END$$")
                               .arg(state));
        });
    } catch (const DbError& e) {
        thrown = e.state();
    }
    // QTEST compares the value with the current row's column of the same name.
    QTEST(runs, "runs");
    QTEST(db.scalar(QStringLiteral("SELECT count(*) FROM Venue WHERE Name = 'Retried'")).toInt(),
          "stored");
    QTEST(thrown, "thrown");
}

// No widgets are needed, but QSignalSpy::wait still runs an event loop.
QTEST_GUILESS_MAIN(TestTerminals)
#include "tst_terminals.moc"
