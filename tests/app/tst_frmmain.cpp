/*
 * Tests the main window through a MainWindow helper that opens a fresh book under a fixed clock
 * and loads a frmMain. The cases check the caption, toolbar and each menu's items and shortcuts,
 * and how ShowScreen swaps the stacked panels and sets CurrentScreen. They also check which
 * navigation refreshes the day view, how the Edit menu acts on the focused text box, and the help
 * labels, menu and window. The remaining cases cover hiding the toolbar by screen width and taking
 * icons from a desktop theme. The recording help and shell objects in TestSession collect what the
 * window asks for, so no browser or mail client opens.
 */
#include "support/TestSupport.h"

#include "app/core/HelpTopics.h"
#include "app/ui/frmHelp.h"
#include "app/ui/frmMain.h"
#include "base/ui/Grid.h"
#include "reservations/ui/DayViewPanel.h"
#include "reservations/ui/ReservationPanel.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

namespace
{

// A fixed clock handed to TestSession, so the day view and the reservations added at Now agree on
// the day.
const QDateTime Now(QDate(2026, 6, 15), QTime(19, 0));

// A loaded main window on a fresh book.
struct MainWindow {
    // The database is opened before the window is made. A constructor cannot use QVERIFY, so a
    // failed Load aborts the whole run through qFatal.
    MainWindow()
    {
        ts.openDatabase();
        window = std::make_unique<frmMain>(ts.session());
        if (window->Load() != frmMain::LoadResult::Loaded)
            qFatal("main window did not load");
    }

    // The panel on top of the window's first QStackedWidget.
    QWidget* shownPanel() const { return window->findChild<QStackedWidget*>()->currentWidget(); }
    Grid* grid() const { return window->dayView()->g; }
    // A two-hour reservation starting at Now; its id is returned for comparing with the grid.
    qint64 addDinner()
    {
        return Fixture::addReservation(ts.db(), Now, Now.addSecs(7200), 2, 1, 1, 4);
    }
    // Clicks the toolbar widget for the named action, so the real button is tested and not only
    // the action.
    void click(const QString& toolbarKey)
    {
        QWidget* button = window->toolbar()->widgetForAction(window->action(toolbarKey));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // ts is declared before window, so the window is destroyed first while its session still
    // exists.
    TestSession ts{Now};
    std::unique_ptr<frmMain> window;
};

// A menu's items as "caption|shortcut", separators as "-".
QStringList menuItems(const QMenu* menu)
{
    QStringList items;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator())
            items << QStringLiteral("-");
        else
            items << a->text() + QLatin1Char('|') + a->shortcut().toString();
    }
    return items;
}

} // namespace

class TestFrmMain : public QObject
{
    Q_OBJECT

private slots:
    void captionAndToolbar();
    void menus_data();
    void menus();
    void showScreen_data();
    void showScreen();
    void newAndEditFormStates();
    void toolbarNavigates();
    void menusNavigate_data();
    void menusNavigate();
    void refreshKeepsOtherScreen();
    void loadRefreshesDayView();
    void editMenuActsOnFocusedTextBox();
    void helpLabels_data();
    void helpLabels();
    void helpMenu();
    void helpIndexAndSearch();
    void toolbarHiddenOnSmallScreens_data();
    void toolbarHiddenOnSmallScreens();
    void helpWindowShowsTopics_data();
    void helpWindowShowsTopics();
    void iconsFromTheThemeWithFallbacks();
};

void TestFrmMain::captionAndToolbar()
{
    MainWindow m;
    QCOMPARE(m.window->windowTitle(), QStringLiteral("Orlenza"));
    QToolBar* toolbar = m.window->findChild<QToolBar*>(QStringLiteral("Toolbar"));
    QVERIFY(toolbar);
    QStringList buttons;
    // Each button appears as text=data; the data is the key that click and action look up.
    for (const QAction* a : toolbar->actions())
        buttons << a->text() + QLatin1Char('=') + a->data().toString();
    QCOMPARE(buttons, (QStringList{QStringLiteral("View Reservations=ViewReservations"),
                                   QStringLiteral("Make Reservation=MakeReservation"),
                                   QStringLiteral("View Customers=ViewCustomers"),
                                   QStringLiteral("View Reports=ViewReports")}));
}

