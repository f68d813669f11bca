#include "support/TestSupport.h"

#include "app/core/Tips.h"
#include "app/ui/Main.h"
#include "app/ui/frmMain.h"
#include "app/ui/frmSplash.h"
#include "data/core/SettingsRow.h"
#include "reservations/ui/ReservationPanel.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QSqlRecord>
#include <QtTest>
#include <climits>

// Values a hand-edited settings file or a book written by another tool may hold, in every key
// of the settings file and every column of the book's settings row at once: the program starts,
// every window its menus reach opens, the values read are the defaults (or what they plainly
// say), and nothing stored is rewritten by looking at it.
class TestStoredValues : public QObject
{
    Q_OBJECT

private slots:
    void tipAfter_data();
    void tipAfter();
    void everyWindowOpensWithHostileValues_data();
    void everyWindowOpensWithHostileValues();
};

namespace
{

const QDateTime Now(QDate(2026, 6, 15), QTime(19, 0));

const QStringList FlagKeys = {"FirstRun",
                              "MandatoryPhone",
                              "HideBreakfastOnNew",
                              "UseVisualLayout",
                              "ShowSpecialOccassionOnResList",
                              "ShowSpecialOccassions",
                              "ShowMealPlan",
                              "ShowTakenBy",
                              "ShowPrice",
                              "ShowRoomNo",
                              "ShowAccountNo",
                              "ShowCustomerType"};
// DBPath and Server are left out: they choose the book, and one that cannot be opened is
// reported, not read as a default. So is AdminPassword: any text is a password kept in the
// clear, and its damaged hashes are config/tst_adminpassword's.
const QStringList OtherConfigKeys = {"PercentageTablesToShow", "TimeOfDay"};
const QStringList OptionKeys = {"Show Tips at Startup", "Current Tip"};

QSettings configFile()
{
    return QSettings(QStringLiteral("Orlenza"), QStringLiteral("Orlenza"));
}

QSettings optionsFile()
{
    // The tip keys are kept under the program's own name.
    return QSettings(QStringLiteral("Orlenza"),
                     QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
}

// The book's settings row as another tool may leave it: columns without types or
// constraints, so text, numbers and NULL stay as written.
void writeSettingsRow(Database& db, const QVariant& value)
{
    db.execute(QStringLiteral("DROP TABLE settings"));
    db.execute(QStringLiteral("CREATE TABLE settings (covername, dinelength, endbreakfastat, "
                              "endlunchat)"));
    db.execute(QStringLiteral("INSERT INTO settings VALUES (?, ?, ?, ?)"),
               {value, value, value, value});
}

QVariantList storedRow(const Database& db)
{
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT covername, dinelength, endbreakfastat, endlunchat, typeof(covername), "
        "typeof(dinelength), typeof(endbreakfastat), typeof(endlunchat) FROM settings"));
    QVariantList values;
    while (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i);
    }
    return values;
}

// Answers every dialog as a user leaving it would: a key on the splash, Cancel where there is
// one, else the close box; a dialog that stays is rejected.
void leave(QWidget* modal)
{
    if (auto* splash = qobject_cast<frmSplash*>(modal)) {
        QTest::keyClick(splash, Qt::Key_Space);
        return;
    }
    const QPointer<QWidget> guard(modal);
    if (auto* cancel = modal->findChild<QPushButton*>(QStringLiteral("cmdCancel")))
        cancel->click();
    else
        modal->close();
    if (auto* dialog = qobject_cast<QDialog*>(guard.data()); dialog && dialog->isVisible())
        dialog->reject();
}

} // namespace

void TestStoredValues::tipAfter_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("next");
    QTest::newRow("first") << 1 << 3 << 2;
    QTest::newRow("last") << 3 << 3 << 1;
    QTest::newRow("past the end") << 9 << 3 << 1;
    QTest::newRow("largest int") << INT_MAX << 3 << 1;
    QTest::newRow("zero") << 0 << 3 << 1;
    QTest::newRow("negative") << -3 << 3 << 1;
    QTest::newRow("smallest int") << INT_MIN << 3 << 1;
    QTest::newRow("no tips") << 5 << 0 << 1;
}

void TestStoredValues::tipAfter()
{
    QFETCH(int, current);
    QFETCH(int, count);
    QFETCH(int, next);
    QCOMPARE(Tips::next(current, count), next);
}

