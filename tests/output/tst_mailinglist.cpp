/*
 * Drives the email mailing list wizard through its three pages by queuing script steps, each
 * acting on the modal page shown next, then checks the file written and the prompts raised. Each
 * test starts from a fresh TestSession built in init and dropped in cleanup. It seeds customers
 * with addresses through addEmail. It then either triggers the main window's menu item or calls
 * RunMailListWizard directly. The session's MailListFileName carries the file name from one run to
 * the next, while MailWizardCancelled and MailWizardPage record how and where the wizard ended.
 */
#include "support/TestSupport.h"

#include "app/ui/frmMain.h"
#include "output/ui/frmWizMailList.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace
{

// Gives the marker text "(missing)" when the file can't be opened, so an absent file never
// compares equal to expected content, not even to an empty list.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Casts the modal window to the expected page type; on a mismatch it warns with the window's
// object name, so the failure shows which window came up, and returns null for the caller's
// QVERIFY.
template <typename Page> Page* expectPage(QWidget* modal)
{
    auto* page = qobject_cast<Page*>(modal);
    if (!page)
        qWarning("unexpected window %s", modal ? qPrintable(modal->objectName()) : "(none)");
    return page;
}

// A script step: on the named page, click the named button.
std::function<void(QWidget*)> press(const char* page, const char* button)
{
    return [page, button](QWidget* modal) {
        // The page is matched by object name rather than by type, so a step written for one page
        // fails against any other.
        QCOMPARE(modal->objectName(), QString::fromLatin1(page));
        auto* b = modal->findChild<QPushButton*>(QString::fromLatin1(button));
        QVERIFY(b);
        b->click();
    };
}

} // namespace

class TestMailingList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void walksThePagesAndWritesTheList();
    void cancelOnAnyPageWritesNothing_data();
    void cancelOnAnyPageWritesNothing();
    void noAddressesGivesAnEmptyFile();
    void writeFailureIsTold();

private:
    QString path(const QString& name) const { return m_ts->dir() + QLatin1Char('/') + name; }
    void addEmail(const QVariant& email);

    std::unique_ptr<TestSession> m_ts;
};

// QtTest calls init before every test function and every data row, so each starts with a new
// session and its database opened.
void TestMailingList::init()
{
    m_ts = std::make_unique<TestSession>();
    m_ts->openDatabase();
}

void TestMailingList::cleanup()
{
    m_ts.reset();
}

// Each call adds a new customer and stores the value as given, so a null QVariant and an empty
// QString cover both kinds of missing address.
void TestMailingList::addEmail(const QVariant& email)
{
    const qint64 id = Fixture::addCustomer(m_ts->db(), QStringLiteral("A"), QStringLiteral("B"));
    m_ts->db().execute(QStringLiteral("UPDATE Customer SET Email = ? WHERE ID = ?"), {email, id});
}

void TestMailingList::walksThePagesAndWritesTheList()
{
    // Six rows: two without an address, a duplicate, and one holding a comma and quotes. The
    // expected file keeps the duplicate, drops the empties and sorts the rest, so zoë, added
    // first, comes last.
    for (const QVariant& email :
         {QVariant(QStringLiteral("zoë@example.com")), QVariant(QString()), QVariant(),
          QVariant(QStringLiteral("al@example.com")), QVariant(QStringLiteral("al@example.com")),
          QVariant(QStringLiteral("bo, \"jr\"@example.com"))})
        addEmail(email);
    const QString file = path(QStringLiteral("list.txt"));
    const QString browsed = path(QStringLiteral("browsed.txt"));
    frmMain main(m_ts->session());
    QCOMPARE(main.Load(), frmMain::LoadResult::Loaded);

    DialogScript script;
    // The wizard opens on the file name page; the welcome page is reached with Back.
    script.then([](QWidget* modal) {
        auto* page = expectPage<frmWizMailList_File>(modal);
        QVERIFY(page);
        QCOMPARE(page->windowTitle(), QStringLiteral("Enter the Mailing List filename"));
        // No name has been entered yet in this fresh session, so the field starts empty.
        QCOMPARE(page->txtName->text(), QString());
        page->cmdBack->click();
    });
    script.then([](QWidget* modal) {
        auto* page = expectPage<frmWizMailList_Welcome>(modal);
        QVERIFY(page);
        QCOMPARE(page->windowTitle(), QStringLiteral("Email Mailing List Wizard"));
        // The welcome page is the first page, so its Back button is hidden.
        QVERIFY(page->cmdBack->isHidden());
        QVERIFY(page->chkShowWelcome->isChecked());
        page->cmdNext->click();
    });
    script.then([&](QWidget* modal) {
        auto* page = expectPage<frmWizMailList_File>(modal);
        QVERIFY(page);
        // Next with an empty name must keep the page open and raise exactly one prompt.
        page->cmdNext->click();
        QVERIFY(page->isVisible());
        QCOMPARE(m_ts->prompter->texts(),
                 QStringList{"No mailing list filename has been entered. Please enter a "
                             "filename to continue."});
        // The queued name answers the next browse dialog; with nothing queued, the following
        // browse counts as cancelled.
        m_ts->files->setNextFileName(browsed);
        page->cmdBrowse->click();
        QCOMPARE(page->txtName->text(), browsed);
        page->cmdBrowse->click(); // cancelled: the name stays
        QCOMPARE(page->txtName->text(), browsed);
        page->txtName->setText(file);
        page->cmdNext->click();
    });
    // The close box shows the same page again.
    script.then([](QWidget* modal) {
        auto* page = expectPage<frmWizMailList_Complete>(modal);
        QVERIFY(page);
        QCOMPARE(page->windowTitle(), QStringLiteral("Finished"));
        page->close();
    });
    script.then([](QWidget* modal) {
        auto* page = expectPage<frmWizMailList_Complete>(modal);
        QVERIFY(page);
        // Back from the last page must return to the file page with the entered name kept.
        page->cmdBack->click();
    });
    script.then([&](QWidget* modal) {
        auto* page = expectPage<frmWizMailList_File>(modal);
        QVERIFY(page);
        QCOMPARE(page->txtName->text(), file);
        page->cmdNext->click();
    });
    script.then([](QWidget* modal) {
        auto* page = expectPage<frmWizMailList_Complete>(modal);
        QVERIFY(page);
        // The last page relabels Next as Finish, and clicking it writes the file.
        QCOMPARE(page->cmdNext->text(), QStringLiteral("&Finish"));
        page->cmdNext->click();
    });
    // Triggering the menu item runs the wizard; each modal page it opens takes the next queued
    // step, and done() confirms that all steps were used.
    main.action(QStringLiteral("mnuMailingList"))->trigger();
    QVERIFY(script.done());
    // Still only the empty-name prompt, so the write itself raised none.
    QCOMPARE(m_ts->prompter->texts().size(), 1);
    QCOMPARE(QString::fromUtf8(readAll(file)),
             QStringLiteral("al@example.com, al@example.com, bo, \"jr\"@example.com, "
                            "zoë@example.com"));
    // Browsing only fills in the name; the browsed file is not created.
    QVERIFY(!QFile::exists(browsed));

    // A second run offers the name entered before.
    script.then([&](QWidget* modal) {
        auto* page = expectPage<frmWizMailList_File>(modal);
        QVERIFY(page);
        QCOMPARE(page->txtName->text(), file);
        page->cmdCancel->click();
    });
    main.action(QStringLiteral("mnuMailingList"))->trigger();
    QVERIFY(script.done());
}