void TestFrmMain::menus_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("File") << QStringLiteral("&File")
                          << QStringList{QStringLiteral("Export &Reservations...|"),
                                         QStringLiteral("Export &Customers...|"),
                                         QStringLiteral("Export &Calendar...|"),
                                         QStringLiteral("-"),
                                         QStringLiteral("Page &Setup...|"),
                                         QStringLiteral("&Print...|"),
                                         QStringLiteral("Print &Reservation...|"),
                                         QStringLiteral("Print &Displayed Reservations...|Ctrl+P"),
                                         QStringLiteral("Print Reservation to Printer or PDF...|"),
                                         QStringLiteral(
                                             "Print Displayed Reservations to Printer or PDF...|"),
                                         QStringLiteral("-"),
                                         QStringLiteral("&Backup Database...|"),
                                         QStringLiteral("-"),
                                         QStringLiteral("E&xit|")};
    QTest::newRow("Edit") << QStringLiteral("&Edit")
                          << QStringList{QStringLiteral("&Undo|Ctrl+Z"),
                                         QStringLiteral("-"),
                                         QStringLiteral("Cu&t|Ctrl+X"),
                                         QStringLiteral("&Copy|Ctrl+C"),
                                         QStringLiteral("&Paste|Ctrl+V"),
                                         QStringLiteral("-"),
                                         QStringLiteral("Cle&ar|"),
                                         QStringLiteral("Select &All|Ctrl+A"),
                                         QStringLiteral("-"),
                                         QStringLiteral("Find Reservation...|Ctrl+F"),
                                         QStringLiteral("Find Customer...|Ctrl+G")};
    QTest::newRow("Reservations") << QStringLiteral("&Reservations")
                                  << QStringList{QStringLiteral("&View Reservations|Ctrl+E"),
                                                 QStringLiteral("&Make Reservation|Ctrl+M"),
                                                 QStringLiteral("-"),
                                                 QStringLiteral("View &Customers|Ctrl+U"),
                                                 QStringLiteral("-"),
                                                 QStringLiteral("&Email Mailing List Wizard...|")};
    QTest::newRow("Reports") << QStringLiteral("&Reports")
                             << QStringList{QStringLiteral("&Referrals this Month|Shift+F1"),
                                            QStringLiteral("Activity &this Month|Shift+F2"),
                                            QStringLiteral("Activity &by Month|Shift+F3")};
    QTest::newRow("Tools") << QStringLiteral("&Tools")
                           << QStringList{
                                  QStringLiteral("&Configuration Wizard...|Ctrl+S"),
                                  QStringLiteral("-"),
                                  QStringLiteral("Configure &Tables...|"),
                                  QStringLiteral("Configure &Settings...|"),
                                  QStringLiteral("Configure &Optional Fields...|"),
                                  QStringLiteral("Configure Special Occ&assions...|"),
                                  QStringLiteral("Configure Customer &Referrals...|"),
                                  QStringLiteral("Configure &Venues...|"),
                                  QStringLiteral("-"),
                                  QStringLiteral("Set Default Time Of &Day...|"),
                                  QStringLiteral("-"),
                                  QStringLiteral("Configure Table &Blocks...|"),
                                  QStringLiteral("&Assign Table Blocks...|"),
                                  QStringLiteral("Configure Table Co&mbinations...|"),
                                  QStringLiteral("Configure Dining &Lengths and Pacing...|"),
                                  QStringLiteral("Online Boo&king...|"),
                                  QStringLiteral("Configure Floor &Plan...|"),
                                  QStringLiteral("-"),
                                  QStringLiteral("Add Configuration &Password...|"),
                                  QStringLiteral("-"),
                                  QStringLiteral("Copy Book to Server...|"),
                                  QStringLiteral("-"),
                                  QStringLiteral("&Refresh|Ctrl+R")};
    QTest::newRow("Help") << QStringLiteral("&Help")
                          << QStringList{QStringLiteral("&Contents...|F1"),
                                         QStringLiteral("Tip of the &Day...|"),
                                         QStringLiteral("&Index...|"),
                                         QStringLiteral("&Search...|"),
                                         QStringLiteral("-"),
                                         QStringLiteral("&Online Support|"),
                                         QStringLiteral("Send &Feedback|"),
                                         QStringLiteral("-"),
                                         QStringLiteral("&About...|")};
}

// The title is matched exactly, including its & mnemonic.
void TestFrmMain::menus()
{
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    MainWindow m;
    const QMenu* menu = nullptr;
    for (const QAction* a : m.window->menuBar()->actions()) {
        if (a->text() == title)
            menu = a->menu();
    }
    QVERIFY(menu);
    QCOMPARE(menuItems(menu), items);
}

