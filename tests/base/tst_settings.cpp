/*
 * Tests Settings, which keeps its typed options under a Config group in one settings store and the
 * startup-tip options under an Options group in a second store. init empties a temporary folder
 * and points the settings there, so every test starts with no stored keys. The cases cover reading
 * defaults without writing, round trips through the typed getters and setters, and the parsing of
 * yes/no and whole-number text. They also cover length-limited text, blank folder and server
 * values, the fixed time-of-day choices, and an unchanged file when a write cannot fit on disk.
 */
#include "TestSupport.h"

#include "base/core/Settings.h"

#include <QPoint>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace
{

// Reads a raw Config value as text from the store Settings writes its typed options to, without
// going through Settings' own parsing.
QString storedConfig(const QString& key)
{
    QSettings s(QStringLiteral("Orlenza"), QStringLiteral("Orlenza"));
    return s.value(QStringLiteral("Config/") + key).toString();
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void init()
    {
        // Clearing the folder before isolating stops keys written by an earlier test from reaching
        // this one.
        QDir(m_dir.path()).removeRecursively();
        isolateSettings(m_dir.path());
    }

    // A settings file that the disk cannot take is left as it was, and no scratch copy stays.
    void fullDiskKeepsTheSettingsFile()
    {
        Settings s(QStringLiteral("Orlenza"), QStringLiteral("orlenza"));
        // A 600-character path makes the stored file larger than 512 bytes, so any rewrite exceeds
        // the limit set below.
        s.setDbPath(QStringLiteral("/srv/") + QString(600, QLatin1Char('b')) + QLatin1Char('/'));
        s.setMandatoryPhone(true);
        const QString file = s.fileName();
        QFile before(file);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        QVERIFY(bytes.size() > 512);
        {
            // While this object is in scope, writes past 512 bytes fail, and each setter call
            // tries to rewrite the whole file.
            const FileSizeLimit limit(512);
            QVERIFY(limit.isSet());
            s.setShowPrice(true);
            s.setMandatoryPhone(false);
        }
        QFile after(file);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
        // Only the settings file is left in its folder, hidden files included, so a failed write
        // leaves no partial copy behind.
        QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(file).fileName()});
        // With room again, the changes held meanwhile are stored with the next, in the form Qt
        // itself reads.
        s.setShowMealPlan(true);
        // The two values set under the limit were held and are now written together with
        // ShowMealPlan, each as True or False text.
        QCOMPARE(storedConfig(QStringLiteral("ShowPrice")), QStringLiteral("True"));
        QCOMPARE(storedConfig(QStringLiteral("MandatoryPhone")), QStringLiteral("False"));
        QCOMPARE(storedConfig(QStringLiteral("ShowMealPlan")), QStringLiteral("True"));
    }

    void defaultsWithoutCreatingKeys()
    {
        Settings s(QStringLiteral("Orlenza"), QStringLiteral("orlenza"));
        // Each getter here returns its default without writing, as the two empty stores at the end
        // confirm.
        QVERIFY(s.firstRun());
        QVERIFY(!s.mandatoryPhone());
        QVERIFY(!s.hideBreakfastOnNew());
        QVERIFY(!s.useVisualLayout());
        QCOMPARE(s.percentageTablesToShow(), 100);
        QVERIFY(!s.showSpecialOccassionOnResList());
        QVERIFY(!s.showSpecialOccassions());
        QVERIFY(!s.showMealPlan());
        QVERIFY(!s.showTakenBy());
        QVERIFY(!s.showPrice());
        QVERIFY(!s.showRoomNo());
        QVERIFY(!s.showAccountNo());
        QVERIFY(!s.showCustomerType());
        QCOMPARE(s.adminPassword(), QString());
        QCOMPARE(s.timeOfDay(), QStringLiteral("Use system clock"));
        QCOMPARE(s.showTipsAtStartup(), QStringLiteral("1"));
        QCOMPARE(s.currentTip(), 1);
        // The default path ends in a separator, yet hasDbPath stays false because nothing is
        // stored.
        QVERIFY(s.dbPath().endsWith(QLatin1Char('/')));
        QVERIFY(!s.hasDbPath());
        // The Config keys and the tip keys sit in two separate stores, and neither gained a key
        // from the reads above.
        QSettings raw(QStringLiteral("Orlenza"), QStringLiteral("Orlenza"));
        QVERIFY(raw.allKeys().isEmpty());
        QSettings tips(QStringLiteral("Orlenza"), QStringLiteral("orlenza"));
        QVERIFY(tips.allKeys().isEmpty());
    }

    void flagsRoundTrip_data()
    {
        QTest::addColumn<QString>("key");
        for (const char* key :
             {"FirstRun", "MandatoryPhone", "HideBreakfastOnNew", "UseVisualLayout",
              "ShowSpecialOccassionOnResList", "ShowSpecialOccassions", "ShowMealPlan",
              "ShowTakenBy", "ShowPrice", "ShowRoomNo", "ShowAccountNo", "ShowCustomerType"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }

    void flagsRoundTrip()
    {
        QFETCH(QString, key);
        Settings s;
        // Each typed setter writes "True"/"False" under its key, and the getter reads it back.
        using Setter = void (Settings::*)(bool);
        using Getter = bool (Settings::*)() const;
        const QHash<QString, std::pair<Getter, Setter>> access = {
            {"FirstRun", {&Settings::firstRun, &Settings::setFirstRun}},
            {"MandatoryPhone", {&Settings::mandatoryPhone, &Settings::setMandatoryPhone}},
            {"HideBreakfastOnNew",
             {&Settings::hideBreakfastOnNew, &Settings::setHideBreakfastOnNew}},
            {"UseVisualLayout", {&Settings::useVisualLayout, &Settings::setUseVisualLayout}},
            {"ShowSpecialOccassionOnResList",
             {&Settings::showSpecialOccassionOnResList,
              &Settings::setShowSpecialOccassionOnResList}},
            {"ShowSpecialOccassions",
             {&Settings::showSpecialOccassions, &Settings::setShowSpecialOccassions}},
            {"ShowMealPlan", {&Settings::showMealPlan, &Settings::setShowMealPlan}},
            {"ShowTakenBy", {&Settings::showTakenBy, &Settings::setShowTakenBy}},
            {"ShowPrice", {&Settings::showPrice, &Settings::setShowPrice}},
            {"ShowRoomNo", {&Settings::showRoomNo, &Settings::setShowRoomNo}},
            {"ShowAccountNo", {&Settings::showAccountNo, &Settings::setShowAccountNo}},
            {"ShowCustomerType", {&Settings::showCustomerType, &Settings::setShowCustomerType}},
        };
        // Picks the getter and setter for the key under test, and takes as the default whatever
        // the getter returns on an empty store.
        const auto [get, set] = access.value(key);
        const bool fallback = (s.*get)();
        (s.*set)(!fallback);
        // The raw stored text is the word True or False, not a number.
        QCOMPARE(storedConfig(key), !fallback ? QStringLiteral("True") : QStringLiteral("False"));
        QCOMPARE((s.*get)(), !fallback);
        (s.*set)(fallback);
        QCOMPARE((s.*get)(), fallback);
        // Text that is not yes/no reads as the default.
        s.setConfigText(key, QStringLiteral("perhaps"));
        QCOMPARE((s.*get)(), fallback);
    }

    void otherKeysRoundTrip()
    {
        Settings s(QStringLiteral("Orlenza"), QStringLiteral("orlenza"));
        s.setDbPath(QStringLiteral("/srv/book/"));
        QCOMPARE(s.dbPath(), QStringLiteral("/srv/book/"));
        QVERIFY(s.hasDbPath());
        s.setPercentageTablesToShow(35);
        QCOMPARE(s.percentageTablesToShow(), 35);
        QCOMPARE(storedConfig(QStringLiteral("PercentageTablesToShow")), QStringLiteral("35"));
        s.setAdminPassword(QStringLiteral("x'y"));
        QCOMPARE(s.adminPassword(), QStringLiteral("x'y"));
        s.setTimeOfDay(QStringLiteral("Lunch"));
        QCOMPARE(s.timeOfDay(), QStringLiteral("Lunch"));
        s.setShowTipsAtStartup(QStringLiteral("0"));
        QCOMPARE(s.showTipsAtStartup(), QStringLiteral("0"));
        s.setCurrentTip(7);
        QCOMPARE(s.currentTip(), 7);
        // The tip keys live under the executable's name, section Options.
        QSettings tips(QStringLiteral("Orlenza"), QStringLiteral("orlenza"));
        QCOMPARE(tips.value(QStringLiteral("Options/Show Tips at Startup")).toString(),
                 QStringLiteral("0"));
        QCOMPARE(tips.value(QStringLiteral("Options/Current Tip")).toString(), QStringLiteral("7"));
        // Current Tip is kept only in the tips store and never under Config.
        QCOMPARE(storedConfig(QStringLiteral("Current Tip")), QString());
    }

    void yesNoTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("True") << "True" << true;
        QTest::newRow("false lower") << "false" << false;
        // Numbers read as true unless they are zero, and letter case and surrounding spaces make
        // no difference.
        QTest::newRow("number") << "-1" << true;
        QTest::newRow("zero") << "0" << false;
        // Junk and empty text give the fallback, which here is true.
        QTest::newRow("junk") << "maybe" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("padded") << " false " << false;
        // With a fallback of true, these rows show only that overflowing or huge numeric text
        // never reads as false.
        QTest::newRow("overflowing number") << "1e999" << true;
        QTest::newRow("infinity") << "inf" << true;
        QTest::newRow("10,000 digits") << QString(10000, QLatin1Char('9')) << true;
    }

    void yesNoTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(Settings::parseFlag(text, true), expected);
    }

    // Whole numbers from 1 to 100 here, 50 otherwise.
    void wholeNumbers_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("digits") << QVariant("35") << 35;
        // Text is trimmed before it is parsed, and both 1 and 100 are accepted, so the range is
        // inclusive.
        QTest::newRow("padded") << QVariant(" 7 ") << 7;
        QTest::newRow("lowest") << QVariant("1") << 1;
        QTest::newRow("highest") << QVariant("100") << 100;
        QTest::newRow("below") << QVariant("0") << 50;
        QTest::newRow("above") << QVariant("101") << 50;
        // Values outside 1 to 100 give the fallback 50, whether or not they fit an int.
        QTest::newRow("largest int") << QVariant("2147483647") << 50;
        QTest::newRow("beyond int") << QVariant("99999999999999999999") << 50;
        // Text must be plain digits, so a fraction or an exponent form gives the fallback even
        // when its value, such as 1e2 = 100, lies in range.
        QTest::newRow("fraction") << QVariant("7.5") << 50;
        QTest::newRow("exponent") << QVariant("1e2") << 50;
        QTest::newRow("text") << QVariant("abc") << 50;
        QTest::newRow("empty") << QVariant("") << 50;
        QTest::newRow("missing") << QVariant() << 50;
        // Non-text values are judged by their number: an int or a whole real in range is used,
        // while a fraction, infinity or a 2^40 integer is not.
        QTest::newRow("integer") << QVariant(7) << 7;
        QTest::newRow("large integer") << QVariant(qlonglong(1) << 40) << 50;
        QTest::newRow("whole real") << QVariant(7.0) << 7;
        QTest::newRow("real") << QVariant(7.5) << 50;
        QTest::newRow("infinite real") << QVariant(HUGE_VAL) << 50;
        QTest::newRow("list") << QVariant(QStringList{"1", "2"}) << 50;
        QTest::newRow("point") << QVariant(QPoint(1, 2)) << 50;
    }

    void wholeNumbers()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, expected);
        QCOMPARE(StoredValue::integer(stored, 1, 100, 50), expected);
    }

    // Text of at most 10 characters here, "none" otherwise.
    void texts_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("word") << QVariant("Seat") << "Seat";
        // Stored text comes back as it is, spaces included, but text that is only spaces counts as
        // empty.
        QTest::newRow("spaces kept") << QVariant(" Seat ") << " Seat ";
        QTest::newRow("longest") << QVariant(QString(10, QLatin1Char('x')))
                                 << QString(10, QLatin1Char('x'));
        // The length limit is inclusive, so 10 characters pass and 11 give the fallback.
        QTest::newRow("too long") << QVariant(QString(11, QLatin1Char('x'))) << "none";
        QTest::newRow("empty") << QVariant("") << "none";
        QTest::newRow("only spaces") << QVariant("   ") << "none";
        QTest::newRow("missing") << QVariant() << "none";
        QTest::newRow("number") << QVariant(7) << "7";
        // The settings file splits an unquoted value at its commas.
        QTest::newRow("split at commas") << QVariant(QStringList{"m=1", "t=2"}) << "m=1,t=2";
        QTest::newRow("point") << QVariant(QPoint(1, 2)) << "none";
    }

    void texts()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        QCOMPARE(StoredValue::text(stored, QStringLiteral("none"), 10), expected);
    }

    // A folder or server that reads as empty is the default: the data folder, the local book.
    void emptyBookPlacesAreTheDefaults_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "";
        QTest::newRow("spaces") << "   ";
    }

    void emptyBookPlacesAreTheDefaults()
    {
        QFETCH(QString, stored);
        Settings s;
        // Both keys are written raw, skipping the typed setters, so the blank text really is
        // stored.
        s.setConfigText(QStringLiteral("DBPath"), stored);
        s.setConfigText(QStringLiteral("Server"), stored);
        // Blank or all-space values read as the default data folder and as an empty server name.
        QCOMPARE(s.dbPath(), Settings::defaultDbPath());
        QVERIFY(!s.hasDbPath());
        QCOMPARE(s.server(), QString());
        // Reading left them as they were.
        QCOMPARE(storedConfig(QStringLiteral("DBPath")), stored);
    }

    void timeOfDayIsOneOfTheChoices_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lunch") << "Lunch"
                               << "Lunch";
        QTest::newRow("breakfast") << "Breakfast/Brunch"
                                   << "Breakfast/Brunch";
        // Only exact matches of the choices are kept, so a different letter case, other text or
        // empty text reads as Use system clock.
        QTest::newRow("letter case") << "dinner"
                                     << "Use system clock";
        QTest::newRow("other text") << "Supper"
                                    << "Use system clock";
        QTest::newRow("empty") << ""
                               << "Use system clock";
    }

    void timeOfDayIsOneOfTheChoices()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        Settings s;
        s.setTimeOfDay(stored);
        QCOMPARE(s.timeOfDay(), expected);
    }
};

// Runs under a core application without widgets, since these tests need no GUI.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
