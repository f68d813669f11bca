/*
 * Checks the texts the main window builds from reservations: the booking confirmation for the
 * selected row, the list of reservations the day view shows, and the error raised when no row is
 * selected. Each test builds a MainWindow fixture whose TestSession records what is opened in the
 * editor, what the printer receives and which prompts appear. handedOff reads back, then deletes,
 * the temporary file the editor was given. The in-program print window with its PDF export, and
 * printing and page setup of the main window itself, are checked through the same recorders.
 * Expected texts use CRLF line ends and the C locale set once in initTestCase.
 */
#include "support/TestSupport.h"

#include "app/ui/frmMain.h"
#include "base/core/MealPeriods.h"
#include "base/ui/Grid.h"
#include "output/ui/frmPrintText.h"
#include "reservations/ui/DayViewPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace
{

const QDate Day(2026, 6, 15);

// Builds a time on the test day, or some days later, through MealPeriods::wallClock; at(QTime(0,
// 30), 1) is half past midnight after the test day, as used for a late departure.
QDateTime at(const QTime& time, int days = 0)
{
    return MealPeriods::wallClock(Day.addDays(days), time);
}

// A loaded main window on a fresh book, with two venues, three tables and two guests.
struct MainWindow {
    // ts is a member declared before window, so its database is ready here and it outlives the
    // window that is given its session. T1 and T2 go to venue 1, the one later renamed Main, and
    // Deck 9 goes to the new Terrace venue.
    MainWindow()
    {
        ts.openDatabase();
        Database& db = ts.db();
        terrace = Fixture::addVenue(db, QStringLiteral("Terrace"));
        t1 = Fixture::addTable(db, QStringLiteral("T1"), 4, 1);
        t2 = Fixture::addTable(db, QStringLiteral("T2"), 2, 1);
        t9 = Fixture::addTable(db, QStringLiteral("Deck 9"), 6, terrace);
        ann = Fixture::addCustomer(db, QStringLiteral("Ann"), QStringLiteral("Lee"));
        bo = Fixture::addCustomer(db, QStringLiteral("Bo"), QStringLiteral("O'Neil"));
        window = std::make_unique<frmMain>(ts.session());
        // qFatal stops the whole run, since no test can go on without a loaded window.
        if (window->Load() != frmMain::LoadResult::Loaded)
            qFatal("main window did not load");
    }

    DayViewPanel* dayView() const { return window->dayView(); }
    // Selects the day view's venue and meal period by combo text and sets the cancelled filter,
    // then refreshes so the grid matches; the texts must be items the combos hold.
    void show(const QString& venue, const QString& period, bool cancelled = false)
    {
        dayView()->cboVenue->setCurrentText(venue);
        dayView()->cboTimeOfDay->setCurrentText(period);
        dayView()->chkShowCancelled->setChecked(cancelled);
        dayView()->RefreshReservationScreen(1);
    }
    void trigger(const char* item) { window->action(QString::fromLatin1(item))->trigger(); }
    // The text handed to the editor; the temporary file is removed.
    QString handedOff()
    {
        // Returns marker text rather than failing, so a comparison shows what went wrong; takeLast
        // pops the URL, so a second call reads an earlier opening.
        if (ts.shell->opened.isEmpty())
            return QStringLiteral("(nothing opened)");
        QFile file(ts.shell->opened.takeLast().toLocalFile());
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("(unreadable)");
        const QString text = QString::fromUtf8(file.readAll());
        // Removing the file keeps temporary files from piling up across tests and rows.
        file.remove();
        return text;
    }

    // The session is built from 19:00 on the test day.
    TestSession ts{at(QTime(19, 0))};
    std::unique_ptr<frmMain> window;
    qint64 terrace = 0;
    qint64 t1 = 0;
    qint64 t2 = 0;
    qint64 t9 = 0;
    qint64 ann = 0;
    qint64 bo = 0;
};

const QString NoSelection =
    QStringLiteral("No reservation has been selected. Select a reservation to continue.");

} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bookingConfirmation_data();
    void bookingConfirmation();
    void noReservationSelected_data();
    void noReservationSelected();
    void displayedReservations_data();
    void displayedReservations();
    void textsPrintedOrSavedAsPdfInTheProgram();
    void windowPrintAndPageSetup();
};

void TestPrinting::initTestCase()
{
    // Dates are written in the user's short format; the expected texts are the C locale's.
    QLocale::setDefault(QLocale::c());
}

void TestPrinting::bookingConfirmation_data()
{
    QTest::addColumn<bool>("withTables");
    QTest::addColumn<QString>("tablesLine");
    // Tables are listed in the order assigned, T2 before T1; with none, the label still appears
    // with nothing after it.
    QTest::newRow("two tables") << true << "Tables: T2, T1\r\n";
    QTest::newRow("no tables") << false << "Tables: \r\n";
}