void TestFrmMain::showScreen_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("title");
    QTest::newRow("0 day view") << 0 << QStringLiteral("picViewReservations")
                                << QStringLiteral("View Reservations");
    QTest::newRow("1 customer details")
        << 1 << QStringLiteral("picCustomerProfile") << QStringLiteral("Customer Profile");
    QTest::newRow("2 new reservation")
        << 2 << QStringLiteral("picReservation") << QStringLiteral("Make Reservation");
    QTest::newRow("3 reservation with customer")
        << 3 << QStringLiteral("picReservation") << QStringLiteral("Make Reservation");
    QTest::newRow("4 customer list")
        << 4 << QStringLiteral("picViewCustomers") << QStringLiteral("View Customers");
    QTest::newRow("5 reports") << 5 << QStringLiteral("picReports")
                               << QStringLiteral("View Reports");
}

void TestFrmMain::showScreen()
{
    QFETCH(int, screen);
    QFETCH(QString, panel);
    QFETCH(QString, title);
    MainWindow m;
    // Moves to another screen first (5 when testing 0, otherwise 0), so the second call is a real
    // change.
    m.window->ShowScreen(screen == 0 ? 5 : 0);
    m.window->ShowScreen(screen);
    QCOMPARE(m.shownPanel()->objectName(), panel);
    // Each panel holds a title label named after the panel plus "Title".
    QCOMPARE(m.shownPanel()->findChild<QLabel*>(panel + QStringLiteral("Title"))->text(), title);
    QCOMPARE(m.ts.session().CurrentScreen, screen);
    // Only one panel is shown at a time.
    int visible = 0;
    for (const char* name : {"picViewReservations", "picCustomerProfile", "picReservation",
                             "picViewCustomers", "picReports"})
        visible +=
            m.window->findChild<QWidget*>(QString::fromLatin1(name))->isVisibleTo(m.window.get());
    QCOMPARE(visible, 1);
}

void TestFrmMain::newAndEditFormStates()
{
    MainWindow m;
    ReservationPanel* r = m.window->reservationForm();
    QWidget* w = m.window.get();

    // Screen 3 is a reservation with a customer: the customer part shows, the venue is locked and
    // OK is enabled.
    m.window->ShowScreen(3);
    QVERIFY(r->picResCustomer->isVisibleTo(w));
    QVERIFY(!r->cboResVenue->isEnabled());
    QVERIFY(r->cmdResOk->isEnabled());
    QVERIFY(r->cmdResCheckAvailability->isVisibleTo(w));

    r->txtResCustomerSearch->setText(QStringLiteral("Smith"));
    // The search text is filled and the date disabled on purpose, so the switch to screen 2 can be
    // seen to reset both.
    r->dtResDate->setEnabled(false);
    m.window->ShowScreen(2);
    QVERIFY(r->picResDates->isVisibleTo(w));
    QVERIFY(!r->picResCustSearch->isVisibleTo(w));
    QVERIFY(!r->picResCustomer->isVisibleTo(w));
    for (QWidget* c :
         {static_cast<QWidget*>(r->cboResVenue), static_cast<QWidget*>(r->dtResDate),
          static_cast<QWidget*>(r->cboResTime), static_cast<QWidget*>(r->txtResNoOfCovers),
          static_cast<QWidget*>(r->cboResDineLength)})
        QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));
    QVERIFY(r->txtResCustomerSearch->text().isEmpty());
    QVERIFY(!r->cmdResOk->isEnabled());

    // Going back to screen 3 locks the venue again but leaves the date enabled.
    m.window->ShowScreen(3);
    QVERIFY(!r->cboResVenue->isEnabled());
    QVERIFY(r->dtResDate->isEnabled());
    QVERIFY(!r->picResCustSearch->isVisibleTo(w));
}

void TestFrmMain::toolbarNavigates()
{
    MainWindow m;
    // Shown so the mouse click reaches a real button.
    m.window->show();
    m.click(QStringLiteral("ViewReports"));
    QCOMPARE(m.ts.session().CurrentScreen, 5);
    QCOMPARE(m.shownPanel()->objectName(), QStringLiteral("picReports"));

    // Back to the day view, refreshed on the way.
    const qint64 id = m.addDinner();
    m.click(QStringLiteral("ViewReservations"));
    QCOMPARE(m.ts.session().CurrentScreen, 0);
    QCOMPARE(m.shownPanel()->objectName(), QStringLiteral("picViewReservations"));
    // rowData(1) gives the id on the first reservation row, and -1 when the grid has none.
    QCOMPARE(m.grid()->rowData(1), id);
}

