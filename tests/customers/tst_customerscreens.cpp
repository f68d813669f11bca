/*
 * GUI tests of the customer list, profile, search and history screens, driven through frmMain
 * actions and buttons on a fresh database for each test. whenModal queues a callback that drives
 * the next modal dialog and then rejects any dialog still open. addCustomer inserts a customer
 * with its sort keys, and lastNames reads back the grid's order. storedRow snapshots each column's
 * type and bytes so that a save can be compared exactly. The tests check grid rows and selection,
 * the session's CurrentScreen and hand-over fields, the prompter's recorded messages, table row
 * counts and database statement counts.
 */
#include "support/TestSupport.h"

#include "app/ui/frmMain.h"
#include "base/core/Schema.h"
#include "base/ui/Grid.h"
#include "customers/ui/CustomerListPanel.h"
#include "customers/ui/CustomerProfilePanel.h"
#include "customers/ui/frmCustomerHistory.h"
#include "customers/ui/frmCustomerSearch.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

namespace
{

// Drives the next modal dialog of the given class once it is shown; whatever happens, the
// dialog is closed so that no test waits for a person.
template <typename Dialog> void whenModal(std::function<void(Dialog*)> drive)
{
    // A zero-delay timer fires from the event loop, which a modal dialog's own loop keeps running,
    // so the lambda sees the dialog that the following trigger or click opens. If no dialog opens,
    // it finds no modal widget and does nothing.
    QTimer::singleShot(0, [drive] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<Dialog*>(modal))
            drive(dialog);
        // The active modal widget is looked up again because drive may already have closed the
        // dialog; whatever is still open is rejected so the test never blocks.
        if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            open->reject();
    });
}

qint64 addCustomer(Database& db, const QString& first, const QString& last,
                   const QString& postcode = {}, const QString& address2 = {})
{
    // Address1 is built from the last name, e.g. "1 Kim St", and every customer gets the
    // salutation Mr and phone 0100, which the list checks rely on.
    return db.insert(
        QStringLiteral("Customer"),
        withCustomerSortKeys({{QStringLiteral("Salutation"), QStringLiteral("Mr")},
                              {QStringLiteral("FirstName"), first},
                              {QStringLiteral("LastName"), last},
                              {QStringLiteral("Address1"), QStringLiteral("1 ") + last + " St"},
                              {QStringLiteral("Address2"), address2},
                              {QStringLiteral("PostCode"), postcode},
                              {QStringLiteral("Phone"), QStringLiteral("0100")}}));
}

// Grid rows are 1-based. Each name cell's last space-separated word is taken, e.g. "Mr Bo Kim"
// gives "Kim".
QStringList lastNames(const Grid* g)
{
    QStringList names;
    for (int row = 1; row <= g->dataRows(); ++row)
        names << g->cellText(row, 0).section(QLatin1Char(' '), -1);
    return names;
}

} // namespace

class TestCustomerScreens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void emptyListLeavesTheButtonsIdle();
    void viewCustomersListsEveryCustomer_data();
    void viewCustomersListsEveryCustomer();
    void headingClickSortsAndKeepsTheRow();
    void deletionKeepsTheRowPosition_data();
    void deletionKeepsTheRowPosition();
    void deletionRules_data();
    void deletionRules();
    void findCancelledChangesNothing();
    void findShowsTheChosenCustomer();
    void refreshKeepsTheSelectionAndTheRowsInView();
    void newCustomerWithEmptyFields();
    void editStoresApostrophesAndCancelReselects();
    void okWithoutEditsKeepsTheRowAsStored();
    void historyEditHandsTheReservationOver();

