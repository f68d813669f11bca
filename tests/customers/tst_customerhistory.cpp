/*
 * Tests the customer history dialog against a fresh database for each test. init opens a
 * TestSession, adds the customer Ann Lee and sets the session fields that the dialog reads and
 * writes. Each test builds the dialog with open() and clicks its buttons. It then checks the grid,
 * the session's hand-over fields, and the export text that exported() reads back. cleanup destroys
 * the dialog before the session it was built from.
 */
#include "support/TestSupport.h"

#include "base/ui/Grid.h"
#include "customers/ui/frmCustomerHistory.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class TestCustomerHistory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void customerWithoutReservations();
    void listsEveryStatusAndExportsWithoutCancelled();
    void editHandsTheChosenReservationOver();
    void leavingWithoutEditing_data();
    void leavingWithoutEditing();
    void longHistoryIsReadAsItIsScrolled();

private:
    // Returns the text of the last file the test shell recorded as opened, or a marker string when
    // nothing was opened or the file could not be read, so a failing QCOMPARE shows which case
    // happened.
    QString exported();
    frmCustomerHistory* open();

    std::unique_ptr<TestSession> m_ts;
    std::unique_ptr<frmCustomerHistory> m_dialog;
    // Id of the customer added in init, whose history every test opens.
    qint64 m_customer = 0;
};

void TestCustomerHistory::init()
{
    m_ts = std::make_unique<TestSession>();
    m_ts->openDatabase();
    m_customer = Fixture::addCustomer(m_ts->db(), QStringLiteral("Ann"), QStringLiteral("Lee"));
    m_ts->session().ProfileCustomerId = m_customer;
    // -1 and false are the "nothing chosen" values that the leaving tests expect to find again
    // afterwards.
    m_ts->session().HistoryReservationId = -1;
    m_ts->session().HistoryEditRequested = false;
}

void TestCustomerHistory::cleanup()
{
    m_dialog.reset();
    m_ts.reset();
}

frmCustomerHistory* TestCustomerHistory::open()
{
    // Replacing the pointer destroys any dialog an earlier call opened in the same test.
    m_dialog = std::make_unique<frmCustomerHistory>(m_ts->session());
    m_dialog->show();
    return m_dialog.get();
}

QString TestCustomerHistory::exported()
{
    if (m_ts->shell->opened.isEmpty())
        return QStringLiteral("(nothing opened)");
    QFile file(m_ts->shell->opened.last().toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(unreadable)");
    const QString text = QString::fromUtf8(file.readAll());
    // The file is deleted once it has been read, so each export is read only once.
    file.remove();
    return text;
}

void TestCustomerHistory::customerWithoutReservations()
{
    frmCustomerHistory* dialog = open();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Customer History"));
    QCOMPARE(dialog->Label1->text(), QStringLiteral("Booking history for Ann Lee."));
    QCOMPARE(dialog->gList->gridModel()->headers(),
             (QStringList{"Table(s)", "Arrival", "Departure", "Status"}));
    // With no reservations the grid still holds one placeholder row, and its row data is -1 rather
    // than a reservation id.
    QCOMPARE(dialog->gList->dataRows(), 1);
    QCOMPARE(dialog->gList->cellText(1, 0), QStringLiteral("No reservations exist for this date"));
    QCOMPARE(dialog->gList->rowData(1), -1);
    QCOMPARE(dialog->cmdExport->toolTip(),
             QStringLiteral("Display details of the selected booking."));

    // With only the placeholder selected, neither Edit nor Export closes the dialog, and no edit
    // is requested.
    dialog->cmdEditReservation->click();
    QVERIFY(dialog->isVisible());
    QVERIFY(!m_ts->session().HistoryEditRequested);

    dialog->cmdExport->click();
    QVERIFY(dialog->isVisible());
    // An empty history still exports the heading line followed by a blank line.
    QCOMPARE(exported(), QStringLiteral("Customer's Reservations.\r\n\r\n"));
}

void TestCustomerHistory::listsEveryStatusAndExportsWithoutCancelled()
{
    Database& db = m_ts->db();
    const qint64 table = Fixture::addTable(db, QStringLiteral("T7"), 4, 1);
    const QDateTime kept(QDate(2026, 5, 2), QTime(19, 0));
    const QDateTime cancelled(QDate(2026, 5, 9), QTime(20, 15));
    const QDateTime noTables(QDate(2026, 6, 1), QTime(12, 0));
    // Status 6 shows as Departed and status 5 as Canceled in the grid checks below, and the last
    // argument appears as the guest count in the export.
    const qint64 first = Fixture::addReservation(db, kept, kept.addSecs(7200), 6, 1, m_customer, 4);
    Fixture::assignTable(db, first, table);
    Fixture::addReservation(db, cancelled, cancelled.addSecs(3600), 5, 1, m_customer);
    Fixture::addReservation(db, noTables, noTables.addSecs(3600), 2, 1, m_customer, 3);
    // Another customer's reservation is not listed.
    const qint64 other = Fixture::addCustomer(db, QStringLiteral("Bo"), QStringLiteral("Kim"));
    // Same start time as the first reservation but another customer, so only the customer filter
    // keeps it out of the grid.
    Fixture::addReservation(db, kept, kept.addSecs(3600), 2, 1, other);

    frmCustomerHistory* dialog = open();
    const Grid* g = dialog->gList;
    QCOMPARE(g->dataRows(), 3);
    // The first row is current as soon as the dialog opens.
    QCOMPARE(g->currentGridRow(), 1);
    QCOMPARE(g->cellText(1, 0), QStringLiteral("T7"));
    QCOMPARE(g->cellText(1, 1), QStringLiteral("2-May-2026 7:00 PM"));
    QCOMPARE(g->cellText(1, 3), QStringLiteral("Departed"));
    QCOMPARE(g->cellText(2, 3), QStringLiteral("Canceled"));
    // The reservation with no assigned table shows an empty table cell.
    QCOMPARE(g->cellText(3, 0), QString());
    // Departure is 12:00 plus 3600 s, shown as 1:00 PM.
    QCOMPARE(g->cellText(3, 2), QStringLiteral("1-Jun-2026 1:00 PM"));

    dialog->cmdExport->click();
    const QString text = exported();
    QVERIFY(text.startsWith(QStringLiteral("Customer's Reservations.\r\n\r\nReservation on ")));
    // Only two of the three reservations are exported; the cancelled one, starting at 08:15 PM, is
    // left out.
    QCOMPARE(text.count(QStringLiteral("Reservation on ")), 2);
    QVERIFY(!text.contains(QStringLiteral("08:15 PM")));
    // 19:00 plus 7200 s gives "until approx 09:00 PM", and the assigned table T7 is listed.
    QVERIFY(text.contains(QStringLiteral("From 07:00 PM until approx 09:00 PM\r\nGuests 4\r\n"
                                         "Under name Ann Lee\r\n\r\nTables: T7\r\n---\r\n")));
    QVERIFY(
        text.endsWith(QStringLiteral("Guests 3\r\nUnder name Ann Lee\r\n\r\nTables: \r\n---\r\n")));
}

void TestCustomerHistory::editHandsTheChosenReservationOver()
{
    const QDateTime start(QDate(2026, 5, 2), QTime(19, 0));
    Fixture::addReservation(m_ts->db(), start, start.addSecs(3600), 6, 1, m_customer);
    const qint64 second = Fixture::addReservation(m_ts->db(), start.addDays(1),
                                                  start.addDays(1).addSecs(3600), 2, 1, m_customer);
    frmCustomerHistory* dialog = open();
    // Row 2 holds the reservation a day later, whose id must reach the session.
    dialog->gList->selectGridRow(2);
    dialog->cmdEditReservation->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(m_ts->session().HistoryEditRequested);
    QCOMPARE(m_ts->session().HistoryReservationId, second);
    QCOMPARE(m_ts->session().ProfileCustomerId, m_customer);
}

void TestCustomerHistory::leavingWithoutEditing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Close") << "close";
    QTest::newRow("Esc") << "esc";
}

