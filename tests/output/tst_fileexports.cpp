/*
 * Checks the CSV exports of reservations and customers and the iCalendar export. Each file is
 * written through a TestSession whose file dialog returns a preset name, then read back with
 * Python's csv module or the icalendar package through runPython and compared with the expected
 * values. addGuests stores values with quotes, commas, semicolons, line breaks and non-ASCII
 * letters, so reading them back tests the escaping. exportCalendar answers the modal date dialog
 * through a DialogScript. Other tests check that a cancelled or refused write leaves every file
 * untouched, and test line folding, text escaping and the date-range checks.
 */
#include "support/TestSupport.h"

#include "base/core/MealPeriods.h"
#include "data/core/Values.h"
#include "output/core/CalendarExport.h"
#include "output/core/CsvExport.h"
#include "output/ui/ExportCommands.h"
#include "output/ui/frmExportCalendar.h"

#include <QDateEdit>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

namespace
{

// The day the session clock starts on and most reservations fall on.
const QDate Day(2026, 6, 15);

// Stored times are the restaurant's wall clock, whatever the zone the tests run in.
QDateTime at(const QDate& date, const QTime& time)
{
    return MealPeriods::wallClock(date, time);
}

// Python's csv module, strict about quotes: a quote inside a value that is not doubled fails.
// The heading's names are separated by a comma and a blank, which it is told to skip.
const QString CsvReader = QStringLiteral(R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    print(json.dumps(list(csv.reader(f, strict=True, skipinitialspace=True))))
)");

// python3-icalendar: every event with its text values unescaped and its times as ISO text.
const QString CalendarReader = QStringLiteral(R"(
import json, sys
from icalendar import Calendar
cal = Calendar.from_ical(open(sys.argv[1], 'rb').read())
events = []
for ev in cal.walk('VEVENT'):
    e = {k: str(ev[k]) for k in ('UID', 'SUMMARY', 'LOCATION', 'DESCRIPTION') if k in ev}
    e['DTSTART'] = ev.decoded('DTSTART').isoformat()
    e['DTEND'] = ev.decoded('DTEND').isoformat() if 'DTEND' in ev else ''
    e['DTSTAMP'] = ev.decoded('DTSTAMP').isoformat()
    events.append(e)
print(json.dumps({'version': str(cal['VERSION']), 'events': events}))
)");

// Gives "(missing)" when the file cannot be opened, so a comparison shows it rather than matching
// an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Gives each record the Python script read, as a list of field texts. A failed run is only warned
// about; its output then parses to no JSON array, so an empty list comes back and the caller's row
// count no longer matches.
QList<QStringList> parsedCsv(const QString& path)
{
    const PythonRun run = runPython(CsvReader, {path});
    if (!run.ok)
        qWarning("%s", qPrintable(run.failure));
    QList<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(run.output).array()) {
        QStringList values;
        for (const QJsonValue& v : row.toArray())
            values << v.toString();
        rows << values;
    }
    return rows;
}

// Builds the heading the way the exports write it: each name in double quotes, joined by a comma
// and a blank, ended by CR LF; the names A and B give "A", "B" followed by CR LF.
QString headingLine(const QStringList& columns)
{
    QStringList quoted;
    for (const QString& c : columns)
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
    return quoted.join(QStringLiteral(", ")) + QStringLiteral("\r\n");
}

} // namespace

class TestFileExports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void csvReadsBackExactly_data();
    void csvReadsBackExactly();
    void emptyReservationTableGivesHeadingOnly();
    void cancelledOrRefusedWriteNothing_data();
    void cancelledOrRefusedWriteNothing();
    void calendarReadsBack();
    void calendarLinesFoldWithinOctetLimit();
    void calendarRangeChecks();

private:
    void addGuests();
    QString path(const QString& name) const { return m_ts->dir() + QLatin1Char('/') + name; }
    void exportCalendar(const QDate& from, const QDate& to);

    std::unique_ptr<TestSession> m_ts;
    // Ann's customer ID and the venue's ID, both set by addGuests and zero until it runs.
    qint64 m_ann = 0;
    qint64 m_venue = 0;
};

void TestFileExports::initTestCase()
{
    // Dates are written in the user's formats; the expected texts are those of the C locale.
    QLocale::setDefault(QLocale::c());
}