private:
    CustomerListPanel* list() const { return m_main->customerList(); }
    CustomerProfilePanel* profile() const { return m_main->customerProfile(); }
    void showList() { m_main->action(QStringLiteral("ViewCustomers"))->trigger(); }
    QStringList customerColumns()
    {
        QStringList names;
        QSqlQuery q = m_ts->db().query(QStringLiteral("SELECT name FROM pragma_table_info(?)"),
                                       {QStringLiteral("Customer")});
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
    // Every column of the customer's row as its type and bytes.
    QStringList storedRow(qint64 id)
    {
        QStringList cells;
        for (const QString& column : customerColumns())
            cells << m_ts->db()
                         .scalar(QStringLiteral("SELECT typeof([%1]) || ':' || hex([%1]) FROM "
                                                "Customer WHERE ID = ?")
                                     .arg(column),
                                 {id})
                         .toString();
        return cells;
    }
    qint64 count(const QString& table)
    {
        // The table name is spliced into the SQL in brackets; only fixed names are passed.
        return m_ts->db()
            .scalar(QStringLiteral("SELECT count(*) FROM [%1]").arg(table))
            .toLongLong();
    }

    std::unique_ptr<TestSession> m_ts;
    std::unique_ptr<frmMain> m_main;
};

void TestCustomerScreens::init()
{
    m_ts = std::make_unique<TestSession>();
    m_ts->openDatabase();
    m_main = std::make_unique<frmMain>(m_ts->session());
    m_main->show();
    // Waiting for exposure makes sure the main window is on screen before any action is triggered.
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void TestCustomerScreens::cleanup()
{
    m_main.reset();
    m_ts.reset();
}

void TestCustomerScreens::emptyListLeavesTheButtonsIdle()
{
    m_main->action(QStringLiteral("mnuCustomers"))->trigger();
    // 4 is the CurrentScreen value the customer list sets, as every list test below expects.
    QCOMPARE(m_ts->session().CurrentScreen, 4);
    QCOMPARE(list()->lblTotalCustomers->text(), QStringLiteral("0"));
    QCOMPARE(list()->gcust->dataRows(), 0);
    // An empty grid reports 0 as the current row data.
    QCOMPARE(list()->gcust->currentRowData(), 0);
    bool dialogOpened = false;
    // Any dialog that opened would set the flag, so the three clicks must open neither a dialog
    // nor a prompt.
    whenModal<QDialog>([&dialogOpened](QDialog*) { dialogOpened = true; });
    for (QPushButton* b :
         {list()->cmdEditCustomer, list()->cmdCustomerHistory, list()->cmdDeleteCustomer})
        b->click();
    // The short wait lets the queued timer run before the flag is checked.
    QTest::qWait(10);
    QVERIFY(!dialogOpened);
    QCOMPARE(m_ts->session().CurrentScreen, 4);
    QVERIFY(m_ts->prompter->shown.isEmpty());
}

void TestCustomerScreens::viewCustomersListsEveryCustomer_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("toolbar") << "ViewCustomers";
    QTest::newRow("menu") << "mnuCustomers";
}

