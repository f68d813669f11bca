/*
 * Checks that the program's file writers (customer, reservation and mailing-list exports,
 * calendar, PDF and backup) leave an existing file untouched when the write fails or is cancelled,
 * that CSV fields starting like a formula are kept as text, and that symbolic links are followed
 * before a target is checked against the book's own files. Each test gets a fresh TestSession
 * whose clock is noon on Day. `run` drives one writer through its real command, answering file
 * choosers and wizard pages ahead of time. Failure is forced by a FileSizeLimit of 512 held only
 * around the run, and cancellation by a CancelProgress held the same way.
 */
#include "support/TestSupport.h"

#include "base/core/MealPeriods.h"
#include "output/core/CsvExport.h"
#include "output/core/OutputFile.h"
#include "output/ui/ExportCommands.h"
#include "output/ui/frmExportCalendar.h"
#include "output/ui/frmPrintText.h"
#include "output/ui/frmWizMailList.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>

namespace
{

const QDate Day(2026, 6, 15);
const QByteArray OldBytes = "the file as it was\n";

// Returns "(missing)" when the file cannot be opened, so a comparison with OldBytes fails and
// prints a readable value instead of an empty array.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A script step for the mailing-list wizard: on the named page, click the named button.
std::function<void(QWidget*)> press(const char* page, const char* button)
{
    return [page, button](QWidget* modal) {
        // The modal's object name must match the page the step was written for; otherwise the
        // failure message is the name of the page actually shown, or "(none)".
        QVERIFY2(modal && modal->objectName() == QLatin1String(page),
                 modal ? qPrintable(modal->objectName()) : "(none)");
        auto* b = modal->findChild<QPushButton*>(QString::fromLatin1(button));
        QVERIFY(b);
        b->click();
    };
}

// Cancels the progress box as soon as the work first lets events through, whatever dialogs
// come before it.
class CancelProgress
{
public:
    // A zero-interval timer fires on each pass of the event loop. Each firing scans the top-level
    // widgets, so dialogs that are not a QProgressDialog, such as the calendar's date box, are
    // left for DialogScript. The timer stops after the first cancel.
    CancelProgress()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QProgressDialog*>(w)) {
                    box->cancel();
                    m_timer.stop();
                }
            }
        });
        m_timer.start(0);
    }

private:
    // Destroyed with the object, so cancelling stops at the end of the scope that holds it.
    QTimer m_timer;
};

} // namespace

class TestSavedFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void cancelKeepsTheOldFile_data();
    void cancelKeepsTheOldFile();
    void formulasAreKeptAsText_data();
    void formulasAreKeptAsText();
    void exportedFormulaReadsBackAsText();
    void linksAreFollowedBeforeTheCheck_data();
    void linksAreFollowedBeforeTheCheck();

private:
    QString path(const QString& name) const { return m_ts->dir() + QLatin1Char('/') + name; }
    void addGuests(int count);
    void run(const QString& writer, const QString& target);

    std::unique_ptr<TestSession> m_ts;
};

void TestSavedFiles::init()
{
    // The clock is noon on Day, so the 19:00 reservations from addGuests fall later on the same
    // day.
    m_ts = std::make_unique<TestSession>(MealPeriods::wallClock(Day, QTime(12, 0)));
    m_ts->openDatabase();
}

void TestSavedFiles::cleanup()
{
    m_ts.reset();
}

void TestSavedFiles::addGuests(int count)
{
    Database& db = m_ts->db();
    // One transaction for all guests keeps the 2000-guest rows quick to build.
    db.transaction([&] {
        for (int i = 0; i < count; ++i) {
            const qint64 id = Fixture::addCustomer(db, QStringLiteral("Guest"),
                                                   QStringLiteral("Number %1").arg(i));
            db.execute(QStringLiteral("UPDATE Customer SET Email = ? WHERE ID = ?"),
                       {QStringLiteral("guest%1@example.com").arg(i), id});
            Fixture::addReservation(db, MealPeriods::wallClock(Day, QTime(19, 0)),
                                    MealPeriods::wallClock(Day, QTime(21, 0)), 2, 1, id, 2);
        }
    });
}