void TestMailingList::cancelOnAnyPageWritesNothing_data()
{
    // The row value is the page number that MailWizardPage must report after the cancel.
    QTest::addColumn<int>("page");
    QTest::newRow("welcome") << 1;
    QTest::newRow("file name") << 2;
    QTest::newRow("finish") << 3;
}

void TestMailingList::cancelOnAnyPageWritesNothing()
{
    QFETCH(int, page);
    addEmail(QStringLiteral("al@example.com"));
    const QString file = path(QStringLiteral("list.txt"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older list");
    }
    // With a name already stored, Next on the file page passes without the empty-name prompt.
    m_ts->session().MailListFileName = file;
    DialogScript script;
    // The wizard opens on the file page, so page 1 is reached with Back and page 3 with Next
    // before the cancel.
    if (page == 1)
        script.then(press("frmWizMailList_File", "cmdBack"));
    if (page == 3)
        script.then(press("frmWizMailList_File", "cmdNext"));
    const char* const names[] = {"frmWizMailList_Welcome", "frmWizMailList_File",
                                 "frmWizMailList_Complete"};
    // names is indexed from zero, so page 1 maps to the welcome page.
    script.then(press(names[page - 1], "cmdCancel"));
    RunMailListWizard(m_ts->session(), nullptr);
    QVERIFY(script.done());
    QVERIFY(m_ts->session().MailWizardCancelled);
    QCOMPARE(m_ts->session().MailWizardPage, page);
    // The older content is left as it was after a cancel on any page.
    QCOMPARE(readAll(file), QByteArray("an older list"));
    QCOMPARE(m_ts->prompter->texts(), QStringList());
}

void TestMailingList::noAddressesGivesAnEmptyFile()
{
    // Neither customer has an address, so the list is empty, yet the older file must still be
    // replaced.
    addEmail(QString());
    addEmail(QVariant());
    const QString file = path(QStringLiteral("list.txt"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older list");
    }
    m_ts->session().MailListFileName = file;
    DialogScript script;
    script.then(press("frmWizMailList_File", "cmdNext"));
    script.then(press("frmWizMailList_Complete", "cmdNext"));
    RunMailListWizard(m_ts->session(), nullptr);
    QVERIFY(script.done());
    QVERIFY(QFile::exists(file));
    // The older content is gone: the file is emptied rather than left alone.
    QCOMPARE(readAll(file), QByteArray());
}

void TestMailingList::writeFailureIsTold()
{
    addEmail(QStringLiteral("al@example.com"));
    // The missing subfolder is not created, so opening the file for writing fails.
    const QString file = path(QStringLiteral("missing/list.txt"));
    m_ts->session().MailListFileName = file;
    DialogScript script;
    script.then(press("frmWizMailList_File", "cmdNext"));
    script.then(press("frmWizMailList_Complete", "cmdNext"));
    RunMailListWizard(m_ts->session(), nullptr);
    QVERIFY(script.done());
    // The message names the full path and the absent folder, and it is shown with the error icon.
    QCOMPARE(m_ts->prompter->texts(),
             QStringList{QStringLiteral("Unable to write to file ") + file +
                         QStringLiteral(".\nIts folder does not exist.")});
    QCOMPARE(m_ts->prompter->shown.first().icon, Prompter::Icon::Error);
}

QTEST_MAIN(TestMailingList)
#include "tst_mailinglist.moc"
