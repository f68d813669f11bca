#include "support/TestSupport.h"

#include "app/ui/frmMain.h"
#include "base/ui/Grid.h"
#include "customers/ui/CustomerListPanel.h"
#include "reservations/ui/DayViewPanel.h"

#include <QAction>
#include <QLabel>
#include <QTest>

// Two terminals on one server book: what one writes shows on the other's screen by itself,
// and the other keeps its place.
class TestLiveView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bookingAtAnotherTerminalShowsKeepingTheSelection();
    void customerAddedElsewhereShowsInTheList();
    void lostConnectionIsMadeAgain();

private:
    std::unique_ptr<TestSession> m_ts;
    std::unique_ptr<frmMain> m_window;
    // The other terminal: a connection of its own to the same book.
    std::unique_ptr<Database> m_other;
};

namespace
{

const QDateTime Now(QDate(2026, 6, 15), QTime(19, 0));

QStringList shownNames(Grid* g)
{
    QStringList names;
    for (int r = 1; r <= g->dataRows(); ++r)
        names << g->cellText(r, 1);
    return names;
}

} // namespace

void TestLiveView::init()
{
    m_ts = std::make_unique<TestSession>(Now);
    m_ts->openDatabase();
    QVERIFY(m_ts->db().isServer());
    const qint64 smith =
        Fixture::addCustomer(m_ts->db(), QStringLiteral("John"), QStringLiteral("Smith"));
    Fixture::addReservation(m_ts->db(), Now, Now.addSecs(7200), 2, 1, smith, 4);
    m_window = std::make_unique<frmMain>(m_ts->session());
    QCOMPARE(m_window->Load(), frmMain::LoadResult::Loaded);
    m_window->show();
    m_other = std::make_unique<Database>();
    QCOMPARE(m_other->openServer(m_ts->serverConnection()), Database::OpenStatus::Opened);
}

void TestLiveView::cleanup()
{
    m_other.reset();
    m_window.reset();
    m_ts.reset();
}

void TestLiveView::bookingAtAnotherTerminalShowsKeepingTheSelection()
{
    Grid* g = m_window->dayView()->g;
    QCOMPARE(shownNames(g), QStringList{QStringLiteral("Mr John Smith")});
    const qint64 smithRow = g->rowData(1);
    g->selectGridRow(1);

    // Earlier in the evening, so it comes first and the selection has to follow Smith.
    const qint64 jones =
        Fixture::addCustomer(*m_other, QStringLiteral("Ann"), QStringLiteral("Jones"));
    Fixture::addReservation(*m_other, Now.addSecs(-3600), Now.addSecs(-1800), 2, 1, jones, 2);

    QTRY_COMPARE_WITH_TIMEOUT(shownNames(g).size(), 2, 1000);
    QCOMPARE(shownNames(g),
             (QStringList{QStringLiteral("Mr Ann Jones"), QStringLiteral("Mr John Smith")}));
    QCOMPARE(g->currentRowData(), smithRow);
}

void TestLiveView::customerAddedElsewhereShowsInTheList()
{
    m_window->action(QStringLiteral("mnuCustomers"))->trigger();
    CustomerListPanel* list = m_window->customerList();
    auto* total = list->findChild<QLabel*>(QStringLiteral("lblTotalCustomers"));
    QVERIFY(total);
    QCOMPARE(total->text(), QStringLiteral("1"));
    const qint64 selected = list->gcust->currentRowData();

    Fixture::addCustomer(*m_other, QStringLiteral("Ann"), QStringLiteral("Adams"));

    QTRY_COMPARE_WITH_TIMEOUT(total->text(), QStringLiteral("2"), 1000);
    QCOMPARE(list->gcust->currentRowData(), selected);
}

void TestLiveView::lostConnectionIsMadeAgain()
{
    // The server ends this terminal's session, as a restart or a network cut would.
    const QVariant pid = m_ts->db().scalar(QStringLiteral("SELECT pg_backend_pid()"));
    m_other->scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});

    // The next step works on a new connection and loses nothing already stored.
    QCOMPARE(m_ts->db().scalar(QStringLiteral("SELECT count(*) FROM Reservation")).toInt(), 1);
    const qint64 id = Fixture::addCustomer(m_ts->db(), QStringLiteral("Bo"), QStringLiteral("Lee"));
    QVERIFY(id > 0);
    QVERIFY(m_ts->db().scalar(QStringLiteral("SELECT pg_backend_pid()")) != pid);
    QCOMPARE(m_other->scalar(QStringLiteral("SELECT LastName FROM Customer WHERE ID = ?"), {id})
                 .toString(),
             QStringLiteral("Lee"));
}

QTEST_MAIN(TestLiveView)
#include "tst_liveview.moc"