// Runs one of the program's writers to the target, as the user would.
void TestSavedFiles::run(const QString& writer, const QString& target)
{
    Session& session = m_ts->session();
    // Queues the answer to the next file chooser, so no save dialog waits for a user.
    m_ts->files->setNextFileName(target);
    if (writer == QLatin1String("customers")) {
        ExportCustomers(session);
    } else if (writer == QLatin1String("reservations")) {
        ExportReservations(session);
    } else if (writer == QLatin1String("backup")) {
        BackupDatabase(session);
    } else if (writer == QLatin1String("calendar")) {
        // The calendar export first shows a dialog; the script sets both dates to Day and confirms
        // it.
        DialogScript script;
        script.then([](QWidget* modal) {
            modal->findChild<QDateEdit*>(QStringLiteral("dtFrom"))->setDate(Day);
            modal->findChild<QDateEdit*>(QStringLiteral("dtTo"))->setDate(Day);
            modal->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        ExportCalendar(session, nullptr);
        // done() confirms that every scripted step ran, so an unexpected or missing dialog fails
        // the test.
        QVERIFY(script.done());
    } else if (writer == QLatin1String("mailing list")) {
        // The wizard takes its file name from the session, not the file chooser, so both are set.
        session.MailListFileName = target;
        DialogScript script;
        script.then(press("frmWizMailList_File", "cmdNext"));
        script.then(press("frmWizMailList_Complete", "cmdNext"));
        RunMailListWizard(session, nullptr);
        QVERIFY(script.done());
    } else if (writer == QLatin1String("pdf")) {
        // 400 repetitions of the line give the report many pages of text before it is saved as
        // PDF.
        frmPrintText window(session, QStringLiteral("Report"),
                            QString(QStringLiteral("A line of the report\r\n")).repeated(400),
                            nullptr);
        window.cmdSavePdf->click();
    } else {
        // QFAIL returns only from run; the calling test then fails on this recorded failure.
        QFAIL("no such writer");
    }
}

void TestSavedFiles::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("guests");
    const QStringList writers = {QStringLiteral("customers"),    QStringLiteral("reservations"),
                                 QStringLiteral("mailing list"), QStringLiteral("calendar"),
                                 QStringLiteral("pdf"),          QStringLiteral("backup")};
    for (const QString& w : writers) {
        // A small file fails only at its last flush, a large one while it is written.
        QTest::newRow(qPrintable(w + QStringLiteral(", small"))) << w << 40;
        QTest::newRow(qPrintable(w + QStringLiteral(", large"))) << w << 2000;
    }
}

void TestSavedFiles::failedWriteKeepsTheOldFile()
{
    QFETCH(QString, writer);
    QFETCH(int, guests);
    // With a server book the backup comes from pg_dump, so the limit on this process does not
    // apply.
    if (writer == QLatin1String("backup") && !testServer().isEmpty())
        QSKIP("pg_dump writes the server's backup itself");
    addGuests(guests);
    const QString target = path(QStringLiteral("out.file"));
    writeFile(target, OldBytes);
    QStringList expected;
    {
        // The limit is scoped so that the reads and the directory listing below run without it.
        const FileSizeLimit limit(512);
        QVERIFY(limit.isSet());
        run(writer, target);
    }
    QCOMPARE(readAll(target), OldBytes);
    // Nothing beside it but the book's own files.
    const QStringList left = QDir(m_ts->dir()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : left)
        QVERIFY2(name == QLatin1String("out.file") || name.startsWith(QLatin1String("db.mdb")),
                 qPrintable(name));
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    // Exactly one message: the failure is reported once, not once per layer it passes through.
    QCOMPARE(m_ts->prompter->texts().size(), 1);
    const QString told = m_ts->prompter->texts().constFirst();
    QVERIFY2(told.startsWith(QStringLiteral("Unable to write to file ") + target),
             qPrintable(told));
    // The reason may be the system's text for EFBIG or one of two other wordings; any of the three
    // passes.
    QVERIFY2(told.contains(reason) || told.contains(QStringLiteral("disk is full")) ||
                 told.contains(QStringLiteral("disk I/O")),
             qPrintable(told));
}

void TestSavedFiles::cancelKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("writer");
    QTest::newRow("customers") << QStringLiteral("customers");
    QTest::newRow("reservations") << QStringLiteral("reservations");
    QTest::newRow("mailing list") << QStringLiteral("mailing list");
    QTest::newRow("calendar") << QStringLiteral("calendar");
    QTest::newRow("backup") << QStringLiteral("backup");
}

