/*
 * Drives the customer search dialog through its widgets against a fresh test database, checking
 * what it lists and which customer id it leaves in the session. init builds the database before
 * each test function and cleanup drops it after, so every test starts from the same customers.
 * These are a placeholder row renamed to match "Smith", two Smith-like names, and pairs that
 * differ only by an apostrophe or by "%" against "0". Tests type into the name box, click rows or
 * buttons, then read the grid through listedNames and the session's SelectedCustomerId, where "-1"
 * means nothing was chosen.
 */
#include "support/TestSupport.h"

#include "base/ui/Grid.h"
#include "customers/ui/frmCustomerSearch.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace
{

// Collects column 0 of each data row; rows are counted from 1 up to dataRows inclusive, so an
// empty grid gives an empty list.
QStringList listedNames(const Grid* g)
{
    QStringList names;
    for (int row = 1; row <= g->dataRows(); ++row)
        names << g->cellText(row, 0);
    return names;
}

} // namespace

class TestCustomerSearch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void captionsAndControls();
    void openedEmptyListsNothingAndChoosesNothing();
    void typingSearchesEveryChange_data();
    void typingSearchesEveryChange();
    void enterAfterTypingChoosesTheLastMatch();
    void clickedRowIsChosen();
    void openedWithNameAndConfirmedUntouchedChoosesNothing_data();
    void openedWithNameAndConfirmedUntouchedChoosesNothing();
    void leavingWithoutChoosing_data();
    void leavingWithoutChoosing();
    void noMatchEmptiesTheList();

private:
    // Recreated by init for each test function, so no test sees another's changes to the database
    // or session.
    std::unique_ptr<TestSession> m_ts;
    // Ids returned by addCustomer, compared with QString::number because SelectedCustomerId holds
    // text.
    qint64 m_annSmith = 0;
    qint64 m_bobSmith = 0;
};

void TestCustomerSearch::init()
{
    m_ts = std::make_unique<TestSession>();
    m_ts->openDatabase();
    Database& db = m_ts->db();
    // The placeholder carries a matching name: it must still never be listed.
    db.execute(QStringLiteral("UPDATE customer SET firstname = 'Zed', lastname = 'Smith' WHERE "
                              "id = 1"));
    m_annSmith = Fixture::addCustomer(db, QStringLiteral("Ann"), QStringLiteral("Smith"));
    m_bobSmith = Fixture::addCustomer(db, QStringLiteral("Bob"), QStringLiteral("Smithers"));
    Fixture::addCustomer(db, QStringLiteral("John"), QStringLiteral("Doe"));
    // Each pair differs only by a character a search could treat specially: O'Neil against ONeil
    // checks the apostrophe, and 100% against 1000 checks percent and underscore.
    Fixture::addCustomer(db, QStringLiteral("Pat"), QStringLiteral("O'Neil"));
    Fixture::addCustomer(db, QStringLiteral("Pat"), QStringLiteral("ONeil"));
    Fixture::addCustomer(db, QStringLiteral("Deal"), QStringLiteral("100%"));
    Fixture::addCustomer(db, QStringLiteral("Deal"), QStringLiteral("1000"));
    // Ann Smith is the only customer with address fields, read back by
    // enterAfterTypingChoosesTheLastMatch; address2 never shows because no grid column holds it.
    db.execute(QStringLiteral("UPDATE customer SET address1 = '1 Main St', address2 = 'Flat 2', "
                              "postcode = 'AB1', phone = '0123' WHERE id = ?"),
               {m_annSmith});
}

void TestCustomerSearch::cleanup()
{
    m_ts.reset();
}

void TestCustomerSearch::captionsAndControls()
{
    frmCustomerSearch dialog(m_ts->session());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Customer Search"));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint));
    // The header order fixes the columns that cellText reads elsewhere: 1 is Address1, 2 is
    // Postcode and 3 is Phone.
    QCOMPARE(dialog.g->gridModel()->headers(),
             (QStringList{"Name", "Address1", "Postcode", "Phone"}));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->text(),
             QStringLiteral("&Search"));
    QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("cdmOk"))->isDefault());
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->text(),
             QStringLiteral("&Cancel"));
}

void TestCustomerSearch::openedEmptyListsNothingAndChoosesNothing()
{
    m_ts->session().CustomerSearchText.clear();
    // A stale choice is set before opening, so the check below shows that the constructor itself
    // resets it to "-1".
    m_ts->session().SelectedCustomerId = QStringLiteral("42");
    frmCustomerSearch dialog(m_ts->session());
    QCOMPARE(m_ts->session().SelectedCustomerId, QStringLiteral("-1"));
    QCOMPARE(dialog.g->dataRows(), 0);
    // OK on an empty list still accepts; it only leaves no customer chosen.
    dialog.findChild<QPushButton*>(QStringLiteral("cdmOk"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_ts->session().SelectedCustomerId, QStringLiteral("-1"));
}

void TestCustomerSearch::typingSearchesEveryChange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    // Zed Smith, the renamed id 1 row, is left out even though the name matches.
    QTest::newRow("last name") << "Smith" << QStringList{"Mr Ann Smith", "Mr Bob Smithers"};
    // Each word is searched on its own: "John" brings John Doe and "Smithers" brings Bob Smithers,
    // while Ann Smith matches neither because "Smith" does not contain "Smithers".
    QTest::newRow("two words") << "John Smithers" << QStringList{"Mr John Doe", "Mr Bob Smithers"};
    // The apostrophe must match literally, so Pat ONeil is left out.
    QTest::newRow("apostrophe") << "O'Neil" << QStringList{"Mr Pat O'Neil"};
    // Percent is literal; read as a wildcard it would also list Deal 1000.
    QTest::newRow("percent") << "100%" << QStringList{"Mr Deal 100%"};
    // Underscore is literal too; as a one-character wildcard, "1_0" would match the "100" inside
    // both 1000 and 100%.
    QTest::newRow("underscore") << "1_0" << QStringList{};
}