void TestFrmMain::menusNavigate_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("screen");
    QTest::newRow("referrals") << QStringLiteral("mnuReportsRefThisMonth") << 5;
    QTest::newRow("activity") << QStringLiteral("mnuReportsActThisMonth") << 5;
    QTest::newRow("by month") << QStringLiteral("mnuReportActivity") << 5;
    QTest::newRow("view reservations") << QStringLiteral("mnuViewReservations") << 0;
}

void TestFrmMain::menusNavigate()
{
    QFETCH(QString, item);
    QFETCH(int, screen);
    MainWindow m;
    // Starts from the customer list, away from the day view.
    m.window->ShowScreen(4);
    const qint64 id = m.addDinner();
    m.window->action(item)->trigger();
    QCOMPARE(m.ts.session().CurrentScreen, screen);
    // Only "View Reservations" refreshes the day view.
    QCOMPARE(m.grid()->rowData(1), screen == 0 ? id : qint64(-1));
}

void TestFrmMain::refreshKeepsOtherScreen()
{
    MainWindow m;
    m.window->ShowScreen(4);
    QCOMPARE(m.grid()->rowData(1), -1);
    const qint64 id = m.addDinner();
    // Refresh updates the grid but leaves the customer list on screen.
    m.window->action(QStringLiteral("mnuToolsRefresh"))->trigger();
    QCOMPARE(m.grid()->rowData(1), id);
    QCOMPARE(m.ts.session().CurrentScreen, 4);
    QCOMPARE(m.shownPanel()->objectName(), QStringLiteral("picViewCustomers"));
}

void TestFrmMain::loadRefreshesDayView()
{
    TestSession ts(Now);
    ts.openDatabase();
    // Added before the window exists, so Load itself must fill the grid and select the row.
    const qint64 id = Fixture::addReservation(ts.db(), Now, Now.addSecs(3600), 2, 1, 1, 6);
    frmMain window(ts.session());
    QCOMPARE(window.Load(), frmMain::LoadResult::Loaded);
    DayViewPanel* day = window.dayView();
    QCOMPARE(day->g->rowData(1), id);
    QCOMPARE(day->g->currentGridRow(), 1);
    QCOMPARE(day->g->gridModel()->headers().at(2), QStringLiteral("Covers"));
    QCOMPARE(window.reservationForm()->lblCovers->text(), QStringLiteral("No of Covers:"));
    QCOMPARE(day->cboVenue->currentText(), QStringLiteral("Restaurant"));
    QCOMPARE(day->cboTimeOfDay->currentText(), QStringLiteral("Dinner"));
    QCOMPARE(ts.session().CurrentScreen, 0);
    // IsLoading must be cleared once Load has finished.
    QVERIFY(!ts.session().IsLoading);
}

void TestFrmMain::editMenuActsOnFocusedTextBox()
{
    MainWindow m;
    m.window->ShowScreen(3);
    // Menu edits act on the focused widget, so the window must be shown and active; QTRY waits
    // until focus has really arrived.
    m.window->show();
    m.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m.window.get()));
    QLineEdit* box = m.window->reservationForm()->txtResFirstname;
    box->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), box);
    QTest::keyClicks(box, QStringLiteral("Jane"));
    auto edit = [&](const char* item) { m.window->action(QString::fromLatin1(item))->trigger(); };

    // Trace: select all and cut empty the box and leave "Jane" on the clipboard; two pastes give
    // "JaneJane", and undo takes back one paste, leaving "Jane".
    edit("mnuEditSelectAll");
    QCOMPARE(box->selectedText(), QStringLiteral("Jane"));
    edit("mnuEditCut");
    QCOMPARE(box->text(), QString());
    edit("mnuEditPaste");
    edit("mnuEditPaste");
    QCOMPARE(box->text(), QStringLiteral("JaneJane"));
    edit("mnuEditUndo");
    QCOMPARE(box->text(), QStringLiteral("Jane"));
    // Copy puts "Jane" on the clipboard again. Moving the cursor to 0 drops the selection, so
    // Clear deletes the character after the cursor, giving "ane", and paste at 0 gives "Janeane".
    edit("mnuEditSelectAll");
    edit("mnuEditCopy");
    box->setCursorPosition(0);
    edit("mnuEditClear");
    QCOMPARE(box->text(), QStringLiteral("ane"));
    edit("mnuEditPaste");
    QCOMPARE(box->text(), QStringLiteral("Janeane"));

    // A control that is not a text box is left alone.
    QComboBox* list = m.window->reservationForm()->cboResVenue;
    m.window->ShowScreen(2);
    list->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), list);
    // With the combo box focused, paste changes nothing anywhere.
    edit("mnuEditPaste");
    QCOMPARE(box->text(), QStringLiteral("Janeane"));

    // A date picker's own editor takes the commands.
    QDateEdit* date = m.window->reservationForm()->dtResDate;
    date->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), date);
    // The QLineEdit inside the date edit, which receives the edit commands.
    auto* editor = date->findChild<QLineEdit*>();
    QVERIFY(editor);
    // Deselected first, so a full selection afterwards can only come from the menu command.
    editor->deselect();
    edit("mnuEditSelectAll");
    QCOMPARE(editor->selectedText(), editor->text());
}

