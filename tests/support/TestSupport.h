#pragma once

#include "base/core/Session.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

// Seams a test controls.

class FixedClock : public Clock
{
public:
    explicit FixedClock(QDateTime now) : m_now(std::move(now)) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }

private:
    QDateTime m_now;
};

struct PromptRecord {
    Prompter::Icon icon;
    QString text;
    Prompter::Buttons buttons;
};

// Answers message boxes from a script; with the script empty it gives the default answer.
// It records the texts as a person would see them, masked.
class ScriptedPrompter : public Prompter
{
public:
    void setNextAnswer(Answer answer) { m_answers.push_back(answer); }
    QVector<PromptRecord> shown;
    QStringList texts() const;

protected:
    Answer present(Icon icon, const QString& text, Buttons buttons, Answer defaultAnswer,
                   const QString& title) override;

private:
    std::deque<Answer> m_answers;
};

class RecordingShell : public Shell
{
public:
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

class ScriptedFileDialogs : public FileDialogs
{
public:
    QString saveFileName(const QString&, const QString&, const QString&) override { return next(); }
    QString openFileName(const QString&, const QString&, const QString&) override { return next(); }
    void setNextFileName(const QString& name) { m_names.push_back(name); }

private:
    QString next()
    {
        if (m_names.empty())
            return {};
        QString n = m_names.front();
        m_names.pop_front();
        return n;
    }
    std::deque<QString> m_names;
};

class RecordingHelp : public HelpViewer
{
public:
    void showTopic(int context) override { topics << context; }
    QList<int> topics;
};

// Stands in for the printer and its dialogs: answers from a script (Printed when it is empty)
// and keeps what it was given to print.
class ScriptedPrinter : public Printer
{
public:
    bool pageSetup() override;
    Result printPicture(const QImage& picture) override;
    Result printText(const QString& text) override;
    void setNextResult(Result result) { m_results.push_back(result); }
    void setNextPageSetup(bool accepted) { m_pageSetups.push_back(accepted); }

    int pageSetupsShown = 0;
    int printDialogsShown = 0;
    QList<QImage> pictures;
    QStringList texts;

private:
    Result next();
    std::deque<Result> m_results;
    std::deque<bool> m_pageSetups;
};

// A session on a fresh database in a temporary folder, with every seam scripted. Settings go
// to the same temporary folder.
class TestSession
{
public:
    explicit TestSession(const QDateTime& now = QDateTime(QDate(2026, 6, 15), QTime(19, 0)));
    ~TestSession();

    Session& session() { return *m_session; }
    Database& db() { return m_session->db(); }
    QString dir() const { return m_dir.path(); }
    FixedClock* clock = nullptr;
    ScriptedPrompter* prompter = nullptr;
    RecordingShell* shell = nullptr;
    ScriptedFileDialogs* files = nullptr;
    RecordingHelp* help = nullptr;
    ScriptedPrinter* printer = nullptr;

    // Opens (creating) db.mdb in the temporary folder and points DBPath at it; with
    // ORLENZA_TEST_SERVER set, opens a new database of its own on that server instead.
    void openDatabase();
    // The connection string of this session's server database, empty on SQLite.
    QString serverConnection() const;

private:
    QTemporaryDir m_dir;
    QString m_serverDatabase;
    std::unique_ptr<Session> m_session;
};

// The test server's connection string (ORLENZA_TEST_SERVER), empty when the tests run on
// SQLite alone.
QString testServer();
// A new, empty database on the test server, and its removal; names are unique per process.
QString createServerDatabase();
void dropServerDatabase(const QString& name);

// Files may grow to `bytes` only while the object lives, as on a disk that is nearly full: a
// write past it fails with EFBIG, which the program meets the way it meets ENOSPC.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool isSet() const { return m_set; }

private:
    qint64 m_before = 0;
    bool m_set = false;
};

// Redirects per-user settings to a private folder; call once before any settings are used.
void isolateSettings(const QString& folder);

// Small fixture builders.
namespace Fixture
{
qint64 addVenue(Database& db, const QString& name);
qint64 addTable(Database& db, const QString& name, int covers, qint64 venueId,
                const QString& comments = {});
qint64 addCustomer(Database& db, const QString& first, const QString& last,
                   const QString& salutation = QStringLiteral("Mr"));
qint64 addReservation(Database& db, const QDateTime& start, const QDateTime& end, int status,
                      qint64 venueId = 1, qint64 customerId = 1, int covers = 2);
void assignTable(Database& db, qint64 reservationId, qint64 tableId);
// The assignment as a book from before the guards holds it, clash or not, on either engine.
void assignTableUnguarded(Database& db, qint64 reservationId, qint64 tableId);
void setPeriods(Database& db, const QTime& endBreakfast, const QTime& endLunch);
// A trigger that refuses the event ("BEFORE DELETE", "BEFORE UPDATE OF col") on the table, on
// either engine: the failing write a test needs.
void refuseWrites(Database& db, const QString& name, const QString& event, const QString& table);
} // namespace Fixture

namespace Check
{
// Pairs of live reservations (neither cancelled nor departed) holding one table over stays
// that touch or overlap, whatever venues they name; written apart from the program's own
// conflict test.
int doubleBookings(const Database& db);
} // namespace Check

// Runs a program to its end with no display, as from a terminal without one: its exit code
// (-1 when it crashed), standard output and standard error.
struct ProgramRun {
    int exitCode = -1;
    QString output;
    QString errors;
};
ProgramRun runWithoutDisplay(const QString& program, const QStringList& arguments);

// Runs a script with Debian's Python (where the packages that scripts/setup.sh installs live),
// for readers written apart from the program: the script's standard output, or a failure
// that names what went wrong.
struct PythonRun {
    bool ok = false;
    QByteArray output;
    QString failure;
};
PythonRun runPython(const QString& script, const QStringList& args = {});

// Drives the modal dialogs that open while a command runs, one step per dialog, in order.
class DialogScript : public QObject
{
public:
    DialogScript();
    void then(std::function<void(QWidget*)> step) { m_steps.push_back(std::move(step)); }
    // What to do with a dialog when no step is left (by default it is closed).
    void otherwise(std::function<void(QWidget*)> step) { m_otherwise = std::move(step); }
    bool done() const { return m_steps.empty(); }
    int dialogsSeen() const { return m_seen; }

private:
    void poll();

    QTimer m_timer;
    QPointer<QWidget> m_last;
    std::deque<std::function<void(QWidget*)>> m_steps;
    std::function<void(QWidget*)> m_otherwise;
    int m_seen = 0;
};
