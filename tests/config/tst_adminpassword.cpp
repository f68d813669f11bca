/*
 * Tests the configuration password. This covers how it is stored as a salted argon2id hash, the
 * prompt that guards the Tools commands, and the dialog that sets, changes or removes it. Each
 * test gets a new TestSession and a loaded frmMain from init. DialogScript answers each modal
 * window in turn, and ts->prompter records every message shown. A plain-text value left in older
 * settings is accepted and replaced by its hash. A stored hash that isDamaged rejects is refused
 * with directions to the settings file and to the menu command that sets a new password.
 */
#include "support/TestSupport.h"

#include "app/ui/frmMain.h"
#include "config/core/AdminPassword.h"
#include "config/ui/frmAdminPassword.h"
#include "config/ui/frmAdminPromptPassword.h"
#include "config/ui/frmConfigTables.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <sodium.h>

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
    void storedValues_data();
    void storedValues();

private:
    void setPassword(const QString& password);
    // The value held in the session's settings, hashed or not.
    QString stored() const { return ts->session().settings().adminPassword(); }

    std::unique_ptr<TestSession> ts;
    std::unique_ptr<frmMain> w;
};

namespace
{

QString incorrect()
{
    // The message the prompt gives once for each wrong answer.
    return QStringLiteral("Incorrect password. Please enter the correct password to continue.");
}

// A prompt step: types the text and presses OK, or Cancel, or closes the window.
std::function<void(QWidget*)> answer(const QString& typed)
{
    // Each prompt must start with an empty, masked field; "<cancel>" and "<close>" stand for the
    // two ways out other than OK.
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
    // Counts the tables dialog opening and closes it at once, so the triggered command returns.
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
    // The window is destroyed before the session it was built on.
    w.reset();
    ts.reset();
}

void TestAdminPassword::setPassword(const QString& password)
{
    // Stored as the hash, as the password dialog would store it.
    ts->session().settings().setAdminPassword(AdminPassword::storedFormOf(password));
}

void TestAdminPassword::storedAsSaltedHashOnly()
{
    const QString a = AdminPassword::storedFormOf(QStringLiteral("Secret1"));
    const QString b = AdminPassword::storedFormOf(QStringLiteral("Secret1"));
    QVERIFY(AdminPassword::isHash(a));
    QVERIFY(!a.contains(QStringLiteral("Secret1")));
    // Two forms of the same password differ, so the stored text never shows which stored values
    // share a password.
    QVERIFY(a != b); // salted
    QVERIFY(AdminPassword::matches(a, QStringLiteral("Secret1")));
    QVERIFY(!AdminPassword::matches(a, QStringLiteral("secret1")));
    // Letter case and a trailing space both count.
    QVERIFY(!AdminPassword::matches(a, QStringLiteral("Secret1 ")));
    // An empty password gives an empty stored value, which means no protection.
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
    // The command that sets the password is not guarded, even where a password is set.
    QTest::newRow("password, never guarded") << "mnuToolsAddConfigPass"
                                             << "frmAdminPassword";
}

void TestAdminPassword::guardedCommandsOpenAtOnceWithoutPassword()
{
    QFETCH(QString, command);
    QFETCH(QString, dialog);
    DialogScript script;
    QString seen;
    // Records which dialog opened, by object name, and closes it so trigger() returns.
    script.then([&seen](QWidget* modal) {
        seen = modal->objectName();
        modal->close();
    });
    w->action(command)->trigger();
    QCOMPARE(seen, dialog);
    // With no password set, no message at all is shown on the way.
    QVERIFY(ts->prompter->shown.isEmpty());
}

void TestAdminPassword::promptLoopsUntilRightOrCancelled_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<int>("wrongMessages");
    QTest::addColumn<bool>("opens");
    // Each row gives what is typed at each prompt, how many "incorrect" messages follow, and
    // whether the tables dialog opens in the end.
    QTest::newRow("right at once") << QStringList{"Pa55word"} << 0 << true;
    QTest::newRow("letter case rejected")
        << QStringList{"pa55word", "PA55WORD", "<cancel>"} << 2 << false;
    QTest::newRow("three wrong, then right") << QStringList{"a", "b", "c", "Pa55word"} << 3 << true;
    // Closing the prompt window gives one "incorrect" message and the prompt again, unlike Cancel,
    // which ends it.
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
    // The tables dialog is expected only after a right answer.
    if (opens)
        script.then(expectTablesDialog(&opened));

    w->action(QStringLiteral("mnuConfigTables"))->trigger();
    // Every scripted step was used: no prompt was left unanswered and none came unexpected.
    QVERIFY(script.done());
    QCOMPARE(opened, opens ? 1 : 0);
    // wrongMessages copies of the same message, e.g. 3 for the row with three wrong answers.
    QCOMPARE(ts->prompter->texts(), QStringList(wrongMessages, incorrect()));
}