void TestPrinting::bookingConfirmation()
{
    QFETCH(bool, withTables);
    QFETCH(QString, tablesLine);
    MainWindow m;
    // Past midnight: the departure is the next day's.
    const qint64 id =
        Fixture::addReservation(m.ts.db(), at(QTime(22, 30)), at(QTime(0, 30), 1), 2, 1, m.ann, 4);
    if (withTables) {
        Fixture::assignTable(m.ts.db(), id, m.t2);
        Fixture::assignTable(m.ts.db(), id, m.t1);
    }
    m.dayView()->RefreshReservationScreen(1);
    // The new reservation must be the current row, since the confirmation is built from the
    // selected one.
    QCOMPARE(m.dayView()->g->currentRowData(), id);
    m.trigger("mnuFilePrintReservation");
    // No prompt appears, and the text goes to the editor through the shell.
    QCOMPARE(m.ts.prompter->texts(), QStringList());
    QCOMPARE(m.handedOff(),
             QStringLiteral("Booking Confirmation\r\n\r\nReservation on 15 Jun 2026\r\n"
                            "From 10:30 PM until approx 12:30 AM\r\nGuests 4\r\n"
                            "Under name Ann Lee\r\n\r\n") +
                 tablesLine);
}

void TestPrinting::noReservationSelected_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("emptyDay");
    QTest::newRow("empty day") << "mnuFilePrintReservation" << true;
    QTest::newRow("no row selected") << "mnuFilePrintReservation" << false;
    // The Direct item, which prints in the program, must refuse in the same way.
    QTest::newRow("in the program, empty day") << "mnuFilePrintReservationDirect" << true;
}

void TestPrinting::noReservationSelected()
{
    QFETCH(QString, item);
    QFETCH(bool, emptyDay);
    MainWindow m;
    if (!emptyDay) {
        Fixture::addReservation(m.ts.db(), at(QTime(19, 0)), at(QTime(20, 0)), 2, 1, m.ann);
        m.dayView()->RefreshReservationScreen(1);
        // Clearing the current index leaves the row shown but unselected.
        m.dayView()->g->setCurrentIndex(QModelIndex());
    }
    // Both cases show one grid row, so the error comes from the missing selection, not from an
    // empty grid.
    QCOMPARE(m.dayView()->g->dataRows(), 1);
    DialogScript script; // a window opened by mistake is closed and counted
    m.trigger(item.toLatin1().constData());
    QCOMPARE(m.ts.prompter->texts(), QStringList{NoSelection});
    QCOMPARE(m.ts.prompter->shown.first().icon, Prompter::Icon::Error);
    QVERIFY(m.ts.shell->opened.isEmpty());
    QCOMPARE(script.dialogsSeen(), 0);
}

void TestPrinting::displayedReservations_data()
{
    QTest::addColumn<QString>("venue");
    QTest::addColumn<QString>("period");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("body");
    // Each reservation block ends with a --- line; the header writes its date with dashes, unlike
    // the dates inside the blocks.
    const QString ann = QStringLiteral("Reservation on 15 Jun 2026\r\nFrom 07:00 PM until approx "
                                       "09:00 PM\r\nGuests 4\r\nUnder name Ann Lee\r\n"
                                       "Venue Main\r\n\r\nTables: T1, T2\r\n---\r\n");
    const QString bo = QStringLiteral("Reservation on 15 Jun 2026\r\nFrom 08:15 PM until approx "
                                      "09:15 PM\r\nGuests 6\r\nUnder name Bo O'Neil\r\n"
                                      "Venue Terrace\r\n\r\nTables: Deck 9\r\n---\r\n");
    const QString departedLunch = QStringLiteral(
        "Reservation on 15 Jun 2026\r\nFrom 12:00 PM until approx 01:00 PM\r\nGuests 2\r\n"
        "Under name Bo O'Neil\r\nVenue Main\r\n\r\nTables: \r\n---\r\n");
    // Blocks follow start time, 12:00, 19:00 and then 20:15, although the reservations are added
    // in another order.
    QTest::newRow("all venues, all day")
        << "All Venues"
        << "All Day" << 0
        << QStringLiteral("Displayed Reservations 15-Jun-2026 All Venues\r\n\r\n") + departedLunch +
               ann + bo;
    // Dinner at Main keeps only Ann: the lunch falls outside the period and Bo is on the Terrace.
    QTest::newRow("one venue, dinner")
        << "Main"
        << "Dinner" << 0 << QStringLiteral("Displayed Reservations 15-Jun-2026 Main\r\n\r\n") + ann;
    // The day after has no reservations, so only the header is written.
    QTest::newRow("a day without reservations")
        << "All Venues"
        << "All Day" << 1
        << QStringLiteral("Displayed Reservations 16-Jun-2026 All Venues\r\n\r\n");
}