void TestSavedFiles::cancelKeepsTheOldFile()
{
    QFETCH(QString, writer);
    if (writer == QLatin1String("backup") && !testServer().isEmpty())
        QSKIP("pg_dump writes the server's backup itself");
    // 600 guests give the writers enough rows to reach their progress box before they finish.
    addGuests(600);
    const QString target = path(QStringLiteral("out.file"));
    writeFile(target, OldBytes);
    {
        const CancelProgress cancel;
        run(writer, target);
    }
    QCOMPARE(readAll(target), OldBytes);
    // A cancel is not an error, so no message may be shown.
    QCOMPARE(m_ts->prompter->texts(), QStringList());
    const QStringList left = QDir(m_ts->dir()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : left)
        QVERIFY2(name == QLatin1String("out.file") || name.startsWith(QLatin1String("db.mdb")),
                 qPrintable(name));
    // The same command without a cancel replaces the file.
    run(writer, target);
    QVERIFY(readAll(target) != OldBytes);
}

void TestSavedFiles::formulasAreKeptAsText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    // Every field is wrapped in double quotes and inner quotes are doubled. A leading =, +, -, @,
    // tab or carriage return gets an apostrophe unless the value reads as a number or a telephone
    // number; for example "-5" stays, but "-" alone is prefixed.
    QTest::newRow("plain") << "Ann"
                           << "\"Ann\"";
    QTest::newRow("empty") << ""
                           << "\"\"";
    QTest::newRow("hyperlink") << "=HYPERLINK(\"http://x.example\")"
                               << "\"'=HYPERLINK(\"\"http://x.example\"\")\"";
    QTest::newRow("plus formula") << "+SUM(A1:A9)"
                                  << "\"'+SUM(A1:A9)\"";
    QTest::newRow("minus formula") << "-2+3+cmd|' /C calc'!A0"
                                   << "\"'-2+3+cmd|' /C calc'!A0\"";
    QTest::newRow("at") << "@SUM(1)"
                        << "\"'@SUM(1)\"";
    QTest::newRow("tab") << "\t=1"
                         << "\"'\t=1\"";
    QTest::newRow("carriage return") << "\r=1"
                                     << "\"'\r=1\"";
    QTest::newRow("lone minus") << "-"
                                << "\"'-\"";
    QTest::newRow("negative number") << "-5"
                                     << "\"-5\"";
    QTest::newRow("decimal") << "-12.50"
                             << "\"-12.50\"";
    QTest::newRow("telephone") << "+44 20 7946 0000"
                               << "\"+44 20 7946 0000\"";
    QTest::newRow("telephone with marks") << "+1 (555) 123-4567"
                                          << "\"+1 (555) 123-4567\"";
    // An equals sign that is not the first character leaves the field unchanged.
    QTest::newRow("equals inside") << "a=b"
                                   << "\"a=b\"";
}

void TestSavedFiles::formulasAreKeptAsText()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    QCOMPARE(CsvExport::field(value), written);
}