void TestCustomerScreens::viewCustomersListsEveryCustomer()
{
    QFETCH(QString, command);
    addCustomer(m_ts->db(), QStringLiteral("Bo"), QStringLiteral("Kim"), QStringLiteral("CD2"),
                QStringLiteral("Flat 3"));
    addCustomer(m_ts->db(), QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("AB1"));
    QCOMPARE(m_main->action(QStringLiteral("mnuCustomers"))->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+U")));
    m_main->action(command)->trigger();
    QCOMPARE(m_ts->session().CurrentScreen, 4);
    const Grid* g = list()->gcust;
    QCOMPARE(g->gridModel()->headers(), (QStringList{"Name", "Address", "Postcode", "Phone"}));
    QCOMPARE(list()->lblTotalCustomers->text(), QStringLiteral("2"));
    QCOMPARE(g->dataRows(), 2);
    QCOMPARE(g->cellText(1, 0), QStringLiteral("Mr Bo Kim"));
    // A non-empty Address2 is appended after a comma; the second customer, without one, shows
    // Address1 alone.
    QCOMPARE(g->cellText(1, 1), QStringLiteral("1 Kim St, Flat 3"));
    QCOMPARE(g->cellText(2, 1), QStringLiteral("1 Lee St"));
    QCOMPARE(g->cellText(2, 2), QStringLiteral("AB1"));
    QCOMPARE(g->cellText(2, 3), QStringLiteral("0100"));
    QCOMPARE(g->currentGridRow(), 1);
}

void TestCustomerScreens::headingClickSortsAndKeepsTheRow()
{
    addCustomer(m_ts->db(), QStringLiteral("A"), QStringLiteral("Avery"), QStringLiteral("Z9"));
    addCustomer(m_ts->db(), QStringLiteral("B"), QStringLiteral("Brook"), QStringLiteral("A1"));
    addCustomer(m_ts->db(), QStringLiteral("C"), QStringLiteral("Cole"), QStringLiteral("M5"));
    showList();
    Grid* g = list()->gcust;
    // Brook is in row 2 before sorting. Sorting by postcode (Z9, A1, M5) gives Brook, Cole, Avery,
    // and the selection stays at row 2, now Cole: the position is kept, not the customer.
    g->selectGridRow(2);
    QHeaderView* header = g->horizontalHeader();
    auto clickHeading = [header](int column) {
        // The click lands 5 pixels into the section, inside the header viewport, so it hits that
        // column's heading.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, 5));
    };
    clickHeading(2);
    QCOMPARE(list()->CustomerSortColumn, QStringLiteral("postcode"));
    QCOMPARE(lastNames(g), (QStringList{"Brook", "Cole", "Avery"}));
    QCOMPARE(g->currentGridRow(), 2);
    clickHeading(0);
    // Clicking the Name heading clears the sort column and restores name order.
    QCOMPARE(list()->CustomerSortColumn, QString());
    QCOMPARE(lastNames(g), (QStringList{"Avery", "Brook", "Cole"}));
    // A click on a data row sorts nothing.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      g->visualRect(g->model()->index(0, 2)).center());
    QCOMPARE(list()->CustomerSortColumn, QString());
    QCOMPARE(g->currentGridRow(), 1);
}

void TestCustomerScreens::deletionKeepsTheRowPosition_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rowAfter");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("middle") << 2 << 2 << QStringList{"Avery", "Cole"};
    // Deleting the last of three rows leaves the selection on the new last row, 2.
    QTest::newRow("last") << 3 << 2 << QStringList{"Avery", "Brook"};
}

void TestCustomerScreens::deletionKeepsTheRowPosition()
{
    QFETCH(int, row);
    QFETCH(int, rowAfter);
    QFETCH(QStringList, left);
    for (const char* name : {"Avery", "Brook", "Cole"})
        addCustomer(m_ts->db(), QStringLiteral("X"), QString::fromLatin1(name));
    showList();
    list()->gcust->selectGridRow(row);
    list()->cmdDeleteCustomer->click();
    QCOMPARE(lastNames(list()->gcust), left);
    QCOMPARE(list()->gcust->currentGridRow(), rowAfter);
    QCOMPARE(list()->lblTotalCustomers->text(), QStringLiteral("2"));
}

void TestCustomerScreens::deletionRules_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("deleted");
    const QString refused = QStringLiteral(
        "This customer has future reservations and so can not be deleted. To delete this "
        "customer first delete all reservations in the future.");
    const QString asked = QStringLiteral(
        "Deleting this customer will also remove all past reservations. This would affect "
        "historic reports. Are you sure you want to delete this customer?");
    // The status 5 row sits at this fixed time and is refused, so its Yes answer is never used.
    const QDateTime today(QDate(2026, 6, 15), QTime(12, 0));
    const QDateTime lastYear(QDate(2025, 6, 15), QTime(19, 0));
    const int yes = int(Prompter::Answer::Yes);
    QTest::newRow("cancelled reservation today") << today << 5 << yes << refused << false;
    QTest::newRow("past, No") << lastYear << 6 << int(Prompter::Answer::No) << asked << false;
    QTest::newRow("past, Cancel") << lastYear << 6 << int(Prompter::Answer::Cancel) << asked
                                  << false;
    QTest::newRow("past, Yes") << lastYear << 6 << yes << asked << true;
    // With no reservations the customer is deleted without any prompt.
    QTest::newRow("no reservations") << QDateTime() << 0 << yes << QString() << true;
}