void TestFrmMain::helpLabels_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<int>("context");
    // The help topic expected for each screen; the customer list and customer details share topic
    // 6.
    QTest::newRow("day view") << 0 << QStringLiteral("picViewReservations") << 5;
    QTest::newRow("reservation form") << 2 << QStringLiteral("picReservation") << 4;
    QTest::newRow("customer list") << 4 << QStringLiteral("picViewCustomers") << 6;
    QTest::newRow("customer details") << 1 << QStringLiteral("picCustomerProfile") << 6;
    QTest::newRow("reports") << 5 << QStringLiteral("picReports") << 7;
}

void TestFrmMain::helpLabels()
{
    QFETCH(int, screen);
    QFETCH(QString, panel);
    QFETCH(int, context);
    MainWindow m;
    m.window->show();
    m.window->ShowScreen(screen);
    auto* label = m.window->findChild<QLabel*>(panel + QStringLiteral("Help"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("?"));
    QCOMPARE(label->toolTip(), QStringLiteral("Click for help"));
    QTest::mouseClick(label, Qt::LeftButton);
    // The recording help object lists exactly the topics requested, and a click must request one.
    QCOMPARE(m.ts.help->topics, QList<int>{context});
}

void TestFrmMain::helpMenu()
{
    MainWindow m;
    for (const char* item : {"mnuHelpContents", "mnuHelpIndex", "mnuHelpSearch"})
        m.window->action(QString::fromLatin1(item))->trigger();
    // Contents asks for topic 1, while Index and Search use the HelpTopics constants.
    QCOMPARE(m.ts.help->topics, (QList<int>{1, HelpTopics::Index, HelpTopics::Search}));

    m.window->action(QStringLiteral("mnuHelpSupport"))->trigger();
    m.window->action(QStringLiteral("mnuHelpFeedback"))->trigger();
    // The recording shell keeps the URLs it was asked to open, in order.
    QCOMPARE(m.ts.shell->opened,
             (QList<QUrl>{QUrl(QStringLiteral("https://orlenza.example/support")),
                          QUrl(QStringLiteral("mailto:support@orlenza.example"))}));
}

void TestFrmMain::toolbarHiddenOnSmallScreens_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("shown");
    // Widths up to 800 hide the toolbar; 801 and above show it.
    QTest::newRow("640") << 640 << false;
    QTest::newRow("800") << 800 << false;
    QTest::newRow("801") << 801 << true;
    QTest::newRow("1920") << 1920 << true;
}

void TestFrmMain::toolbarHiddenOnSmallScreens()
{
    QFETCH(int, width);
    QFETCH(bool, shown);
    MainWindow m;
    m.window->show();
    m.window->SetupToolbar(width);
    QCOMPARE(m.window->toolbar()->isVisible(), shown);
    // Label1 on the reservation form is shown or hidden together with the toolbar.
    QCOMPARE(!m.window->reservationForm()->Label1->isHidden(), shown);
    // Without the toolbar the panels start right under the menu bar.
    const auto* central = m.window->centralWidget();
    const int underMenu = m.window->menuBar()->geometry().bottom() + 1;
    // QTRY because the layout settles only after events are processed.
    if (shown)
        QTRY_VERIFY(central->geometry().top() > m.window->toolbar()->geometry().bottom());
    else
        QTRY_COMPARE(central->geometry().top(), underMenu);
}

