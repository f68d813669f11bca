/*
 * Tests command-line handling in two ways. Some cases run the built executable with no display and
 * check its exit code and output for --version, --help and a --copy-book-to refused for a
 * password. Another drives CommandLine in process to show that --book points the session at a
 * folder without storing that folder in the saved settings.
 */
#include "TestSupport.h"

#include "app/core/CommandLine.h"
#include "app/ui/frmMain.h"
#include "base/core/Database.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Reads the stored DBPath directly from QSettings, independent of the program's Settings class.
QString storedDbPath()
{
    QSettings s(QStringLiteral("Orlenza"), QStringLiteral("Orlenza"));
    return s.value(QStringLiteral("Config/DBPath")).toString();
}

// Runs the built program with arguments and no display; returns its standard output.
QString runProgram(const QStringList& arguments, int* exitCode)
{
    const ProgramRun run = runWithoutDisplay(QStringLiteral(ORLENZA_EXE), arguments);
    *exitCode = run.exitCode;
    return run.output;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Test mode redirects QStandardPaths to test locations for every case.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void versionWithoutADisplay()
    {
        int code = -1;
        const QString out = runProgram({QStringLiteral("--version")}, &code);
        QCOMPARE(code, 0);
        QCOMPARE(out.trimmed(), QStringLiteral("Orlenza 1.30"));
    }

    void helpListsTheOptions()
    {
        int code = -1;
        const QString out = runProgram({QStringLiteral("--help")}, &code);
        QCOMPARE(code, 0);
        for (const char* option :
             {"--help", "--version", "--book <folder>", "--copy-book-to <connection>"})
            QVERIFY2(out.contains(QLatin1String(option)), option);
    }

    void bookOpensTheGivenFolderWithoutSavingIt()
    {
        TestSession t;
        const QString saved = storedDbPath();
        // TestSession must have stored a path, or the check that the path is unchanged would pass
        // without meaning anything.
        QVERIFY(!saved.isEmpty());
        const QString folder = t.dir() + "/other";
        QVERIFY(QDir().mkpath(folder));

        CommandLine commandLine;
        QVERIFY(commandLine.parser().parse(
            {QStringLiteral("orlenza"), QStringLiteral("--book"), folder}));
        // apply changes only the session's settings object.
        commandLine.apply(t.session().settings());
        QCOMPARE(t.session().settings().dbPath(), folder);

        // Loading completes the folder's trailing separator, which must not reach the settings.
        frmMain window(t.session());
        QCOMPARE(window.Load(), frmMain::LoadResult::Loaded);
        QCOMPARE(t.db().filePath(), folder + "/db.mdb");
        QVERIFY(QFile::exists(folder + "/db.mdb"));
        // Both the raw store and a freshly made Settings must still hold the old path.
        QCOMPARE(storedDbPath(), saved);
        QCOMPARE(Settings().dbPath(), saved);
        window.Unload();
    }

    // A connection string naming a password is refused before anything is copied, and the
    // secret is not echoed, in either form.
    void copyBookToDoesNotEchoTheSecret_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::newRow("pairs") << "host=x password=SeCrEt";
        QTest::newRow("URI user:password@") << "postgresql://orlenza:SeCrEt@x/orlenza";
        QTest::newRow("URI ?password=") << "postgres://x/orlenza?password=SeCrEt";
    }
    void copyBookToDoesNotEchoTheSecret()
    {
        QFETCH(QString, connection);
        QTemporaryDir dir;
        {
            // A book to copy, so that the connection string is what refuses.
            Database book;
            // A real book exists, so the refusal can come only from the connection string.
            QCOMPARE(book.open(dir.filePath(Database::fileName())), Database::OpenStatus::Created);
        }
        const ProgramRun run = runWithoutDisplay(
            QStringLiteral(ORLENZA_EXE),
            {QStringLiteral("--book"), dir.path(), QStringLiteral("--copy-book-to"), connection});
        // Any positive exit code counts as failure.
        QVERIFY(run.exitCode > 0);
        QVERIFY2(
            run.errors.contains(Database::refusalText(Database::Refusal::PasswordInConnection)),
            qPrintable(run.errors));
        // The secret must appear in neither standard error nor standard output.
        QVERIFY2(!run.errors.contains(QStringLiteral("SeCrEt")), qPrintable(run.errors));
        QVERIFY(!run.output.contains(QStringLiteral("SeCrEt")));
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