void TestStoredValues::everyWindowOpensWithHostileValues_data()
{
    // What each kind of value reads as: a yes/no key (nothing for its default), the share of
    // tables, the current tip, the dine length and the cover name.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("flag");
    QTest::addColumn<int>("percentage");
    QTest::addColumn<int>("tip");
    QTest::addColumn<int>("dineLength");
    QTest::addColumn<QString>("coverName");
    const QVariant none;
    QTest::newRow("empty") << QVariant("") << none << 100 << 1 << 120 << "Cover";
    QTest::newRow("spaces") << QVariant("   ") << none << 100 << 1 << 120 << "Cover";
    QTest::newRow("null") << QVariant() << none << 100 << 1 << 120 << "Cover";
    QTest::newRow("negative") << QVariant("-3") << QVariant(true) << 100 << 1 << 120 << "-3";
    QTest::newRow("zero") << QVariant("0") << QVariant(false) << 100 << 1 << 120 << "0";
    QTest::newRow("largest int") << QVariant("2147483647") << QVariant(true) << 100 << 2147483647
                                 << 120 << "2147483647";
    QTest::newRow("smallest int") << QVariant("-2147483648") << QVariant(true) << 100 << 1 << 120
                                  << "-2147483648";
    QTest::newRow("text") << QVariant("abc") << none << 100 << 1 << 120 << "abc";
    QTest::newRow("overflowing number") << QVariant("1e999") << none << 100 << 1 << 120 << "1e999";
    QTest::newRow("fraction") << QVariant("7.5") << QVariant(true) << 100 << 1 << 120 << "7.5";
    QTest::newRow("padded number") << QVariant(" 7 ") << QVariant(true) << 7 << 7 << 7 << " 7 ";
    QTest::newRow("10,000 characters")
        << QVariant(QString(10000, QLatin1Char('9'))) << none << 100 << 1 << 120 << "Cover";
}

void TestStoredValues::everyWindowOpensWithHostileValues()
{
    QFETCH(QVariant, stored);
    QFETCH(QVariant, flag);
    QFETCH(int, percentage);
    QFETCH(int, tip);
    QFETCH(int, dineLength);
    QFETCH(QString, coverName);

    TestSession ts(Now);
    {
        QSettings config = configFile();
        for (const QString& key : FlagKeys + OtherConfigKeys)
            config.setValue(QStringLiteral("Config/") + key, stored);
        QSettings options = optionsFile();
        for (const QString& key : OptionKeys)
            options.setValue(QStringLiteral("Options/") + key, stored);
    }
    ts.openDatabase();
    writeSettingsRow(ts.db(), stored);

    const Settings& settings = ts.session().settings();
    const bool defaults = !flag.isValid();
    QCOMPARE(settings.firstRun(), defaults || flag.toBool());
    QCOMPARE(settings.mandatoryPhone(), !defaults && flag.toBool());
    QCOMPARE(settings.useVisualLayout(), !defaults && flag.toBool());
    QCOMPARE(settings.showCustomerType(), !defaults && flag.toBool());
    QCOMPARE(settings.showTipsAtStartup(),
             defaults || flag.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(settings.percentageTablesToShow(), percentage);
    QCOMPARE(settings.currentTip(), tip);
    QCOMPARE(settings.timeOfDay(), QStringLiteral("Use system clock"));
    const auto row = readSettingsRow(ts.db());
    QVERIFY(row);
    QCOMPARE(row->coverName, coverName);
    QCOMPARE(row->dineLength, dineLength);
    QCOMPARE(row->endBreakfastAt, QTime(0, 0));
    QCOMPARE(row->endLunchAt, QTime(0, 0));

    const QVariantList bookBefore = storedRow(ts.db());
    ts.db().close();

    DialogScript dialogs;
    dialogs.otherwise(leave);
    const auto window = StartUp(ts.session());
    QVERIFY(window);
    QList<QAction*> actions = window->findChildren<QAction*>();
    std::sort(actions.begin(), actions.end(),
              [](const QAction* a, const QAction* b) { return a->objectName() < b->objectName(); });
    for (QAction* action : actions) {
        // The window's own commands, not the actions its text boxes keep inside.
        const QString name = action->objectName();
        if (name.isEmpty() || window->action(name) != action ||
            name == QLatin1String("mnuFileExit"))
            continue;
        action->trigger();
    }
    // The tables for a new reservation: the list, or the floor plan when that is switched on.
    window->action(QStringLiteral("mnuMakeReservation"))->trigger();
    window->reservationForm()->cmdResCheckAvailability->click();
    window->reservationForm()->cmdResCancel->click();
    QVERIFY(dialogs.dialogsSeen() > 10);
    window->action(QStringLiteral("mnuFileExit"))->trigger();

    // Looking changed nothing: the book's row and the keys the program does not keep itself
    // are as they were written.
    QCOMPARE(ts.db().open(ts.dir() + QStringLiteral("/db.mdb")), Database::OpenStatus::Opened);
    QCOMPARE(storedRow(ts.db()), bookBefore);
    QSettings config = configFile();
    // FirstRun, the first flag, is turned off by the start itself.
    for (const QString& key : FlagKeys.mid(1) + OtherConfigKeys)
        QCOMPARE(config.value(QStringLiteral("Config/") + key), stored);
    // The tip shown last is one of the file's.
    const auto tips = Tips::load(Tips::filePath());
    QVERIFY(tips && !tips->isEmpty());
    QVERIFY(settings.currentTip() >= 1 && settings.currentTip() <= tips->size());
}

QTEST_MAIN(TestStoredValues)
#include "tst_storedvalues.moc"