void TestFileExports::init()
{
    // The session clock stands at noon on Day; calendarRangeChecks expects the calendar dialog to
    // open on that day.
    m_ts = std::make_unique<TestSession>(at(Day, QTime(12, 0)));
    m_ts->openDatabase();
    // The cover word that appears in the calendar's texts, as in "(4 Covers)" and "Covers: 4".
    m_ts->session().CoverName = QStringLiteral("Cover");
}

void TestFileExports::cleanup()
{
    m_ts.reset();
}

// Stores two reservations: Ann's on Day from 19:00 to 21:00 with 4 covers, and one for customer 1
// from midnight to 01:30 the next day, which calendarReadsBack counts as cancelled. Ann's values
// hold quotes, commas, a semicolon, CRLF and a non-ASCII letter.
void TestFileExports::addGuests()
{
    Database& db = m_ts->db();
    // Customer 1, which the book already holds, gets a submitted date with a time, so its row
    // shows the full "2 Jan 2026 03:04:05".
    db.execute(QStringLiteral("UPDATE Customer SET SubmittedDate = '2026-01-02 03:04:05' "
                              "WHERE ID = 1"));
    m_ann = db.insert(QStringLiteral("Customer"),
                      {{QStringLiteral("FirstName"), QStringLiteral("Ann \"Nan\"")},
                       {QStringLiteral("LastName"), QStringLiteral("O'Hara, Jr; Sr")},
                       {QStringLiteral("Address1"), QStringLiteral("1 Main St\r\nFlat 2")},
                       {QStringLiteral("City"), QStringLiteral("Zürich")},
                       {QStringLiteral("Email"), QStringLiteral("ann@example.com")},
                       {QStringLiteral("Preferences"), QStringLiteral("Window seat, \"quiet\"")},
                       {QStringLiteral("ReferralID"), 2},
                       {QStringLiteral("SubmittedDate"), QStringLiteral("2026-06-01 00:00:00")}});
    // A venue name with a comma, for the calendar's LOCATION escaping.
    m_venue = Fixture::addVenue(db, QStringLiteral("Garden Room, upstairs"));
    const qint64 r = Fixture::addReservation(db, at(Day, QTime(19, 0)), at(Day, QTime(21, 0)), 2,
                                             m_venue, m_ann, 4);
    db.execute(QStringLiteral("UPDATE Reservation SET Notes = ?, PaymentMethod = ? WHERE ID = ?"),
               {QStringLiteral("Birthday, \"surprise\"\nbring cake"), QStringLiteral("Card"), r});
    // Starts exactly at midnight, and the expected row shows such a start as the date alone, "16
    // Jun 2026", while the end keeps its time.
    Fixture::addReservation(db, at(Day.addDays(1), QTime(0, 0)), at(Day.addDays(1), QTime(1, 30)),
                            5, m_venue, 1, 2);
}

void TestFileExports::csvReadsBackExactly_data()
{
    QTest::addColumn<bool>("customers");
    QTest::addColumn<QList<QStringList>>("rows");
    // Every row, the cancelled reservation and the placeholder customer included, in the
    // order they were stored.
    QTest::newRow("reservations") << false
                                  << QList<QStringList>{{"15 Jun 2026 19:00:00",
                                                         "15 Jun 2026 21:00:00", "1", "2",
                                                         "Birthday, \"surprise\"\nbring cake", "4",
                                                         "Card", "", "", "", "2"},
                                                        {"16 Jun 2026", "16 Jun 2026 01:30:00", "1",
                                                         "1", "", "2", "", "", "", "", "5"}};
    // Customer 1's fields are empty but for two; Ann's address keeps its CRLF inside the quoted
    // value, and her midnight submitted date is written as "1 Jun 2026" with no time.
    QTest::newRow("customers") << true
                               << QList<QStringList>{{"", "", "", "", "", "", "", "", "", "", "",
                                                      "", "", "3", "2 Jan 2026 03:04:05"},
                                                     {"Ann \"Nan\"", "O'Hara, Jr; Sr",
                                                      "1 Main St\r\nFlat 2", "", "Zürich", "", "",
                                                      "", "", "ann@example.com", "", "",
                                                      "Window seat, \"quiet\"", "2", "1 Jun 2026"}};
}