void TestAdminPassword::settingChangingAndRemoving()
{
    {
        frmAdminPassword dialog(ts->session(), w.get());
        QCOMPARE(dialog.txtOld->echoMode(), QLineEdit::Password);
        QCOMPARE(dialog.txtPWD->echoMode(), QLineEdit::Password);
    }
    // Fills the old and new fields, presses OK and reports whether the dialog accepted.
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

    // "first" differs from "First" by case, so the old password is wrong and nothing is stored.
    QVERIFY(!setVia(QStringLiteral("first"), QStringLiteral("Second")));
    QCOMPARE(ts->prompter->texts(),
             QStringList{QStringLiteral("The old password is incorrect. Please enter the correct "
                                        "password to continue.")});
    // The refused change left the first password in place.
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

    // Plain text put back after Load: the prompt also accepts it and hashes it.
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

namespace
{

// A real hash of the password made with the given work and memory (bytes), so that checking
// it would succeed.
QString hashWith(const QByteArray& password, unsigned long long ops, size_t memory)
{
    // Sized for the longest text crypto_pwhash_str writes, including its terminator.
    char hash[crypto_pwhash_STRBYTES];
    // sodium_init fails only with a negative result; any failure gives an empty text, which
    // storedValues rejects before using it.
    if (sodium_init() < 0 ||
        crypto_pwhash_str(hash, password.constData(),
                          static_cast<unsigned long long>(password.size()), ops, memory) != 0)
        return {};
    // The hash text libsodium writes is plain ASCII.
    return QString::fromLatin1(hash);
}

} // namespace

void TestAdminPassword::storedValues_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("damaged");
    // Every hand-built row shares this salt and hash, so only the parameters before them differ.
    const QString salt = QStringLiteral("c29tZXNhbHRzb21lc2FsdA$");
    const QString hash = QStringLiteral("YWJjZGVmZ2hpamtsbW5vcHFyc3R1dnd4eXphYmNkZWY");
    QTest::newRow("good hash") << AdminPassword::storedFormOf(QStringLiteral("Pa55word")) << false;
    // The top work limit accepted, with the least memory, still counts as sound.
    QTest::newRow("moderate limits")
        << hashWith("Pa55word", crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MIN)
        << false;
    // Checking it would succeed, were it tried: one pass over the moderate limit.
    QTest::newRow("heavy t") << hashWith("Pa55word", crypto_pwhash_OPSLIMIT_MODERATE + 1,
                                         crypto_pwhash_MEMLIMIT_MIN)
                             << true;
    QTest::newRow("heavy m") << "$argon2id$v=19$m=4194304,t=2,p=1$" + salt + hash << true;
    QTest::newRow("heavy m and t") << "$argon2id$v=19$m=4194304,t=100,p=1$" + salt + hash << true;
    QTest::newRow("no lanes") << "$argon2id$v=19$m=65536,t=2,p=0$" + salt + hash << true;
    // Parameters cut off before the salt and hash.
    QTest::newRow("cut short") << QStringLiteral("$argon2id$v=19$m=65536,t=2") << true;
    QTest::newRow("other version") << "$argon2id$v=16$m=65536,t=2,p=1$" + salt + hash << true;
    QTest::newRow("number too long")
        << "$argon2id$v=19$m=99999999999999999999,t=2,p=1$" + salt + hash << true;
    // Not damaged: it is taken as an older plain-text password.
    QTest::newRow("clear text, accepted once") << QStringLiteral("Pa55word") << false;
}

void TestAdminPassword::storedValues()
{
    QFETCH(QString, stored);
    QFETCH(bool, damaged);
    // Guards against hashWith having failed and returned nothing.
    QVERIFY(!stored.isEmpty());
    Settings& settings = ts->session().settings();
    settings.setAdminPassword(stored);
    // Damage is judged from the stored text alone, before any password is tried.
    QCOMPARE(AdminPassword::isDamaged(stored), damaged);
    // A damaged hash is not checked at all: the right password does not match it either.
    QCOMPARE(AdminPassword::matches(stored, QStringLiteral("Pa55word")), !damaged);

    DialogScript script;
    script.then(answer(QStringLiteral("Pa55word")));
    int opened = 0;
    // After the right password, only undamaged values lead to the tables dialog.
    if (!damaged)
        script.then(expectTablesDialog(&opened));
    w->action(QStringLiteral("mnuConfigTables"))->trigger();
    QVERIFY(script.done());
    QCOMPARE(opened, damaged ? 0 : 1);
    if (!damaged) {
        QVERIFY(ts->prompter->shown.isEmpty());
        // Whatever was stored, including plain text, is now a hash.
        QVERIFY(AdminPassword::isHash(settings.adminPassword()));
        return;
    }
    // Refused at once, with the way to a new password; the stored value is left as it was.
    QCOMPARE(script.dialogsSeen(), 1);
    QCOMPARE(settings.adminPassword(), stored);
    QCOMPARE(ts->prompter->shown.size(), 1);
    const QString message = ts->prompter->shown.first().text;
    QCOMPARE(ts->prompter->shown.first().icon, Prompter::Icon::Error);
    QVERIFY2(message.contains(QStringLiteral("damaged")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("AdminPassword")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("[Config]")), qPrintable(message));
    QVERIFY(QFileInfo::exists(settings.fileName()));
    // The message names the key, its section and the path of the file holding them, so the value
    // can be removed by hand.
    QVERIFY2(message.contains(settings.fileName()), qPrintable(message));
    const QString setPassword =
        w->action(QStringLiteral("mnuToolsAddConfigPass"))->text().remove(QLatin1Char('&'));
    QVERIFY2(message.contains(QStringLiteral("Tools > ") + setPassword), qPrintable(message));
}

QTEST_MAIN(TestAdminPassword)
#include "tst_adminpassword.moc"
