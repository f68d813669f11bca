#include "support/TestSupport.h"

#include "app/ui/frmMain.h"
#include "config/core/AdminPassword.h"
#include "config/ui/frmAdminPassword.h"
#include "config/ui/frmAdminPromptPassword.h"
#include "config/ui/frmConfigTables.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The configuration password: the gate before the guarded Tools commands and the dialog that
// sets it.
class TestAdminPassword : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storedAsSaltedHashOnly();
    void guardedCommandsOpenAtOnceWithoutPassword_data();
    void guardedCommandsOpenAtOnceWithoutPassword();
    void promptLoopsUntilRightOrCancelled_data();
    void promptLoopsUntilRightOrCancelled();
    void settingChangingAndRemoving();
    void clearTextFromOlderSettingsIsAcceptedOnceAndHashed();

private:
    void setPassword(const QString& password);
    QString stored() const { return ts->session().settings().adminPassword(); }

    std::unique_ptr<TestSession> ts;
    std::unique_ptr<frmMain> w;
};

namespace
{

QString incorrect()
{
    return QStringLiteral("Incorrect password. Please enter the correct password to continue.");
}

// A prompt step: types the text and presses OK, or Cancel, or closes the window.
std::function<void(QWidget*)> answer(const QString& typed)
{
    return [typed](QWidget* modal) {
        auto* prompt = qobject_cast<frmAdminPromptPassword*>(modal);
        QVERIFY(prompt);
        QCOMPARE(prompt->txtPWD->text(), QString());
        QCOMPARE(prompt->txtPWD->echoMode(), QLineEdit::Password);
        if (typed == QLatin1String("<cancel>")) {
            prompt->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        } else if (typed == QLatin1String("<close>")) {
            prompt->close();
        } else {
            prompt->txtPWD->setText(typed);
            prompt->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        }
    };
}

std::function<void(QWidget*)> expectTablesDialog(int* opened)
{
    return [opened](QWidget* modal) {
        QVERIFY(qobject_cast<frmConfigTables*>(modal));
        ++*opened;
        modal->close();
    };
}

} // namespace

void TestAdminPassword::init()
{
    ts = std::make_unique<TestSession>();
    w = std::make_unique<frmMain>(ts->session());
    QCOMPARE(w->Load(), frmMain::LoadResult::Loaded);
}

void TestAdminPassword::cleanup()
{
    w.reset();
    ts.reset();
}

void TestAdminPassword::setPassword(const QString& password)
{
    ts->session().settings().setAdminPassword(AdminPassword::storedFormOf(password));
}

void TestAdminPassword::storedAsSaltedHashOnly()
{
    const QString a = AdminPassword::storedFormOf(QStringLiteral("Secret1"));
    const QString b = AdminPassword::storedFormOf(QStringLiteral("Secret1"));
    QVERIFY(AdminPassword::isHash(a));
    QVERIFY(!a.contains(QStringLiteral("Secret1")));
    QVERIFY(a != b); // salted
    QVERIFY(AdminPassword::matches(a, QStringLiteral("Secret1")));
    QVERIFY(!AdminPassword::matches(a, QStringLiteral("secret1")));
    QVERIFY(!AdminPassword::matches(a, QStringLiteral("Secret1 ")));
    QCOMPARE(AdminPassword::storedFormOf(QString()), QString());
}

void TestAdminPassword::guardedCommandsOpenAtOnceWithoutPassword_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("tables") << "mnuConfigTables"
                            << "frmConfigTables";
    QTest::newRow("table blocks") << "mnuToolsConfigTableBlocks"
                                  << "frmTableBlock";
    QTest::newRow("assign") << "mnuToolsAssignTableBlocks"
                            << "frmAssignTableBlocks";
    QTest::newRow("floor plan") << "mnuToolsConfigFloorPlan"
                                << "frmFloorPlanEditor";
    QTest::newRow("copy to server") << "mnuToolsCopyBookToServer"
                                    << "frmCopyBookToServer";
    QTest::newRow("password, never guarded") << "mnuToolsAddConfigPass"
                                             << "frmAdminPassword";
}

void TestAdminPassword::guardedCommandsOpenAtOnceWithoutPassword()
{
    QFETCH(QString, command);
    QFETCH(QString, dialog);
    DialogScript script;
    QString seen;
    script.then([&seen](QWidget* modal) {
        seen = modal->objectName();
        modal->close();
    });
    w->action(command)->trigger();
    QCOMPARE(seen, dialog);
    QVERIFY(ts->prompter->shown.isEmpty());
}