void TestCustomerScreens::deletionRules()
{
    QFETCH(QDateTime, start);
    QFETCH(int, status);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(bool, deleted);
    const qint64 table = Fixture::addTable(m_ts->db(), QStringLiteral("T1"), 4, 1);
    const qint64 id = addCustomer(m_ts->db(), QStringLiteral("Al"), QStringLiteral("Bo"));
    if (start.isValid()) {
        const qint64 r =
            Fixture::addReservation(m_ts->db(), start, start.addSecs(7200), status, 1, id);
        Fixture::assignTable(m_ts->db(), r, table);
    }
    showList();
    // The answer is queued before the click, because the prompt is shown during it.
    m_ts->prompter->setNextAnswer(Prompter::Answer(answer));
    list()->cmdDeleteCustomer->click();

    if (message.isEmpty()) {
        QVERIFY(m_ts->prompter->shown.isEmpty());
    } else {
        QCOMPARE(m_ts->prompter->texts(), QStringList{message});
        // Only the status 5 row expects the refusal, with an error icon and a single OK button;
        // the others are asked Yes/No/Cancel.
        const bool refusal = status == 5;
        QCOMPARE(m_ts->prompter->shown[0].icon,
                 refusal ? Prompter::Icon::Error : Prompter::Icon::Question);
        QCOMPARE(m_ts->prompter->shown[0].buttons,
                 refusal ? Prompter::Buttons::Ok : Prompter::Buttons::YesNoCancel);
    }
    // The table holds one Customer row more than the list ever shows, so a deletion leaves a count
    // of 1 and an empty grid.
    QCOMPARE(count(QStringLiteral("Customer")), deleted ? 1 : 2);
    // A deleted customer's reservation and its table assignment go with it; without a reservation
    // both counts stay 0.
    QCOMPARE(count(QStringLiteral("Reservation")), deleted || !start.isValid() ? 0 : 1);
    QCOMPARE(count(QStringLiteral("ReservationTable")), deleted || !start.isValid() ? 0 : 1);
    QCOMPARE(list()->gcust->dataRows(), deleted ? 0 : 1);
}

