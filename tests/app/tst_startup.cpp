#include "TestSupport.h"

#include "app/ui/Main.h"
#include "app/ui/frmMain.h"
#include "app/ui/frmSplash.h"
#include "reservations/ui/DayViewPanel.h"
#include "reservations/ui/ReservationPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

namespace
{

// Answers the dialogs of start-up as they come: a key on the splash, so start-up does not
// wait for its timer; OK on the tip of the day; Cancel on the wizard. Records their names.
struct StartUpDialogs {
    DialogScript script;
    QStringList seen;
    StartUpDialogs()
    {
        script.otherwise([this](QWidget* modal) {
            seen << modal->objectName();
            if (auto* splash = qobject_cast<frmSplash*>(modal))
                QTest::keyClick(splash, Qt::Key_Space);
            else if (auto* cancel = modal->findChild<QPushButton*>(QStringLiteral("cmdCancel")))
                cancel->click();
            else if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("cmdOK")))
                ok->click();
            else
                modal->close();
        });
    }
};

QString storedDbPath()
{
    QSettings s(QStringLiteral("Orlenza"), QStringLiteral("Orlenza"));
    return s.value(QStringLiteral("Config/DBPath")).toString();
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A server that refuses the book: the reason, and the book on this computer offered. The
    // string is shown with its password masked.
    void refusedServerOffersTheLocalBook_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("openLocal");
        const QString unreachable = QStringLiteral("host=/nonexistent-orlenza dbname=orlenza");
        const QString unreachableText = Database::refusalText(Database::Refusal::ServerUnreachable);
        const QString passwordText = Database::refusalText(Database::Refusal::PasswordInConnection);
        QTest::newRow("unreachable, local book")
            << unreachable << unreachable << unreachableText << true;
        QTest::newRow("unreachable, no book")
            << unreachable << unreachable << unreachableText << false;
        QTest::newRow("password in the string")
            << "host=db1 dbname=orlenza password=SeCrEt"
            << "host=db1 dbname=orlenza password=*****" << passwordText << true;
        QTest::newRow("password in a URI")
            << "postgresql://orlenza:SeCrEt@db1/orlenza"
            << "postgresql://orlenza:*****@db1/orlenza" << passwordText << false;
        QTest::newRow("unreadable string")
            << "host=db1 dbname"
            << "host=db1 dbname" << Database::refusalText(Database::Refusal::UnreadableConnection)
            << true;
    }
    void refusedServerOffersTheLocalBook()
    {
        QFETCH(QString, server);
        QFETCH(QString, shown);
        QFETCH(QString, reason);
        QFETCH(bool, openLocal);
        TestSession t;
        t.session().settings().setServerOverride(server);
        t.prompter->setNextAnswer(openLocal ? Prompter::Answer::Yes : Prompter::Answer::No);
        frmMain window(t.session());
        QCOMPARE(window.Load(), openLocal ? frmMain::LoadResult::Loaded
                                          : frmMain::LoadResult::DatabaseUnavailable);
        const QString asked = t.prompter->texts().value(0);
        QVERIFY2(asked.startsWith(QStringLiteral("Unable to open database ") + shown + '\n'),
                 qPrintable(asked));
        QVERIFY2(asked.contains(reason), qPrintable(asked));
        QVERIFY2(!asked.contains(QStringLiteral("SeCrEt")), qPrintable(asked));
        QVERIFY(asked.endsWith(QStringLiteral("open the book on this computer instead?")));
        QCOMPARE(t.db().isOpen(), openLocal);
        QVERIFY(!t.db().isServer());
        QCOMPARE(QFile::exists(t.dir() + "/db.mdb"), openLocal);
    }

    void newDatabaseIsCreatedAndShown()
    {
        TestSession t;
        StartUpDialogs dialogs;
        auto window = StartUp(t.session());
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Orlenza"));
        QVERIFY(QFile::exists(t.dir() + "/db.mdb"));
        QVERIFY(t.db().isOpen());
        QCOMPARE(t.session().CurrentScreen, 0);
        QVERIFY(!t.session().IsLoading);
        QCOMPARE(t.session().CoverName, QStringLiteral("Cover"));
        auto* venue = window->findChild<QComboBox*>("cboVenue");
        QCOMPARE(venue->itemText(0), QStringLiteral("All Venues"));
        QCOMPARE(venue->currentIndex(), 1);
        QCOMPARE(window->findChild<QLabel*>("lblLabels_26")->text(),
                 QStringLiteral("No of Covers:"));
        // The clock says 7:00 PM: Dinner with the first boundaries (11:00 AM, 3:00 PM).
        QCOMPARE(window->findChild<QComboBox*>("cboTimeOfDay")->currentText(),
                 QStringLiteral("Dinner"));
        // The tip of the day is offered by default; the first start then offers the wizard.
        QCOMPARE(dialogs.seen, (QStringList{QStringLiteral("frmSplash"), QStringLiteral("frmTip"),
                                            QStringLiteral("frmWizConfig_Welcome")}));
    }

    void tipsTurnedOffAreNotOffered()
    {
        TestSession t;
        t.session().settings().setShowTipsAtStartup(QStringLiteral("0"));
        t.session().settings().setFirstRun(false);
        StartUpDialogs dialogs;
        auto window = StartUp(t.session());
        QVERIFY(window);
        QCOMPARE(dialogs.seen, QStringList{QStringLiteral("frmSplash")});
    }

    void firstStartAsksOnceAndOffersTutorial()
    {
        TestSession t;
        t.prompter->setNextAnswer(Prompter::Answer::Yes);
        StartUpDialogs dialogs;
        {
            auto window = StartUp(t.session());
            QVERIFY(window);
        }
        // The tutorial, then the wizard without a further question.
        QVERIFY(dialogs.seen.contains(QStringLiteral("frmWizConfig_Welcome")));
        QCOMPARE(t.prompter->shown.size(), 1);
        QVERIFY(t.prompter->shown[0].text.startsWith(
            "We've noticed that this is the first time you have launched Orlenza."));
        QCOMPARE(t.prompter->shown[0].icon, Prompter::Icon::Question);
        QCOMPARE(t.help->topics, QList<int>{3});
        QVERIFY(!t.session().settings().firstRun());

        t.prompter->shown.clear();
        dialogs.seen.clear();
        auto again = StartUp(t.session());
        QVERIFY(again);
        QVERIFY(t.prompter->shown.isEmpty());
        QVERIFY(!dialogs.seen.contains(QStringLiteral("frmWizConfig_Welcome")));
    }

    void firstStartDeclinedOpensNothing()
    {
        TestSession t;
        t.prompter->setNextAnswer(Prompter::Answer::No);
        t.prompter->setNextAnswer(Prompter::Answer::No);
        StartUpDialogs dialogs;
        auto window = StartUp(t.session());
        QVERIFY(window);
        QCOMPARE(t.prompter->texts().last(),
                 QStringLiteral("Would you like to run the 'Configuration Wizard' now?"));
        QCOMPARE(t.prompter->shown.size(), 2);
        QVERIFY(t.help->topics.isEmpty());
        QVERIFY(!dialogs.seen.contains(QStringLiteral("frmWizConfig_Welcome")));
        QVERIFY(!t.session().settings().firstRun());
    }

    void dbPathWithoutSeparatorIsCompleted()
    {
        TestSession t;
        const QString folder = t.dir() + "/book";
        QVERIFY(QDir().mkpath(folder));
        t.session().settings().setDbPath(folder);
        frmMain window(t.session());
        QCOMPARE(window.Load(), frmMain::LoadResult::Loaded);
        QCOMPARE(storedDbPath(), folder + "/");
        QCOMPARE(t.db().filePath(), folder + "/db.mdb");
        QVERIFY(QFile::exists(folder + "/db.mdb"));
    }

    void absentDbPathUsesTheDataFolderAndStaysAbsent()
    {
        TestSession t;
        QSettings(QStringLiteral("Orlenza"), QStringLiteral("Orlenza")).remove("Config/DBPath");
        QDir(Settings::defaultDbPath()).removeRecursively();
        frmMain window(t.session());
        QCOMPARE(window.Load(), frmMain::LoadResult::Loaded);
        QCOMPARE(t.db().filePath(), Settings::defaultDbPath() + "db.mdb");
        QVERIFY(!t.session().settings().hasDbPath());
        window.Unload();
        QDir(Settings::defaultDbPath()).removeRecursively();
    }

    void otherLoadFailuresShowTheSupportMessage()
    {
        TestSession t;
        t.openDatabase();
        // A book of ours whose meal plans lost their name column: it opens, and the load fails.
        t.db().execute("ALTER TABLE MealPlan DROP COLUMN Name");
        t.db().close();
        frmMain window(t.session());
        QCOMPARE(window.Load(), frmMain::LoadResult::Failed);
        QCOMPARE(t.prompter->shown.size(), 1);
        QVERIFY(t.prompter->shown[0].text.startsWith(
            "An error has occured, please contact support at support@orlenza.example with the "
            "following details:\r\n\r\n"));
        QVERIFY(t.prompter->shown[0].text.contains("MealPlan"));
        // The main window was closed, which ran the exit steps on the open connection.
        QVERIFY(!t.db().isOpen());
    }

    void exitCompactsTheOpenedDatabase()
    {
        TestSession t;
        const QString folder = t.dir() + "/elsewhere/";
        QVERIFY(QDir().mkpath(folder));
        t.session().settings().setDbPath(folder);
        {
            frmMain window(t.session());
            QCOMPARE(window.Load(), frmMain::LoadResult::Loaded);
            t.db().insert("Venue", {{"Name", "Terrace"}});
            window.close();
            QVERIFY(!t.db().isOpen());
        }
        QVERIFY(!QFile::exists(folder + "db.tmp"));
        QVERIFY(!QFile::exists(folder + "db.mdb-wal"));
        Database db;
        QCOMPARE(db.open(folder + "db.mdb"), Database::OpenStatus::Opened);
        QCOMPARE(db.scalar("SELECT count(*) FROM Venue WHERE name = 'Terrace'").toInt(), 1);
    }

    void hiddenBreakfastShortensOnlyTheFormsList()
    {
        TestSession t;
        t.session().settings().setHideBreakfastOnNew(true);
        frmMain window(t.session());
        QCOMPARE(window.Load(), frmMain::LoadResult::Loaded);
        QCOMPARE(window.findChild<QComboBox*>("cboResTimeOfDay")->count(), 2);
        QCOMPARE(window.findChild<QComboBox*>("cboTimeOfDay")->count(), 4);
        QVERIFY(t.session().HideBreakfastOnNew);
    }

    void splashClosesByItself()
    {
        int loads = 0;
        frmSplash splash([&] { ++loads; });
        QElapsedTimer timer;
        timer.start();
        splash.run();
        QVERIFY(timer.elapsed() >= 1400);
        // The 200 ms timer asked for the main window while the splash was up.
        QVERIFY(loads >= 1);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