void TestFrmMain::helpWindowShowsTopics_data()
{
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("title");
    QTest::newRow("contents") << 1 << QStringLiteral("Orlenza Help - Contents");
    QTest::newRow("tutorial") << 3 << QStringLiteral("Getting started tutorial");
    QTest::newRow("reservation form") << 4 << QStringLiteral("The reservation form");
    QTest::newRow("day view") << 5 << QStringLiteral("Viewing reservations");
    QTest::newRow("customers") << 6 << QStringLiteral("Customers");
    QTest::newRow("reports") << 7 << QStringLiteral("Reports");
    QTest::newRow("visual layout") << 13 << QStringLiteral("Visual layout (floor plan)");
    // An unknown topic number falls back to the contents page.
    QTest::newRow("unknown falls back to contents")
        << 99 << QStringLiteral("Orlenza Help - Contents");
}

void TestFrmMain::helpWindowShowsTopics()
{
    QFETCH(int, context);
    QFETCH(QString, title);
    frmHelp help;
    help.showTopic(context);
    auto* browser = help.findChild<QTextBrowser*>(QStringLiteral("txtHelp"));
    QVERIFY(browser);
    QCOMPARE(browser->documentTitle(), title);
    // More than 500 characters shows that the page has a body and not only a title.
    QVERIFY(browser->toPlainText().size() > 500);
}

void TestFrmMain::helpIndexAndSearch()
{
    frmHelp help;
    auto* browser = help.findChild<QTextBrowser*>(QStringLiteral("txtHelp"));
    help.showTopic(HelpTopics::Index);
    const QString index = browser->toPlainText();
    for (const char* title : {"Getting started", "Customers", "Reports"})
        QVERIFY2(index.contains(QLatin1String(title), Qt::CaseInsensitive), title);

    // The results for "walk in" must link to topic5.html; words found in no topic give the fixed
    // message.
    help.search(QStringLiteral("walk in"));
    QVERIFY(browser->toHtml().contains(QStringLiteral("topic5.html")));
    help.search(QStringLiteral("xylophone"));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("No help topic contains these words.")));
}

QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"

void TestFrmMain::iconsFromTheThemeWithFallbacks()
{
    {
        // No theme: the style's pictures stand in.
        MainWindow m;
        // With no theme set, the style's standard pictures must still give the actions icons.
        QVERIFY(!m.window->action(QStringLiteral("mnuFileExit"))->icon().isNull());
        QVERIFY(!m.window->action(QStringLiteral("mnuHelpContents"))->icon().isNull());
    }
    // A desktop theme that has two of the names: they are taken from it.
    QTemporaryDir themes;
    const QString dir = themes.path() + "/testtheme";
    QVERIFY(QDir().mkpath(dir + "/16x16/actions"));
    QFile index(dir + "/index.theme");
    QVERIFY(index.open(QIODevice::WriteOnly));
    // A minimal index.theme declaring one fixed 16-pixel folder of actions.
    index.write("[Icon Theme]\nName=testtheme\nDirectories=16x16/actions\n\n"
                "[16x16/actions]\nSize=16\nType=Fixed\n");
    index.close();
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    // Plain red 16x16 pictures saved under the theme names the window asks for.
    for (const char* name : {"document-print", "edit-find", "x-office-calendar"})
        QVERIFY(picture.save(dir + "/16x16/actions/" + name + ".png"));
    // The search paths and theme name are saved here and restored at the end, so later tests see
    // the original theme.
    const QStringList oldPaths = QIcon::themeSearchPaths();
    const QString oldTheme = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("testtheme"));
    {
        MainWindow m;
        QCOMPARE(m.window->action(QStringLiteral("mnuFilePrint"))->icon().name(),
                 QStringLiteral("document-print"));
        QCOMPARE(m.window->action(QStringLiteral("mnuEditFind"))->icon().name(),
                 QStringLiteral("edit-find"));
        QCOMPARE(m.window->action(QStringLiteral("ViewReservations"))->icon().name(),
                 QStringLiteral("x-office-calendar"));
        // No picture for Exit exists in this theme, so its icon does not come from the theme and
        // has no name.
        QVERIFY(m.window->action(QStringLiteral("mnuFileExit"))->icon().name().isEmpty());
    }
    QIcon::setThemeName(oldTheme);
    QIcon::setThemeSearchPaths(oldPaths);
}