void TestCustomerScreens::findCancelledChangesNothing()
{
    addCustomer(m_ts->db(), QStringLiteral("Ann"), QStringLiteral("Lee"));
    // Starting on screen 0 shows that a cancelled search leaves the screen and the list untouched.
    m_main->ShowScreen(0);
    QCOMPARE(m_main->action(QStringLiteral("mnuEditFind"))->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+G")));
    bool shown = false;
    whenModal<frmCustomerSearch>([&shown](frmCustomerSearch* dialog) {
        shown = true;
        QTest::keyClicks(dialog->txtCustomerName, QStringLiteral("Lee"));
        dialog->cmdCancel->click();
    });
    m_main->action(QStringLiteral("mnuEditFind"))->trigger();
    QVERIFY(shown);
    QCOMPARE(m_ts->session().CurrentScreen, 0);
    QCOMPARE(list()->gcust->dataRows(), 0);
}

void TestCustomerScreens::findShowsTheChosenCustomer()
{
    m_ts->db().transaction([this] {
        // Zero-padded names F000 to F299 sort in insertion order, so Zorn, added last, ends up in
        // row 301.
        for (int i = 0; i < 300; ++i)
            addCustomer(m_ts->db(), QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0')),
                        QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0')));
    });
    const qint64 wanted = addCustomer(m_ts->db(), QStringLiteral("Wanda"), QStringLiteral("Zorn"));
    // Text left in the session from earlier must not be shown in the search box.
    m_ts->session().CustomerSearchText = QStringLiteral("left over");
    m_main->ShowScreen(0);
    QString openedWith = QStringLiteral("not shown");
    whenModal<frmCustomerSearch>([&openedWith](frmCustomerSearch* dialog) {
        openedWith = dialog->txtCustomerName->text();
        QTest::keyClicks(dialog->txtCustomerName, QStringLiteral("Zorn"));
        // Return in the name box accepts the search, which must switch to the list and scroll the
        // found customer into view.
        QTest::keyClick(dialog->txtCustomerName, Qt::Key_Return);
    });
    m_main->action(QStringLiteral("mnuEditFind"))->trigger();
    QCOMPARE(openedWith, QString());
    QCOMPARE(m_ts->session().CurrentScreen, 4);
    Grid* g = list()->gcust;
    QCOMPARE(g->currentRowData(), wanted);
    QCOMPARE(g->currentGridRow(), 301);
    QVERIFY(g->isRowVisible(301));
}

void TestCustomerScreens::refreshKeepsTheSelectionAndTheRowsInView()
{
    m_ts->db().transaction([this] {
        for (int i = 0; i < 300; ++i)
            addCustomer(m_ts->db(), QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0')),
                        QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0')));
    });
    showList();
    Grid* g = list()->gcust;
    // The list is scrolled far from the top, and the row four below the first visible one is
    // chosen, so a kept position can be told apart from a reset.
    g->scrollRowToTop(200);
    const int top = g->rowAt(0);
    const int row = top + 4;
    g->selectGridRow(row);
    const qint64 chosen = g->currentRowData();

    // Edited and saved through the profile, the customer stays current where it was shown.
    list()->cmdEditCustomer->click();
    QCOMPARE(m_ts->session().CurrentScreen, 1);
    profile()->txtPhone->setText(QStringLiteral("0999"));
    profile()->cmdCustOk->click();
    QCOMPARE(m_ts->session().CurrentScreen, 4);
    QCOMPARE(g->currentRowData(), chosen);
    QCOMPARE(g->currentGridRow(), row);
    QCOMPARE(g->rowAt(0), top);
    // Column 3 is Phone, showing the value just saved.
    QCOMPARE(g->cellText(row, 3), QStringLiteral("0999"));

    // A refresh reads the count, the change mark (a server has none to read), the customer's
    // place and the block shown, whatever the size of the list.
    m_ts->db().resetStatementCount();
    list()->RefreshCustomerScreen(1, chosen);
    QApplication::processEvents();
    // Grid row n shows the customer padded as n-1, e.g. row 1 is F000 L000.
    QCOMPARE(g->cellText(row, 0),
             QStringLiteral("Mr F%1 L%1").arg(row - 1, 3, 10, QLatin1Char('0')));
    QCOMPARE(g->rowAt(0), top);
    QCOMPARE(m_ts->db().statementCount(), m_ts->db().isServer() ? 5 : 6);
    // Scrolled to a block not read yet: its ids and their cells.
    m_ts->db().resetStatementCount();
    // Scrolling back to row 1 reaches rows that the refresh did not read.
    g->scrollRowToTop(1);
    QApplication::processEvents();
    QCOMPARE(g->cellText(1, 0), QStringLiteral("Mr F000 L000"));
    QCOMPARE(m_ts->db().statementCount(), 2);
}

void TestCustomerScreens::newCustomerWithEmptyFields()
{
    addCustomer(m_ts->db(), QStringLiteral("Ann"), QStringLiteral("Lee"));
    showList();
    list()->cmdCreateCustomer->click();
    QCOMPARE(m_ts->session().CurrentScreen, 1);
    // -1 marks a profile opened for a new customer.
    QCOMPARE(m_ts->session().ProfileCustomerId, -1);
    QCOMPARE(profile()->cboSalutation->currentText(), QStringLiteral("Mr"));
    QCOMPARE(profile()->cboSalutation->count(), 8);
    QCOMPARE(profile()->cboReferral->currentIndex(), -1);
    QCOMPARE(profile()->cboCustomerType->currentIndex(), -1);
    QVERIFY(profile()->cboReferral->count() > 0);
    QVERIFY(profile()->txtFirstname->text().isEmpty());

    profile()->cmdCustOk->click();
    const qint64 id = m_ts->session().ProfileCustomerId;
    // Greater than 1, because the database already holds a row with an id below the new one.
    QVERIFY(id > 1);
    QSqlQuery q = m_ts->db().query(
        QStringLiteral("SELECT Salutation, ReferralID, CustomerTypeID, FirstName, LastName, "
                       "Preferences FROM customer WHERE id = ?"),
        {id});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Mr"));
    // With the referral and type boxes left empty, the save stores ReferralID 3 and CustomerTypeID
    // 1.
    QCOMPARE(q.value(1).toLongLong(), 3);
    QCOMPARE(q.value(2).toLongLong(), 1);
    // FirstName, LastName and Preferences are stored as empty strings, not NULL.
    for (int c = 3; c <= 5; ++c) {
        QVERIFY(!q.value(c).isNull());
        QCOMPARE(q.value(c).toString(), QString());
    }
    QCOMPARE(m_ts->session().CurrentScreen, 4);
    QCOMPARE(list()->gcust->currentRowData(), id);
    QCOMPARE(list()->lblTotalCustomers->text(), QStringLiteral("2"));
}

void TestCustomerScreens::editStoresApostrophesAndCancelReselects()
{
    addCustomer(m_ts->db(), QStringLiteral("Ann"), QStringLiteral("Adams"));
    const qint64 id = addCustomer(m_ts->db(), QStringLiteral("Pat"), QStringLiteral("Brown"));
    addCustomer(m_ts->db(), QStringLiteral("Cy"), QStringLiteral("Cole"));
    showList();
    Grid* g = list()->gcust;
    // A double click opens the row as "View/Edit Customer" does.
    const QRect second = g->visualRect(g->model()->index(1, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(m_ts->session().CurrentScreen, 1);
    QCOMPARE(m_ts->session().ProfileCustomerId, id);
    QCOMPARE(profile()->txtLastname->text(), QStringLiteral("Brown"));

    profile()->txtLastname->setText(QStringLiteral("O'Brien"));
    profile()->txtPreferences->setPlainText(QStringLiteral("Table by the 'window'"));
    QTest::keyClick(profile()->txtLastname, Qt::Key_Return); // OK is the default button
    QCOMPARE(m_ts->session().CurrentScreen, 4);
    QCOMPARE(m_ts->db()
                 .scalar(QStringLiteral("SELECT LastName FROM customer WHERE id = ?"), {id})
                 .toString(),
             QStringLiteral("O'Brien"));
    QCOMPARE(m_ts->db()
                 .scalar(QStringLiteral("SELECT Preferences FROM customer WHERE id = ?"), {id})
                 .toString(),
             QStringLiteral("Table by the 'window'"));
    QCOMPARE(g->currentRowData(), id);
    QCOMPARE(g->cellText(g->currentGridRow(), 0), QStringLiteral("Mr Pat O'Brien"));

    // Cancel writes nothing and selects the customer that was open.
    g->selectGridRow(1);
    const qint64 first = g->currentRowData();
    list()->cmdEditCustomer->click();
    profile()->txtFirstname->setText(QStringLiteral("Changed"));
    profile()->cmdCustCancel->click();
    // Cancel resets the profile id to -1, writes nothing, and the list still shows the unchanged
    // name.
    QCOMPARE(m_ts->session().ProfileCustomerId, -1);
    QCOMPARE(m_ts->session().CurrentScreen, 4);
    QCOMPARE(g->currentRowData(), first);
    QCOMPARE(g->cellText(1, 0), QStringLiteral("Mr Ann Adams"));

    // A new customer typed with an apostrophe is stored as typed.
    list()->cmdCreateCustomer->click();
    profile()->txtFirstname->setText(QStringLiteral("D'Arcy"));
    profile()->txtLastname->setText(QStringLiteral("O'Brien"));
    // The typed apostrophes must reach the database exactly as typed.
    profile()->cmdCustOk->click();
    QCOMPARE(m_ts->db()
                 .scalar(QStringLiteral("SELECT FirstName || ' ' || LastName FROM customer WHERE "
                                        "id = ?"),
                         {m_ts->session().ProfileCustomerId})
                 .toString(),
             QStringLiteral("D'Arcy O'Brien"));
}

void TestCustomerScreens::okWithoutEditsKeepsTheRowAsStored()
{
    // Texts the boxes would rewrite, a salutation and a referral not on the lists, and a
    // missing value. Only SQLite lets a test write a referral that is not there.
    if (m_ts->db().isServer())
        QSKIP("a server book keeps its foreign keys at all times");
    // Foreign keys are switched off only for this insert, so that ReferralID 99, which has no
    // matching referral, can be stored, and are switched back on at once.
    m_ts->db().execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    const qint64 id = m_ts->db().insert(
        QStringLiteral("Customer"),
        withCustomerSortKeys(
            {{QStringLiteral("Salutation"), QStringLiteral("Prof")},
             {QStringLiteral("FirstName"), QStringLiteral("Ann\u00a0Marie")},
             {QStringLiteral("LastName"), QStringLiteral("Lee")},
             {QStringLiteral("Address1"), QStringLiteral("1 Main St\r\nRear")},
             {QStringLiteral("Preferences"), QStringLiteral("Window seat\r\nNo\u00a0nuts\r\n")},
             {QStringLiteral("ReferralID"), 99},
             {QStringLiteral("CustomerTypeID"), 2}}));
    m_ts->db().execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    const QStringList before = storedRow(id);
    showList();
    list()->cmdEditCustomer->click();
    // A salutation and a referral that are not in the lists leave both boxes with no selection.
    QCOMPARE(profile()->cboSalutation->currentIndex(), -1);
    QCOMPARE(profile()->cboReferral->currentIndex(), -1);
    QCOMPARE(profile()->cboCustomerType->currentData().toLongLong(), 2);
    profile()->cmdCustOk->click();
    QCOMPARE(m_ts->session().CurrentScreen, 4);
    // OK without edits must leave every column byte-for-byte as it was stored.
    QCOMPARE(storedRow(id), before);

    // An edit writes what was edited, and only that.
    list()->cmdEditCustomer->click();
    QTest::keyClicks(profile()->txtCity, QStringLiteral("Leeds"));
    profile()->cmdCustOk->click();
    const QStringList after = storedRow(id);
    const QStringList columns = customerColumns();
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c] == QLatin1String("City"))
            QCOMPARE(after[c], QStringLiteral("text:4C65656473"));
        else
            QCOMPARE(after[c], before[c]);
    }
}

void TestCustomerScreens::historyEditHandsTheReservationOver()
{
    const qint64 id = addCustomer(m_ts->db(), QStringLiteral("Al"), QStringLiteral("Bo"));
    const QDateTime start(QDate(2026, 6, 20), QTime(19, 0));
    const qint64 reservation =
        Fixture::addReservation(m_ts->db(), start, start.addSecs(7200), 2, 1, id);
    showList();
    // The spy records each reservation id the list hands on after the history dialog closes.
    QSignalSpy handed(list(), &CustomerListPanel::reservationEditRequested);
    QString title;
    whenModal<frmCustomerHistory>([&title](frmCustomerHistory* dialog) {
        title = dialog->Label1->text();
        // The only reservation is the current row, so Edit hands its id over.
        dialog->cmdEditReservation->click();
    });
    list()->cmdCustomerHistory->click();
    QCOMPARE(title, QStringLiteral("Booking history for Al Bo."));
    QCOMPARE(m_ts->session().ProfileCustomerId, id);
    QVERIFY(m_ts->session().HistoryEditRequested);
    QCOMPARE(m_ts->session().HistoryReservationId, reservation);
    // Exactly one hand-over, carrying the reservation id as its first argument.
    QCOMPARE(handed.count(), 1);
    QCOMPARE(handed[0][0].toLongLong(), reservation);

    // Closed without a choice: nothing is handed over.
    whenModal<frmCustomerHistory>([](frmCustomerHistory* dialog) { dialog->cmdClose->click(); });
    list()->cmdCustomerHistory->click();
    QVERIFY(!m_ts->session().HistoryEditRequested);
    QCOMPARE(m_ts->session().HistoryReservationId, -1);
    // The count stays at 1: closing without a choice clears the session fields and emits nothing.
    QCOMPARE(handed.count(), 1);
}

QTEST_MAIN(TestCustomerScreens)
#include "tst_customerscreens.moc"