void TestCustomerHistory::leavingWithoutEditing()
{
    QFETCH(QString, how);
    // Set to true beforehand, so the check below proves that leaving clears it.
    m_ts->session().HistoryEditRequested = true;
    frmCustomerHistory* dialog = open();
    QCOMPARE(dialog->cmdClose->text(), QStringLiteral("&Close"));
    if (how == QLatin1String("close"))
        dialog->cmdClose->click();
    else
        QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QVERIFY(!m_ts->session().HistoryEditRequested);
    QCOMPARE(m_ts->session().HistoryReservationId, -1);
}

void TestCustomerHistory::longHistoryIsReadAsItIsScrolled()
{
    Database& db = m_ts->db();
    // Two more than one block, so opening reads one block and leaves two rows for the first
    // scroll.
    const int reservations = GridModel::FillBlock + 2;
    const QDateTime start(QDate(2026, 1, 1), QTime(19, 0));
    db.transaction([&] {
        for (int day = 0; day < reservations; ++day)
            Fixture::addReservation(db, start.addDays(day), start.addDays(day).addSecs(3600), 2, 1,
                                    m_customer);
    });
    // Counting starts after the fixture inserts, so only the dialog's own reads are measured.
    db.resetStatementCount();
    frmCustomerHistory* dialog = open();
    Grid* g = dialog->gList;
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The title, then one window: the reservations and their tables.
    QCOMPARE(db.statementCount(), 3);
    QCOMPARE(g->dataRows(), GridModel::FillBlock);
    db.resetStatementCount();
    g->scrollToBottom();
    // The scroll reads the two remaining rows with two statements.
    QCOMPARE(db.statementCount(), 2);
    QCOMPARE(g->dataRows(), reservations);
    // The last row's arrival is checked against the locale's own formatting of the last start
    // date.
    QCOMPARE(g->cellText(reservations, 1),
             QLocale().toString(start.addDays(reservations - 1), "d-MMM-yyyy h:mm AP"));
    g->scrollToBottom();
    // The count was not reset, so a still-equal 2 shows that a second scroll to the bottom reads
    // nothing more.
    QCOMPARE(db.statementCount(), 2);
}

QTEST_MAIN(TestCustomerHistory)
#include "tst_customerhistory.moc"