void TestSavedFiles::exportedFormulaReadsBackAsText()
{
    // The first name is a formula and the last name looks like a telephone number, so one row
    // covers both cases of the table above.
    const QString formula = QStringLiteral("=HYPERLINK(\"http://x.example\",\"Ann\")");
    const qint64 id = Fixture::addCustomer(m_ts->db(), formula, QStringLiteral("+44 20 7946 0000"));
    QVERIFY(id > 0);
    const QString target = path(QStringLiteral("customers.csv"));
    run(QStringLiteral("customers"), target);
    // Python's csv module in strict mode reads the file back. It prints the first two fields of
    // the last row as JSON, which relies on the new customer being exported last.
    const PythonRun read =
        runPython(QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                 "    rows = list(csv.reader(f, strict=True))\n"
                                 "print(json.dumps(rows[-1][:2]))\n"),
                  {target});
    QVERIFY2(read.ok, qPrintable(read.failure));
    // The apostrophe survives the read-back and the doubled quotes come back single, while the
    // telephone number is left as it was.
    QCOMPARE(QString::fromUtf8(read.output).trimmed(),
             QStringLiteral("[\"'=HYPERLINK(\\\"http://x.example\\\",\\\"Ann\\\")\", "
                            "\"+44 20 7946 0000\"]"));
}

void TestSavedFiles::linksAreFollowedBeforeTheCheck_data()
{
    QTest::addColumn<QString>("linkTo");
    QTest::addColumn<bool>("refused");
    // Each link dangles. It is refused when it resolves to a file the book uses, even through a
    // second link, and allowed when it resolves to a new file elsewhere.
    QTest::newRow("dangling to the book's journal") << "db.mdb-journal" << true;
    QTest::newRow("dangling to the compaction's copy") << "db.tmp" << true;
    QTest::newRow("dangling through a second link") << "chain" << true;
    QTest::newRow("dangling elsewhere") << "sub/new.csv" << false;
}

void TestSavedFiles::linksAreFollowedBeforeTheCheck()
{
    QFETCH(QString, linkTo);
    QFETCH(bool, refused);
    // The refused names are files beside a file-based book; a server book has none.
    if (m_ts->db().isServer())
        QSKIP("a server book has no files beside it");
    // sub must exist so that sub/new.csv can be created through the link.
    QVERIFY(QDir(m_ts->dir()).mkpath(QStringLiteral("sub")));
    QVERIFY(QDir(m_ts->dir()).mkpath(QStringLiteral("links")));
    if (linkTo == QLatin1String("chain")) {
        // links/x.csv -> ../step, and step -> db.mdb-journal, which does not exist.
        QVERIFY(QFile::link(QStringLiteral("db.mdb-journal"), path(QStringLiteral("step"))));
        linkTo = QStringLiteral("step");
    }
    // A relative link, as `ln -s ../db.mdb-journal links/x.csv` makes.
    const QString link = path(QStringLiteral("links/x.csv"));
    // The link lives in links/, so "../" makes the target relative to the book's folder.
    QVERIFY(QFile::link(QStringLiteral("../") + linkTo, link));
    QString why;
    // checkTarget returns false for a refused target, so its negation must equal the row's refused
    // flag.
    QCOMPARE(!OutputFile::checkTarget(m_ts->db(), link, &why), refused);

    // The export must honour the same check when it runs through the link.
    run(QStringLiteral("customers"), link);
    const QString target =
        path(linkTo == QLatin1String("step") ? QStringLiteral("db.mdb-journal") : linkTo);
    // A refused export creates no file at the resolved place; an allowed one writes there through
    // the link.
    QCOMPARE(QFile::exists(target), !refused);
    // A refusal tells the user once; an allowed export says nothing.
    QCOMPARE(m_ts->prompter->texts().size(), refused ? 1 : 0);
    // The link itself must still be a link, so the export wrote through it and did not replace it.
    QVERIFY(QFileInfo(link).isSymLink());
}

QTEST_MAIN(TestSavedFiles)
#include "tst_savedfiles.moc"