void TestAdminPassword::promptLoopsUntilRightOrCancelled_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<int>("wrongMessages");
    QTest::addColumn<bool>("opens");
    QTest::newRow("right at once") << QStringList{"Pa55word"} << 0 << true;
    QTest::newRow("letter case rejected")
        << QStringList{"pa55word", "PA55WORD", "<cancel>"} << 2 << false;
    QTest::newRow("three wrong, then right") << QStringList{"a", "b", "c", "Pa55word"} << 3 << true;
    QTest::newRow("close box counts as wrong") << QStringList{"<close>", "Pa55word"} << 1 << true;
    QTest::newRow("cancel stops") << QStringList{"<cancel>"} << 0 << false;
}

void TestAdminPassword::promptLoopsUntilRightOrCancelled()
{
    QFETCH(QStringList, typed);
    QFETCH(int, wrongMessages);
    QFETCH(bool, opens);
    setPassword(QStringLiteral("Pa55word"));
    DialogScript script;
    for (const QString& t : typed)
        script.then(answer(t));
    int opened = 0;
    if (opens)
        script.then(expectTablesDialog(&opened));

    w->action(QStringLiteral("mnuConfigTables"))->trigger();
    QVERIFY(script.done());
    QCOMPARE(opened, opens ? 1 : 0);
    QCOMPARE(ts->prompter->texts(), QStringList(wrongMessages, incorrect()));
}

void TestAdminPassword::settingChangingAndRemoving()
{
    {
        frmAdminPassword dialog(ts->session(), w.get());
        QCOMPARE(dialog.txtOld->echoMode(), QLineEdit::Password);
        QCOMPARE(dialog.txtPWD->echoMode(), QLineEdit::Password);
    }
    const auto setVia = [this](const QString& old, const QString& fresh) -> bool {
        frmAdminPassword dialog(ts->session(), w.get());
        dialog.txtOld->setText(old);
        dialog.txtPWD->setText(fresh);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return dialog.result() == QDialog::Accepted;
    };
    // The first password: the old one is empty.
    QVERIFY(setVia(QString(), QStringLiteral("First")));
    QVERIFY(AdminPassword::isHash(stored()));
    QVERIFY(stored() != QLatin1String("First"));

    QVERIFY(!setVia(QStringLiteral("first"), QStringLiteral("Second")));
    QCOMPARE(ts->prompter->texts(),
             QStringList{QStringLiteral("The old password is incorrect. Please enter the correct "
                                        "password to continue.")});
    QVERIFY(AdminPassword::matches(stored(), QStringLiteral("First")));

    QVERIFY(setVia(QStringLiteral("First"), QStringLiteral("Second")));
    QVERIFY(AdminPassword::matches(stored(), QStringLiteral("Second")));

    // An empty new password removes the protection: the next command opens at once.
    QVERIFY(setVia(QStringLiteral("Second"), QString()));
    QCOMPARE(stored(), QString());
    DialogScript script;
    int opened = 0;
    script.then(expectTablesDialog(&opened));
    w->action(QStringLiteral("mnuConfigTables"))->trigger();
    QCOMPARE(opened, 1);
}

void TestAdminPassword::clearTextFromOlderSettingsIsAcceptedOnceAndHashed()
{
    ts->session().settings().setAdminPassword(QStringLiteral("OldStyle"));
    // The main window's load replaces it by its hash before anything asks for it.
    w.reset();
    w = std::make_unique<frmMain>(ts->session());
    QCOMPARE(w->Load(), frmMain::LoadResult::Loaded);
    QVERIFY(AdminPassword::isHash(stored()));
    QVERIFY(AdminPassword::matches(stored(), QStringLiteral("OldStyle")));

    ts->session().settings().setAdminPassword(QStringLiteral("OldStyle"));
    DialogScript script;
    int opened = 0;
    script.then(answer(QStringLiteral("OldStyle")));
    script.then(expectTablesDialog(&opened));
    w->action(QStringLiteral("mnuConfigTables"))->trigger();
    QCOMPARE(opened, 1);
    QVERIFY(AdminPassword::isHash(stored()));
    QVERIFY(AdminPassword::matches(stored(), QStringLiteral("OldStyle")));
}

QTEST_MAIN(TestAdminPassword)
#include "tst_adminpassword.moc"
