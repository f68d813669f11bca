/*
 * Checks the tip-of-the-day dialog and the About box, each test against a fresh TestSession that
 * init creates and cleanup drops, so settings, files and recorded prompts never carry over between
 * tests. The tip tests write a tip file into the session directory with writeTips, build frmTip on
 * that path, and then read the label and the stored current-tip index. The About test opens the
 * database first, because the system information it shows includes the database file's path. Links
 * and prompts go to the session's shell and prompter doubles, which record what they were given
 * instead of acting on it.
 */
#include "support/TestSupport.h"

#include "app/core/Tips.h"
#include "app/ui/frmAbout.h"
#include "app/ui/frmTip.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The tip of the day and the About box.
class TestTipAbout : public QObject
{
    Q_OBJECT

private slots:
    void init() { ts = std::make_unique<TestSession>(); }
    void cleanup() { ts.reset(); }
    void stepsThroughTheFile_data();
    void stepsThroughTheFile();
    void missingFileExplainsItself();
    void openingTurnsStartUpTipsOnAgain();
    void shippedTipsAreFound();
    void aboutBox();

private:
    // Writes the bytes as the tip file in the session directory and returns its path, or an empty
    // string if it can't be opened; the QFile closes when it goes out of scope, so the content is
    // on disk before any dialog reads it.
    QString writeTips(const QByteArray& content)
    {
        const QString path = ts->dir() + QStringLiteral("/TipOfTheDay.txt");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(content);
        return path;
    }

    std::unique_ptr<TestSession> ts;
};

// The stored current tip is the 1-based number of the last tip shown, and opening the dialog shows
// the next one, wrapping to the first when past the end: with three tips, 3 and 9 both give "First
// tip" and store 1, while 1 gives the second tip and stores 2.
void TestTipAbout::stepsThroughTheFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("afterNext");
    // The escaped bytes in the second tip must come out as the accented text in the expected
    // columns, so these rows also check how the file's text is decoded.
    const QByteArray three = "First tip\nSecond tip: caf\xc3\xa9\nThird tip\n";
    QTest::newRow("last tip wraps to the first")
        << three << 3 << "First tip" << 1 << QStringLiteral("Second tip: café");
    QTest::newRow("past the end") << three << 9 << "First tip" << 1
                                  << QStringLiteral("Second tip: café");
    QTest::newRow("from the first")
        << three << 1 << QStringLiteral("Second tip: café") << 2 << "Third tip";
    // An empty file shows an empty label, stores 1 and still lets Next run without raising a
    // prompt.
    QTest::newRow("empty file") << QByteArray() << 1 << "" << 1 << "";
}

void TestTipAbout::stepsThroughTheFile()
{
    QFETCH(QByteArray, file);
    QFETCH(int, current);
    QFETCH(QString, shown);
    QFETCH(int, stored);
    QFETCH(QString, afterNext);
    ts->session().settings().setCurrentTip(current);
    frmTip tip(ts->session(), writeTips(file));
    QCOMPARE(tip.lblTipText->text(), shown);
    QCOMPARE(ts->session().settings().currentTip(), stored);
    tip.cmdNextTip->click();
    QCOMPARE(tip.lblTipText->text(), afterNext);
    // No row, the empty file included, may raise a prompt.
    QVERIFY(ts->prompter->shown.isEmpty());
}

void TestTipAbout::missingFileExplainsItself()
{
    // A path that doesn't exist puts a fixed explanation in the label instead of a prompt; the
    // expected text keeps its CRLF pairs and trailing space, so the comparison is exact.
    frmTip tip(ts->session(), ts->dir() + QStringLiteral("/none.txt"));
    QCOMPARE(tip.lblTipText->text(),
             QStringLiteral("That the TipOfTheDay.txt file was not found? \r\n\r\nCreate a text "
                            "file named TipOfTheDay.txt using NotePad with 1 tip per line. Then "
                            "place it in the same directory as the application. "));
}

void TestTipAbout::openingTurnsStartUpTipsOnAgain()
{
    Settings& settings = ts->session().settings();
    // The setting is stored as the string "0" or "1"; opening the dialog turns it back to "1" and
    // ticks the box, and unticking it before OK writes "0" again.
    settings.setShowTipsAtStartup(QStringLiteral("0"));
    {
        frmTip tip(ts->session(), writeTips("One\n"));
        QVERIFY(tip.chkLoadTipsAtStartup->isChecked());
        QCOMPARE(settings.showTipsAtStartup(), QStringLiteral("1"));
        tip.chkLoadTipsAtStartup->setChecked(false);
        tip.cmdOK->click();
    }
    // Read after the inner block has destroyed the dialog, so this checks the value that outlives
    // it.
    QCOMPARE(settings.showTipsAtStartup(), QStringLiteral("0"));
}

void TestTipAbout::shippedTipsAreFound()
{
    // Loads the real tip file from its default path; the result must be present and hold at least
    // ten tips, none of them blank once trimmed.
    const auto tips = Tips::load(Tips::filePath());
    QVERIFY(tips);
    QVERIFY(tips->size() >= 10);
    for (const QString& tip : *tips)
        QVERIFY2(!tip.trimmed().isEmpty(), "a blank tip in the shipped file");
}

void TestTipAbout::aboutBox()
{
    // The About box needs an open database, whose file path must appear in the system information
    // below.
    ts->openDatabase();
    frmAbout about(ts->session());
    QCOMPARE(about.lblVersion->text(), QStringLiteral("v1.30"));
    // Emitting the signal directly stands in for a click on the link; the shell double must record
    // exactly that one URL.
    emit about.lblWeb->linkActivated(QStringLiteral("https://orlenza.example/support"));
    QCOMPARE(ts->shell->opened,
             QList<QUrl>{QUrl(QStringLiteral("https://orlenza.example/support"))});
    about.cmdSysInfo->click();
    // System information goes out as exactly one prompt, and its text must include the running Qt
    // version and the database path.
    QCOMPARE(ts->prompter->shown.size(), 1);
    const QString info = ts->prompter->shown.first().text;
    QVERIFY(info.contains(QString::fromLatin1(qVersion())));
    QVERIFY(info.contains(ts->db().filePath()));
}

QTEST_MAIN(TestTipAbout)
#include "tst_tipabout.moc"