void TestFileExports::csvReadsBackExactly()
{
    QFETCH(bool, customers);
    QFETCH(QList<QStringList>, rows);
    addGuests();
    const QString file = path(QStringLiteral("export.csv"));
    m_ts->files->setNextFileName(file);
    customers ? ExportCustomers(m_ts->session()) : ExportReservations(m_ts->session());
    // A successful export shows no message.
    QCOMPARE(m_ts->prompter->texts(), QStringList());

    const QStringList& columns =
        customers ? CsvExport::customerColumns() : CsvExport::reservationColumns();
    const QByteArray bytes = readAll(file);
    // The raw bytes are checked for the heading because the reader skips the blank after each
    // comma and would not notice if it were missing.
    QVERIFY(bytes.startsWith(headingLine(columns).toUtf8()));
    QVERIFY(bytes.endsWith("\r\n"));
    const QList<QStringList> parsed = parsedCsv(file);
    // One record more than expected: the heading, which must equal the column list.
    QCOMPARE(parsed.size(), rows.size() + 1);
    QCOMPARE(parsed.first(), columns);
    QCOMPARE(parsed.mid(1), rows);
}

void TestFileExports::emptyReservationTableGivesHeadingOnly()
{
    // Without addGuests the book has no reservation, so the file holds the heading line and
    // nothing more.
    const QString file = path(QStringLiteral("none.csv"));
    m_ts->files->setNextFileName(file);
    ExportReservations(m_ts->session());
    QCOMPARE(QString::fromUtf8(readAll(file)), headingLine(CsvExport::reservationColumns()));
}

void TestFileExports::cancelledOrRefusedWriteNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("target"); // empty: the dialog is cancelled
    QTest::addColumn<QString>("message");
    // Only the read-only row targets old.csv itself; in every other row that file must still come
    // through unchanged.
    const QString old = QStringLiteral("old.csv");
    QTest::newRow("reservations cancelled") << "reservations" << QString() << QString();
    QTest::newRow("customers cancelled") << "customers" << QString() << QString();
    QTest::newRow("calendar cancelled") << "calendar" << QString() << QString();
    QTest::newRow("read-only file") << "customers" << old << "The file is read-only.";
    QTest::newRow("the book") << "reservations"
                              << "db.mdb"
                              << "It is the open database or one of its files.";
    // The SQLite write-ahead log beside the book counts as one of its files.
    QTest::newRow("the book's log") << "customers"
                                    << "db.mdb-wal"
                                    << "It is the open database or one of its files.";
    QTest::newRow("missing folder") << "calendar"
                                    << "gone/out.ics"
                                    << "Its folder does not exist.";
}

void TestFileExports::cancelledOrRefusedWriteNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, target);
    QFETCH(QString, message);
    addGuests();
    const QString oldFile = path(QStringLiteral("old.csv"));
    {
        QFile f(oldFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    // old.csv is made read-only only when a file is chosen, so the cancelled rows leave its
    // permissions as they were.
    if (!target.isEmpty())
        QFile::setPermissions(oldFile, QFile::ReadOwner | QFile::ReadGroup);
    const QString chosen = target.isEmpty() ? QString() : path(target);
    // Snapshots before the command: the book's bytes and the folder's file list, hidden files
    // included.
    const QByteArray bookBefore = readAll(path(QStringLiteral("db.mdb")));
    const QStringList filesBefore = QDir(m_ts->dir()).entryList(QDir::Files | QDir::Hidden);

    m_ts->files->setNextFileName(chosen);
    if (command == QLatin1String("calendar")) {
        exportCalendar(Day, Day);
    } else {
        command == QLatin1String("customers") ? ExportCustomers(m_ts->session())
                                              : ExportReservations(m_ts->session());
    }

    if (message.isEmpty()) {
        QCOMPARE(m_ts->prompter->texts(), QStringList());
    } else {
        // The refusal names the chosen path, a full stop, a line break and the reason, shown with
        // the error icon.
        QCOMPARE(m_ts->prompter->texts(), QStringList{QStringLiteral("Unable to write to file ") +
                                                      chosen + QStringLiteral(".\n") + message});
        QCOMPARE(m_ts->prompter->shown.first().icon, Prompter::Icon::Error);
    }
    QCOMPARE(readAll(oldFile), QByteArray("keep me"));
    QCOMPARE(QDir(m_ts->dir()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    QCOMPARE(readAll(path(QStringLiteral("db.mdb"))), bookBefore);
    // Both reservations from addGuests remain in the book.
    QCOMPARE(m_ts->db().scalar(QStringLiteral("SELECT count(*) FROM Reservation")).toInt(), 2);
}

void TestFileExports::exportCalendar(const QDate& from, const QDate& to)
{
    // The script step runs on the next modal window, which must be the calendar dialog: it sets
    // both dates and presses OK. script.done() then confirms the step ran, so a dialog that never
    // appeared fails the test.
    DialogScript script;
    script.then([from, to](QWidget* modal) {
        auto* dialog = qobject_cast<frmExportCalendar*>(modal);
        QVERIFY(dialog);
        dialog->dtFrom->setDate(from);
        dialog->dtTo->setDate(to);
        dialog->cmdOK->click();
    });
    ExportCalendar(m_ts->session(), nullptr);
    QVERIFY(script.done());
}

void TestFileExports::calendarReadsBack()
{
    addGuests();
    Database& db = m_ts->db();
    const qint64 t1 = Fixture::addTable(db, QStringLiteral("T1"), 4, m_venue);
    // A table name with a comma, so the description's list reads "T1, Bay, 2".
    const qint64 t2 = Fixture::addTable(db, QStringLiteral("Bay, 2"), 4, m_venue);
    // Ann's reservation was stored first, so it has the lowest ID.
    const qint64 ann = db.scalar(QStringLiteral("SELECT min(ID) FROM Reservation")).toLongLong();
    Fixture::assignTable(db, ann, t1);
    Fixture::assignTable(db, ann, t2);
    // A stay over midnight, in the night the clocks go forward in Europe: the wall clock is
    // written as it stands.
    const qint64 bo = Fixture::addCustomer(db, QStringLiteral("Bo"), QStringLiteral("Kim\\Lee"));
    const qint64 late =
        Fixture::addReservation(db, at(QDate(2026, 3, 28), QTime(23, 30)),
                                at(QDate(2026, 3, 29), QTime(2, 30)), 3, m_venue, bo, 2);
    // Departed, out of range, and (from addGuests) cancelled: not exported.
    Fixture::addReservation(db, at(Day, QTime(12, 0)), at(Day, QTime(13, 0)), 6, m_venue, bo, 2);
    Fixture::addReservation(db, at(Day.addDays(2), QTime(12, 0)), at(Day.addDays(2), QTime(13, 0)),
                            2, m_venue, bo, 2);

    const QString file = path(QStringLiteral("book.ics"));
    // Two rounds to the same file with the clock a minute apart: the second export replaces the
    // first, the UIDs stay the same, and DTSTAMP follows the clock each time.
    for (int round = 0; round < 2; ++round) {
        m_ts->files->setNextFileName(file);
        m_ts->clock->set(QDateTime(Day, QTime(12, round)));
        exportCalendar(QDate(2026, 3, 28), Day.addDays(1));
        QCOMPARE(m_ts->prompter->texts(), QStringList());
        // In the raw file the summary's comma and semicolon carry backslashes; the reader's values
        // below have them removed.
        QVERIFY(
            readAll(file).contains("\r\nSUMMARY:Ann \"Nan\" O'Hara\\, Jr\\; Sr (4 Covers)\r\n"));

        const PythonRun run = runPython(CalendarReader, {file});
        QVERIFY2(run.ok, qPrintable(run.failure));
        const QJsonObject calendar = QJsonDocument::fromJson(run.output).object();
        QCOMPARE(calendar.value("version").toString(), QStringLiteral("2.0"));
        const QJsonArray events = calendar.value("events").toArray();
        // Of the five reservations, only Bo's late stay and Ann's dinner are exported, the March
        // stay first.
        QCOMPARE(events.size(), 2);

        const QJsonObject first = events.at(0).toObject();
        QCOMPARE(first.value("UID").toString(), CalendarExport::uid(late));
        // Bo's backslash, escaped in the file, comes back single after the reader unescapes it.
        QCOMPARE(first.value("SUMMARY").toString(), QStringLiteral("Bo Kim\\Lee (2 Covers)"));
        // No offset follows the times, so isoformat gives them back exactly as written.
        QCOMPARE(first.value("DTSTART").toString(), QStringLiteral("2026-03-28T23:30:00"));
        QCOMPARE(first.value("DTEND").toString(), QStringLiteral("2026-03-29T02:30:00"));

        const QJsonObject second = events.at(1).toObject();
        QCOMPARE(second.value("UID").toString(), CalendarExport::uid(ann));
        QCOMPARE(second.value("SUMMARY").toString(),
                 QStringLiteral("Ann \"Nan\" O'Hara, Jr; Sr (4 Covers)"));
        QCOMPARE(second.value("LOCATION").toString(), QStringLiteral("Garden Room, upstairs"));
        QCOMPARE(second.value("DESCRIPTION").toString(),
                 QStringLiteral("Guest: Ann \"Nan\" O'Hara, Jr; Sr\nCovers: 4\n"
                                "Tables: T1, Bay, 2\nVenue: Garden Room, upstairs"));
        QCOMPARE(second.value("DTSTART").toString(), QStringLiteral("2026-06-15T19:00:00"));
        QCOMPARE(second.value("DTEND").toString(), QStringLiteral("2026-06-15T21:00:00"));
        // Python's isoformat writes UTC as "+00:00" where Qt writes "Z", hence the replace.
        QCOMPARE(second.value("DTSTAMP").toString(),
                 m_ts->clock->now().toUTC().toString(Qt::ISODate).replace("Z", "+00:00"));
    }
}

void TestFileExports::calendarLinesFoldWithinOctetLimit()
{
    // Two-octet characters across the fold: no line longer than 75 octets, no character cut,
    // and unfolding gives the line back.
    const QString line = QStringLiteral("DESCRIPTION:") + QString(100, QChar(0xE9)) +
                         QStringLiteral("x") + QString(40, QChar(0x20AC));
    // In UTF-8 the line is 12 + 100 × 2 + 1 + 40 × 3 = 333 octets, so it has to fold into several
    // physical lines joined by CRLF and a leading blank.
    const QByteArray folded = CalendarExport::foldLine(line);
    QVERIFY(folded.endsWith("\r\n"));
    // Dropping the final CRLF and splitting on LF gives the physical lines; the CR before each LF
    // is removed in the loop.
    const QList<QByteArray> physical = folded.chopped(2).split('\n');
    QVERIFY(physical.size() > 2);
    for (QByteArray part : physical) {
        if (part.endsWith('\r'))
            part.chop(1);
        // Each continuation keeps its leading blank here, so the blank counts toward the 75
        // octets.
        QVERIFY(part.size() <= 75);
        // A UTF-8 round trip gives back the same bytes only if no character was cut at a fold.
        QVERIFY(QString::fromUtf8(part).toUtf8() == part);
    }
    // Removing every CRLF plus blank unfolds the text, which must equal the original line.
    QCOMPARE(QString::fromUtf8(QByteArray(folded).replace("\r\n ", "").chopped(2)), line);
    // A backslash is doubled, a semicolon or comma gets a backslash, and both CRLF and LF become
    // backslash n.
    QCOMPARE(CalendarExport::escapeText(QStringLiteral("a\\b;c,d\r\ne\nf")),
             QStringLiteral("a\\\\b\\;c\\,d\\ne\\nf"));
}

void TestFileExports::calendarRangeChecks()
{
    addGuests();
    const QString file = path(QStringLiteral("empty.ics"));
    // A range without live reservations is told, and no file is asked for.
    m_ts->files->setNextFileName(file);
    exportCalendar(Day.addDays(1), Day.addDays(3));
    // Only addGuests' cancelled reservation falls between 16 and 18 June, so there is nothing to
    // export and the range is named in the message.
    QCOMPARE(m_ts->prompter->texts(),
             QStringList{"There are no reservations from 16-Jun-2026 to 18-Jun-2026 to export."});
    QVERIFY(!QFile::exists(file));

    // A last date before the first is refused and the dialog stays.
    m_ts->prompter->shown.clear();
    // A second run of the dialog, after the prompter's list was cleared above so that only the new
    // message is compared.
    DialogScript script;
    script.then([this](QWidget* modal) {
        auto* dialog = qobject_cast<frmExportCalendar*>(modal);
        QVERIFY(dialog);
        // The first date starts as Day, the day of the session clock set in init.
        QCOMPARE(dialog->dtFrom->date(), Day);
        dialog->dtTo->setDate(Day.addDays(-1));
        dialog->cmdOK->click();
        // The refused OK leaves the dialog open, so Cancel is pressed to close it and let
        // ExportCalendar return.
        QVERIFY(dialog->isVisible());
        QCOMPARE(m_ts->prompter->texts(),
                 QStringList{"The last date is before the first date. Please choose the dates "
                             "again."});
        dialog->cmdCancel->click();
    });
    ExportCalendar(m_ts->session(), nullptr);
    QVERIFY(script.done());
    // Cancelling after the refusal still writes no file.
    QVERIFY(!QFile::exists(file));
}

QTEST_MAIN(TestFileExports)
#include "tst_fileexports.moc"