void TestCustomerSearch::typingSearchesEveryChange()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    frmCustomerSearch dialog(m_ts->session());
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtCustomerName"));
    // keyClicks sends one character at a time, so the list is searched again after each key, and
    // only the state after the last key is checked.
    QTest::keyClicks(box, typed);
    QCOMPARE(listedNames(dialog.g), names);
    // The last match is the current row.
    QCOMPARE(dialog.g->currentGridRow(), dialog.g->dataRows());
}

void TestCustomerSearch::enterAfterTypingChoosesTheLastMatch()
{
    frmCustomerSearch dialog(m_ts->session());
    // Shown and exposed so that, after Enter, the test can check that the dialog is hidden.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtCustomerName"));
    QTest::keyClicks(box, QStringLiteral("Smi"));
    // The two rows are Ann Smith and Bob Smithers; the id 1 placeholder stays out.
    QCOMPARE(dialog.g->dataRows(), 2);
    // Row 1 is Ann, the only customer given address fields in init.
    QCOMPARE(dialog.g->cellText(1, 1), QStringLiteral("1 Main St"));
    QCOMPARE(dialog.g->cellText(1, 2), QStringLiteral("AB1"));
    QCOMPARE(dialog.g->cellText(1, 3), QStringLiteral("0123"));
    // Enter confirms while Bob, the last row, is current, so his id is chosen rather than the
    // first match's.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(m_ts->session().SelectedCustomerId, QString::number(m_bobSmith));
}

void TestCustomerSearch::clickedRowIsChosen()
{
    frmCustomerSearch dialog(m_ts->session());
    // Shown and exposed so that visualRect gives a real on-screen position for the mouse click.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("txtCustomerName")),
                     QStringLiteral("Smith"));
    // Model rows count from 0, so index(0, 0) is grid row 1, Ann Smith; the click moves the
    // current row off Bob, whom typing had made current.
    const QRect first = dialog.g->visualRect(dialog.g->model()->index(0, 0));
    QTest::mouseClick(dialog.g->viewport(), Qt::LeftButton, {}, first.center());
    dialog.findChild<QPushButton*>(QStringLiteral("cdmOk"))->click();
    QCOMPARE(m_ts->session().SelectedCustomerId, QString::number(m_annSmith));
}

void TestCustomerSearch::openedWithNameAndConfirmedUntouchedChoosesNothing_data()
{
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("OK") << false;
    QTest::newRow("Enter") << true;
}

void TestCustomerSearch::openedWithNameAndConfirmedUntouchedChoosesNothing()
{
    QFETCH(bool, byEnter);
    // Search text handed in by the caller before the dialog is built.
    m_ts->session().CustomerSearchText = QStringLiteral("Smith");
    frmCustomerSearch dialog(m_ts->session());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The window must be active for the line edit to report keyboard focus below.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtCustomerName"));
    QCOMPARE(box->text(), QStringLiteral("Smith"));
    // The caret waits after the caller's text, which stays unselected.
    QVERIFY(box->hasFocus());
    QVERIFY(!box->hasSelectedText());
    // 5 is the length of "Smith", so the caret sits right after the text.
    QCOMPARE(box->cursorPosition(), 5);
    // The caller's name is already searched, but no row is chosen yet.
    QCOMPARE(dialog.g->dataRows(), 2);
    QCOMPARE(dialog.g->currentGridRow(), 0);
    // Both ways of confirming must give the same outcome: accepted, with "-1", because the search
    // run at opening left current row 0.
    if (byEnter)
        QTest::keyClick(box, Qt::Key_Return);
    else
        dialog.findChild<QPushButton*>(QStringLiteral("cdmOk"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_ts->session().SelectedCustomerId, QStringLiteral("-1"));
}

void TestCustomerSearch::leavingWithoutChoosing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "close";
}

void TestCustomerSearch::leavingWithoutChoosing()
{
    QFETCH(QString, how);
    frmCustomerSearch dialog(m_ts->session());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtCustomerName"));
    QTest::keyClicks(box, QStringLiteral("Smith"));
    // Typing made a row current, so "-1" at the end shows that leaving throws that row away.
    QVERIFY(dialog.g->currentGridRow() > 0);
    // Three ways out, the Cancel button, Escape in the name box and closing the window, must each
    // reject.
    if (how == QLatin1String("cancel"))
        dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    else if (how == QLatin1String("esc"))
        QTest::keyClick(box, Qt::Key_Escape);
    else
        dialog.close();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(m_ts->session().SelectedCustomerId, QStringLiteral("-1"));
}

void TestCustomerSearch::noMatchEmptiesTheList()
{
    frmCustomerSearch dialog(m_ts->session());
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtCustomerName"));
    QTest::keyClicks(box, QStringLiteral("Smit"));
    QCOMPARE(dialog.g->dataRows(), 2);
    // Adding "q" makes "Smitq", which matches nobody; the list must empty rather than keep the two
    // earlier rows.
    QTest::keyClicks(box, QStringLiteral("q"));
    QCOMPARE(dialog.g->dataRows(), 0);
    // The row that was current before the list emptied must not carry into the choice.
    dialog.findChild<QPushButton*>(QStringLiteral("cdmOk"))->click();
    QCOMPARE(m_ts->session().SelectedCustomerId, QStringLiteral("-1"));
}

// QTEST_MAIN creates the application object the widgets need, then runs each private slot.
QTEST_MAIN(TestCustomerSearch)
#include "tst_customersearch.moc"
