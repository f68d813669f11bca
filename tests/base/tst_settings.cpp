#include "TestSupport.h"

#include "base/core/Settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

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
        QDir(m_dir.path()).removeRecursively();
        isolateSettings(m_dir.path());
    }

    void defaultsWithoutCreatingKeys()
    {
        Settings s(QStringLiteral("Orlenza"), QStringLiteral("orlenza"));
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
        QVERIFY(s.dbPath().endsWith(QLatin1Char('/')));
        QVERIFY(!s.hasDbPath());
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
        const auto [get, set] = access.value(key);
        const bool fallback = (s.*get)();
        (s.*set)(!fallback);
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
        QCOMPARE(storedConfig(QStringLiteral("Current Tip")), QString());
    }

    void yesNoTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("True") << "True" << true;
        QTest::newRow("false lower") << "false" << false;
        QTest::newRow("number") << "-1" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("junk") << "maybe" << true;
        QTest::newRow("empty") << "" << true;
    }

    void yesNoTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(Settings::parseFlag(text, true), expected);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