void TestPrinting::displayedReservations()
{
    QFETCH(QString, venue);
    QFETCH(QString, period);
    QFETCH(int, days);
    QFETCH(QString, body);
    MainWindow m;
    Database& db = m.ts.db();
    // Renames venue 1 and reloads the venues so the venue combo offers Main.
    db.execute(QStringLiteral("UPDATE Venue SET Name = 'Main' WHERE ID = 1"));
    m.window->LoadVenues();
    const qint64 bo =
        Fixture::addReservation(db, at(QTime(20, 15)), at(QTime(21, 15)), 2, m.terrace, m.bo, 6);
    Fixture::assignTable(db, bo, m.t9);
    const qint64 ann =
        Fixture::addReservation(db, at(QTime(19, 0)), at(QTime(21, 0)), 7, 1, m.ann, 4);
    Fixture::assignTable(db, ann, m.t1);
    Fixture::assignTable(db, ann, m.t2);
    Fixture::addReservation(db, at(QTime(12, 0)), at(QTime(13, 0)), 6, 1, m.bo, 2);
    // Cancelled: never printed, even while the day view shows it.
    Fixture::addReservation(db, at(QTime(19, 30)), at(QTime(20, 30)), 5, 1, m.ann, 3);
    // The date must be set before show() refreshes the grid.
    m.dayView()->dtViewReseravtions->setDate(Day.addDays(days));
    // Cancelled rows are shown, yet no expected text includes the 19:30 booking.
    m.show(venue, period, true);

    m.trigger("mnuFilePrintTodayRes");
    QCOMPARE(m.ts.prompter->texts(), QStringList());
    QCOMPARE(m.handedOff(), body);
}

void TestPrinting::textsPrintedOrSavedAsPdfInTheProgram()
{
    MainWindow m;
    Fixture::addReservation(m.ts.db(), at(QTime(19, 0)), at(QTime(20, 0)), 2, 1, m.bo, 2);
    m.show(QStringLiteral("All Venues"), QStringLiteral("All Day"));
    m.trigger("mnuFilePrintTodayRes");
    const QString text = m.handedOff();
    QVERIFY(text.contains(QStringLiteral("Under name Bo O'Neil")));

    const QString pdf = m.ts.dir() + QStringLiteral("/day.pdf");
    DialogScript script;
    // Three prints in a row: the first succeeds, the next is cancelled, the last fails, and only
    // the failure prompts. The first PDF save takes the queued name; the second finds none and is
    // cancelled.
    script.then([&](QWidget* modal) {
        auto* window = qobject_cast<frmPrintText*>(modal);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Print Displayed Reservations"));
        // The window shows the same text the editor got, with LF instead of CRLF line ends.
        QCOMPARE(window->txtReport->toPlainText(), QString(text).replace("\r\n", "\n"));
        window->cmdPrint->click();
        m.ts.printer->setNextResult(Printer::Result::Cancelled);
        window->cmdPrint->click();
        m.ts.printer->setNextResult(Printer::Result::Failed);
        window->cmdPrint->click();
        m.ts.files->setNextFileName(pdf);
        window->cmdSavePdf->click();
        window->cmdSavePdf->click(); // the save dialog cancelled
        window->cmdClose->click();
    });
    m.trigger("mnuFilePrintTodayResDirect");
    QVERIFY(script.done());

    // Every print click opens the dialog, but only the successful one reaches the printer.
    QCOMPARE(m.ts.printer->printDialogsShown, 3);
    QCOMPARE(m.ts.printer->texts, QStringList{text});
    QCOMPARE(m.ts.prompter->texts(),
             QStringList{"Unable to print the document: the printer did not accept it."});
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    // Counts page objects followed by a line end, so the /Type /Pages node is not matched; the
    // short list must fit on one page.
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 1);
}

void TestPrinting::windowPrintAndPageSetup()
{
    MainWindow m;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("the user's own text"));

    m.trigger("mnuFilePrint");
    // Printing the window sends one picture the size of the window's grab.
    QCOMPARE(m.ts.printer->pictures.size(), 1);
    QCOMPARE(m.ts.printer->pictures.first().size(), m.window->grab().size());
    m.ts.printer->setNextResult(Printer::Result::Cancelled);
    m.trigger("mnuFilePrint");
    QCOMPARE(m.ts.printer->printDialogsShown, 2);
    QCOMPARE(m.ts.printer->pictures.size(), 1);
    // The clipboard still holds the user's text after both prints.
    QCOMPARE(clipboard->text(), QStringLiteral("the user's own text"));

    // The page setup dialog is declined; it is still counted, and no prompt follows.
    m.ts.printer->setNextPageSetup(false);
    m.trigger("mnuFilePageSetup");
    QCOMPARE(m.ts.printer->pageSetupsShown, 1);
    QCOMPARE(m.ts.prompter->texts(), QStringList());
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
