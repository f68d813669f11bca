/*
 * The main window: a stack of five panels (day view, reservation, customer list, customer profile,
 * reports) switched by ShowScreen's screen number, with menus and a toolbar. Their actions are
 * kept in a name-to-action map that the command wiring looks up. Load opens the book, trying the
 * server first when one is set and otherwise the local file. It then listens for a second start of
 * the program and for changes from other terminals, and fills the lists and the day view.
 * ReservationFlow and ReservationEditor do the reservation work and ask this window for screens
 * through screenRequested. Unload closes the channel, stops the timers and compacts the book.
 */
#include "app/ui/frmMain.h"

#include "app/core/BookChannel.h"
#include "app/core/HelpTopics.h"
#include "app/core/Tips.h"
#include "app/ui/ConfigCommands.h"
#include "app/ui/CustomerCommands.h"
#include "app/ui/DesktopSeams.h"
#include "app/ui/OutputCommands.h"
#include "app/ui/frmAbout.h"
#include "app/ui/frmTip.h"
#include "base/core/BookChanges.h"
#include "base/core/Session.h"
#include "base/ui/Grid.h"
#include "base/ui/ListHelpers.h"
#include "base/ui/ProgressDialog.h"
#include "config/core/AdminPassword.h"
#include "customers/ui/CustomerListPanel.h"
#include "customers/ui/CustomerProfilePanel.h"
#include "data/core/Lookups.h"
#include "data/core/SettingsRow.h"
#include "reports/core/ReportCharts.h"
#include "reports/ui/ReportsPanel.h"
#include "reservations/ui/DayViewPanel.h"
#include "reservations/ui/ReservationEditor.h"
#include "reservations/ui/ReservationFlow.h"
#include "reservations/ui/ReservationPanel.h"
#include "reservations/ui/frmDefaultTimeOfDay.h"
#include "reservations/ui/frmReservationSearch.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <optional>

namespace
{

// Refills a list from id/name rows with the list's signals blocked, so clearing and adding do not
// fire its change handlers. Each item keeps its id as item data.
void fillList(QComboBox* list, const QVector<IdName>& rows)
{
    const QSignalBlocker block(list);
    list->clear();
    for (const IdName& row : rows)
        list->addItem(row.name, row.id);
}

} // namespace

frmMain::frmMain(Session& session, QWidget* parent)
    : QMainWindow(parent), m_session(session), m_stack(new QStackedWidget(this)),
      m_dayView(new DayViewPanel(session, m_stack)),
      m_reservation(new ReservationPanel(session, m_stack)),
      m_customerList(new CustomerListPanel(session, m_stack)),
      m_customerProfile(new CustomerProfilePanel(session, m_stack)),
      m_reports(new ReportsPanel(session, m_stack)), m_channel(new BookChannel(this)),
      m_changes(new BookChanges(session.db(), this))
{
    // Installed first, before the window's commands are wired to the session's prompter, shell and
    // help.
    installDesktopSeams(session);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Orlenza"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Colours::Window);
    setPalette(pal);

    // Every panel goes into the stack and forwards its help requests, with the panel's context
    // number, to the session's help window.
    for (Panel* panel : {static_cast<Panel*>(m_dayView), static_cast<Panel*>(m_reservation),
                         static_cast<Panel*>(m_customerList),
                         static_cast<Panel*>(m_customerProfile), static_cast<Panel*>(m_reports)}) {
        m_stack->addWidget(panel);
        connect(panel, &Panel::helpRequested, this,
                [this](int context) { m_session.help().showTopic(context); });
    }
    setCentralWidget(m_stack);
    // The order matters. The menus and the toolbar create the actions that setMenuIcons,
    // connectCommands and the connections below look up by name, and those lookups find nothing
    // before them.
    buildMenus();
    setMenuIcons();
    buildToolbar();
    connectCommands();
    // Created after the actions exist, because the next connections look up mnuMakeReservation and
    // MakeReservation.
    m_flow = new ReservationFlow(session, *m_dayView, *m_reservation, *this);
    connect(m_flow, &ReservationFlow::screenRequested, this, &frmMain::ShowScreen);
    // Changes other terminals make to the book refresh whichever panel is on show.
    connect(m_changes, &BookChanges::changed, this, &frmMain::showChangesFromOtherTerminals);
    connect(action(QStringLiteral("mnuMakeReservation")), &QAction::triggered, m_flow,
            &ReservationFlow::MakeReservationFromMenu);
    connect(action(QStringLiteral("MakeReservation")), &QAction::triggered, m_flow,
            &ReservationFlow::MakeReservationFromToolbar);
    m_editor = new ReservationEditor(session, *m_reservation, *this);
    connect(m_editor, &ReservationEditor::screenRequested, this, &frmMain::ShowScreen);
    connect(m_flow, &ReservationFlow::editReservationRequested, this,
            &frmMain::ShowReservationEditScreen);
    connect(action(QStringLiteral("mnuEditFindReservation")), &QAction::triggered, this,
            &frmMain::FindReservation);
    connect(m_channel, &BookChannel::called, this, &frmMain::comeToFront);
    resize(1024, 720);
}

frmMain::~frmMain() = default;

// Each menu item is registered under its object name, which is how action() and the command
// modules find it. An empty shortcut leaves the item without one.
QAction* frmMain::addItem(QMenu* menu, const char* name, const QString& caption,
                          const QKeySequence& shortcut)
{
    auto* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    m_actions.insert(action->objectName(), action);
    return action;
}

// Builds the six menus. The object names, not the captions, are the keys the rest of the program
// uses, so renaming an item means changing every lookup of that name.
void frmMain::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addItem(file, "mnuFileExportReservations", QStringLiteral("Export &Reservations..."));
    addItem(file, "mnuFileExportCustomers", QStringLiteral("Export &Customers..."));
    addItem(file, "mnuFileExportCalendar", QStringLiteral("Export &Calendar..."));
    file->addSeparator();
    addItem(file, "mnuFilePageSetup", QStringLiteral("Page &Setup..."));
    addItem(file, "mnuFilePrint", QStringLiteral("&Print..."));
    addItem(file, "mnuFilePrintReservation", QStringLiteral("Print &Reservation..."));
    // Ctrl+P prints the displayed reservations, not the general Print item.
    addItem(file, "mnuFilePrintTodayRes", QStringLiteral("Print &Displayed Reservations..."),
            QKeySequence(QStringLiteral("Ctrl+P")));
    addItem(file, "mnuFilePrintReservationDirect",
            QStringLiteral("Print Reservation to Printer or PDF..."));
    addItem(file, "mnuFilePrintTodayResDirect",
            QStringLiteral("Print Displayed Reservations to Printer or PDF..."));
    file->addSeparator();
    addItem(file, "mnuFileBackup", QStringLiteral("&Backup Database..."));
    file->addSeparator();
    addItem(file, "mnuFileExit", QStringLiteral("E&xit"));

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    addItem(edit, "mnuEditUndo", QStringLiteral("&Undo"), QKeySequence(QStringLiteral("Ctrl+Z")));
    edit->addSeparator();
    addItem(edit, "mnuEditCut", QStringLiteral("Cu&t"), QKeySequence(QStringLiteral("Ctrl+X")));
    addItem(edit, "mnuEditCopy", QStringLiteral("&Copy"), QKeySequence(QStringLiteral("Ctrl+C")));
    addItem(edit, "mnuEditPaste", QStringLiteral("&Paste"), QKeySequence(QStringLiteral("Ctrl+V")));
    edit->addSeparator();
    addItem(edit, "mnuEditClear", QStringLiteral("Cle&ar"));
    addItem(edit, "mnuEditSelectAll", QStringLiteral("Select &All"),
            QKeySequence(QStringLiteral("Ctrl+A")));
    edit->addSeparator();
    addItem(edit, "mnuEditFindReservation", QStringLiteral("Find Reservation..."),
            QKeySequence(QStringLiteral("Ctrl+F")));
    addItem(edit, "mnuEditFind", QStringLiteral("Find Customer..."),
            QKeySequence(QStringLiteral("Ctrl+G")));

    QMenu* res = menuBar()->addMenu(QStringLiteral("&Reservations"));
    res->setObjectName(QStringLiteral("mnuReservations"));
    addItem(res, "mnuViewReservations", QStringLiteral("&View Reservations"),
            QKeySequence(QStringLiteral("Ctrl+E")));
    addItem(res, "mnuMakeReservation", QStringLiteral("&Make Reservation"),
            QKeySequence(QStringLiteral("Ctrl+M")));
    res->addSeparator();
    addItem(res, "mnuCustomers", QStringLiteral("View &Customers"),
            QKeySequence(QStringLiteral("Ctrl+U")));
    res->addSeparator();
    addItem(res, "mnuMailingList", QStringLiteral("&Email Mailing List Wizard..."));

    QMenu* reports = menuBar()->addMenu(QStringLiteral("&Reports"));
    reports->setObjectName(QStringLiteral("mnuReports"));
    addItem(reports, "mnuReportsRefThisMonth", QStringLiteral("&Referrals this Month"),
            QKeySequence(QStringLiteral("Shift+F1")));
    addItem(reports, "mnuReportsActThisMonth", QStringLiteral("Activity &this Month"),
            QKeySequence(QStringLiteral("Shift+F2")));
    addItem(reports, "mnuReportActivity", QStringLiteral("Activity &by Month"),
            QKeySequence(QStringLiteral("Shift+F3")));

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    // Ctrl+S opens the configuration wizard here; it does not save.
    addItem(tools, "mnuToolsConfigWizard", QStringLiteral("&Configuration Wizard..."),
            QKeySequence(QStringLiteral("Ctrl+S")));
    tools->addSeparator();
    addItem(tools, "mnuConfigTables", QStringLiteral("Configure &Tables..."));
    addItem(tools, "mnuConfigSettings", QStringLiteral("Configure &Settings..."));
    addItem(tools, "mnuToolsConfigOptionalFields", QStringLiteral("Configure &Optional Fields..."));
    addItem(tools, "mnuToolsConfigSpecOcc", QStringLiteral("Configure Special Occ&assions..."));
    addItem(tools, "mnuToolsConfigReferrals", QStringLiteral("Configure Customer &Referrals..."));
    addItem(tools, "mnuToolsConfigVenues", QStringLiteral("Configure &Venues..."));
    tools->addSeparator();
    // connectCommands looks this name up with the same spelling; the two must stay identical.
    addItem(tools, "mnuToolsSetDefaultTimrOfDay", QStringLiteral("Set Default Time Of &Day..."));
    tools->addSeparator();
    addItem(tools, "mnuToolsConfigTableBlocks", QStringLiteral("Configure Table &Blocks..."));
    addItem(tools, "mnuToolsAssignTableBlocks", QStringLiteral("&Assign Table Blocks..."));
    addItem(tools, "mnuToolsConfigTableCombinations",
            QStringLiteral("Configure Table Co&mbinations..."));
    addItem(tools, "mnuToolsConfigSeating",
            QStringLiteral("Configure Dining &Lengths and Pacing..."));
    addItem(tools, "mnuToolsConfigOnlineBooking", QStringLiteral("Online Boo&king..."));
    addItem(tools, "mnuToolsConfigFloorPlan", QStringLiteral("Configure Floor &Plan..."));
    tools->addSeparator();
    addItem(tools, "mnuToolsAddConfigPass", QStringLiteral("Add Configuration &Password..."));
    tools->addSeparator();
    addItem(tools, "mnuToolsCopyBookToServer", QStringLiteral("Copy Book to Server..."));
    tools->addSeparator();
    addItem(tools, "mnuToolsRefresh", QStringLiteral("&Refresh"),
            QKeySequence(QStringLiteral("Ctrl+R")));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    addItem(help, "mnuHelpContents", QStringLiteral("&Contents..."), QKeySequence(Qt::Key_F1));
    addItem(help, "mnuHelpTip", QStringLiteral("Tip of the &Day..."));
    addItem(help, "mnuHelpIndex", QStringLiteral("&Index..."));
    addItem(help, "mnuHelpSearch", QStringLiteral("&Search..."));
    help->addSeparator();
    addItem(help, "mnuHelpSupport", QStringLiteral("&Online Support"));
    addItem(help, "mnuHelpFeedback", QStringLiteral("Send &Feedback"));
    help->addSeparator();
    addItem(help, "mnuHelpAbout", QStringLiteral("&About..."));
}

void frmMain::setMenuIcons()
{
    // Freedesktop names, so that the menus match the desktop; the style's own pictures stand in
    // where the theme lacks one. Items without a standard picture get the theme's icon or none.
    struct Item {
        const char* name = nullptr;
        const char* themeIcon = nullptr;
        std::optional<QStyle::StandardPixmap> fallback;
    };
    const Item items[] = {
        {"mnuFileExportReservations", "document-save-as", QStyle::SP_DialogSaveButton},
        {"mnuFileExportCustomers", "document-save-as", QStyle::SP_DialogSaveButton},
        {"mnuFileExportCalendar", "x-office-calendar", QStyle::SP_FileDialogDetailedView},
        {"mnuFilePageSetup", "document-page-setup", std::nullopt},
        {"mnuFilePrint", "document-print", std::nullopt},
        {"mnuFilePrintReservation", "document-print-preview", std::nullopt},
        {"mnuFilePrintTodayRes", "document-print-preview", std::nullopt},
        {"mnuFilePrintReservationDirect", "document-print", std::nullopt},
        {"mnuFilePrintTodayResDirect", "document-print", std::nullopt},
        {"mnuFileBackup", "document-save", QStyle::SP_DialogSaveButton},
        {"mnuFileExit", "application-exit", QStyle::SP_DialogCloseButton},
        {"mnuEditUndo", "edit-undo", QStyle::SP_ArrowBack},
        {"mnuEditCut", "edit-cut", std::nullopt},
        {"mnuEditCopy", "edit-copy", std::nullopt},
        {"mnuEditPaste", "edit-paste", std::nullopt},
        {"mnuEditClear", "edit-delete", QStyle::SP_TrashIcon},
        {"mnuEditSelectAll", "edit-select-all", std::nullopt},
        {"mnuEditFindReservation", "edit-find", QStyle::SP_FileDialogContentsView},
        {"mnuEditFind", "edit-find", QStyle::SP_FileDialogContentsView},
        {"mnuViewReservations", "x-office-calendar", QStyle::SP_FileDialogDetailedView},
        {"mnuMakeReservation", "document-new", QStyle::SP_FileDialogNewFolder},
        {"mnuCustomers", "system-users", QStyle::SP_DirHomeIcon},
        {"mnuMailingList", "mail-message-new", std::nullopt},
        {"mnuConfigSettings", "preferences-system", std::nullopt},
        {"mnuToolsRefresh", "view-refresh", QStyle::SP_BrowserReload},
        {"mnuHelpContents", "help-contents", QStyle::SP_DialogHelpButton},
        {"mnuHelpAbout", "help-about", QStyle::SP_MessageBoxInformation},
    };
    // Every name in the table must already be in the action map, because the result of action() is
    // used without a check.
    for (const Item& item : items) {
        const QString themeIcon = QString::fromLatin1(item.themeIcon);
        action(QString::fromLatin1(item.name))
            ->setIcon(item.fallback
                          ? QIcon::fromTheme(themeIcon, style()->standardIcon(*item.fallback))
                          : QIcon::fromTheme(themeIcon));
    }
}

// The toolbar's four buttons go into the same map as the menu items, under keys without the mnu
// prefix. So ViewReservations and mnuViewReservations are two separate actions, wired to the same
// handler.
void frmMain::buildToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct Button {
        const char* key;
        QString caption;
        QString themeIcon;
        QStyle::StandardPixmap fallback;
    };
    const Button buttons[] = {
        {"ViewReservations", QStringLiteral("View Reservations"),
         QStringLiteral("x-office-calendar"), QStyle::SP_FileDialogDetailedView},
        {"MakeReservation", QStringLiteral("Make Reservation"), QStringLiteral("document-new"),
         QStyle::SP_FileDialogNewFolder},
        {"ViewCustomers", QStringLiteral("View Customers"), QStringLiteral("system-users"),
         QStyle::SP_DirHomeIcon},
        {"ViewReports", QStringLiteral("View Reports"), QStringLiteral("x-office-spreadsheet"),
         QStyle::SP_FileDialogInfoView},
    };
    for (const Button& b : buttons) {
        QAction* a = m_toolbar->addAction(
            QIcon::fromTheme(b.themeIcon, style()->standardIcon(b.fallback)), b.caption);
        a->setObjectName(QString::fromLatin1(b.key));
        a->setData(QString::fromLatin1(b.key));
        m_actions.insert(a->objectName(), a);
    }
}

// Wires this window's own commands, then hands the rest to the customer, configuration and output
// command modules, which look up items by the same names.
void frmMain::connectCommands()
{
    connect(action(QStringLiteral("mnuFileExit")), &QAction::triggered, this, &QWidget::close);
    connect(action(QStringLiteral("mnuToolsSetDefaultTimrOfDay")), &QAction::triggered, this,
            &frmMain::showDefaultTimeOfDay);
    for (const char* name : {"ViewReservations", "mnuViewReservations"})
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this,
                &frmMain::showDayView);
    connect(action(QStringLiteral("mnuToolsRefresh")), &QAction::triggered, this,
            &frmMain::refreshDayView);
    connect(action(QStringLiteral("ViewReports")), &QAction::triggered, this,
            &frmMain::showReports);
    // Each report item shows one chart on the reports screen.
    const std::pair<const char*, int> reportItems[] = {
        {"mnuReportsRefThisMonth", ReportCharts::ReferralsThisMonth},
        {"mnuReportsActThisMonth", ReportCharts::ReservationsThisMonth},
        {"mnuReportActivity", ReportCharts::ReservationsPerMonth}};
    // The init-capture copies the chart number, because a structured binding cannot be captured by
    // name before C++20.
    for (const auto& [name, chart] : reportItems)
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, chart = chart] { showReportChart(chart); });

    // The help window has no topics dialog of its own: index and search start at the contents.
    connect(action(QStringLiteral("mnuHelpContents")), &QAction::triggered, this,
            [this] { m_session.help().showTopic(1); });
    connect(action(QStringLiteral("mnuHelpIndex")), &QAction::triggered, this,
            [this] { m_session.help().showTopic(HelpTopics::Index); });
    connect(action(QStringLiteral("mnuHelpSearch")), &QAction::triggered, this,
            [this] { m_session.help().showTopic(HelpTopics::Search); });
    connect(action(QStringLiteral("mnuHelpTip")), &QAction::triggered, this, &frmMain::ShowTip);
    // The dialog is modal and lives on the stack, so it is destroyed when exec returns.
    connect(action(QStringLiteral("mnuHelpAbout")), &QAction::triggered, this, [this] {
        frmAbout about(m_session, this);
        about.exec();
    });
    connect(action(QStringLiteral("mnuHelpSupport")), &QAction::triggered, this,
            [this] { m_session.shell().openUrl(QUrl(Support::WebPage)); });
    connect(action(QStringLiteral("mnuHelpFeedback")), &QAction::triggered, this, [this] {
        m_session.shell().openUrl(QUrl(QStringLiteral("mailto:") + Support::Email));
    });
    // The edit commands invoke a slot by name on the focused text box. undo, cut, copy, paste and
    // selectAll are slots of all three text box kinds that focusedTextBox can return.
    connect(action(QStringLiteral("mnuEditUndo")), &QAction::triggered, this,
            [this] { editFocused("undo"); });
    connect(action(QStringLiteral("mnuEditCut")), &QAction::triggered, this,
            [this] { editFocused("cut"); });
    connect(action(QStringLiteral("mnuEditCopy")), &QAction::triggered, this,
            [this] { editFocused("copy"); });
    connect(action(QStringLiteral("mnuEditPaste")), &QAction::triggered, this,
            [this] { editFocused("paste"); });
    connect(action(QStringLiteral("mnuEditSelectAll")), &QAction::triggered, this,
            [this] { editFocused("selectAll"); });
    connect(action(QStringLiteral("mnuEditClear")), &QAction::triggered, this,
            [this] { clearFocused(); });
    connectCustomerCommands(*this);
    connectConfigCommands(*this);
    connectOutputCommands(*this);
}

namespace
{

// The text box a command acts on: the focused one, or the editor inside a focused date picker
// or editable list.
QWidget* focusedTextBox()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
        qobject_cast<QTextEdit*>(focus))
        return focus;
    // For any other focused widget this returns the first line edit among its descendants, or null
    // when there is none. This is how a focused date edit or editable combo box yields its inner
    // editor.
    return focus->findChild<QLineEdit*>();
}

} // namespace

// With no focused text box, the command does nothing.
void frmMain::editFocused(const char* slot)
{
    if (QWidget* box = focusedTextBox())
        QMetaObject::invokeMethod(box, slot);
}

void frmMain::clearFocused()
{
    // As the Delete key: the selection, or else the character after the cursor.
    QWidget* box = focusedTextBox();
    // QLineEdit::del removes the selection, or else the character to the right. The cursor
    // returned by textCursor is a copy, but deleteChar still edits the shared document, so the
    // text box changes.
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->del();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        plain->textCursor().deleteChar();
    } else if (auto* rich = qobject_cast<QTextEdit*>(box)) {
        rich->textCursor().deleteChar();
    }
}

void frmMain::showDefaultTimeOfDay()
{
    frmDefaultTimeOfDay dialog(m_session.settings(), this);
    dialog.exec();
}

void frmMain::refreshDayView()
{
    m_dayView->RefreshReservationScreen(1);
}

void frmMain::showDayView()
{
    refreshDayView();
    // Screen 0 is the day view in ShowScreen's numbering; screen 5, used below, is the reports
    // panel.
    ShowScreen(0);
}

void frmMain::showReports()
{
    m_reports->ViewReports();
    ShowScreen(5);
}

void frmMain::showReportChart(int chart)
{
    m_reports->ShowChart(chart);
    ShowScreen(5);
}

void frmMain::ShowTip()
{
    frmTip tip(m_session, Tips::filePath(), this);
    tip.exec();
}

void frmMain::startConfigurationWizard()
{
    // Through the menu command, so through the password gate.
    action(QStringLiteral("mnuToolsConfigWizard"))->trigger();
}

// Screens 800 pixels wide or less hide the toolbar and the reservation panel's Label1 and Picture1
// to save room. A width of 800 hides them; 801 shows them.
void frmMain::SetupToolbar(int screenWidth)
{
    const bool small = screenWidth <= 800;
    m_toolbar->setVisible(!small);
    m_reservation->Label1->setVisible(!small);
    m_reservation->Picture1->setVisible(!small);
}

void frmMain::SetupToolbar()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the width counts as 1024, so the toolbar stays visible.
    SetupToolbar(screen ? screen->geometry().width() : 1024);
}

void frmMain::ForceResizeEvent()
{
    // Qt layouts place the panels; nothing is positioned by hand.
    if (centralWidget())
        centralWidget()->updateGeometry();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
}

// Switches the stack to the panel for the screen number: 0 day view, 1 customer profile, 2 and 3
// the reservation panel, 4 customer list, 5 reports. An unknown number changes nothing, not even
// CurrentScreen.
void frmMain::ShowScreen(int screen)
{
    ReservationPanel* r = m_reservation;
    switch (screen) {
    case 0:
        m_stack->setCurrentWidget(m_dayView);
        break;
    case 1:
        m_stack->setCurrentWidget(m_customerProfile);
        break;
    // Screen 2 shows only the dates section with every booking field open. It clears the customer
    // search and leaves OK disabled.
    case 2:
        m_stack->setCurrentWidget(r);
        r->picResDates->setVisible(true);
        r->picResCustSearch->setVisible(false);
        r->picResCustomer->setVisible(false);
        for (QWidget* w :
             {static_cast<QWidget*>(r->cboResVenue), static_cast<QWidget*>(r->dtResDate),
              static_cast<QWidget*>(r->cboResTime), static_cast<QWidget*>(r->txtResNoOfCovers),
              static_cast<QWidget*>(r->cboResDineLength)})
            w->setEnabled(true);
        r->txtResCustomerSearch->clear();
        r->cmdResOk->setEnabled(false);
        break;
    // Screen 3 shows the dates and customer sections together. The venue is locked, the other
    // booking fields are open, Check Availability is visible and OK is enabled.
    case 3:
        m_stack->setCurrentWidget(r);
        r->picResDates->setVisible(true);
        r->picResCustomer->setVisible(true);
        r->picResCustSearch->setVisible(false);
        r->cboResVenue->setEnabled(false);
        for (QWidget* w :
             {static_cast<QWidget*>(r->dtResDate), static_cast<QWidget*>(r->cboResTime),
              static_cast<QWidget*>(r->txtResNoOfCovers),
              static_cast<QWidget*>(r->cboResDineLength)})
            w->setEnabled(true);
        r->cmdResCheckAvailability->setVisible(true);
        r->cmdResOk->setEnabled(true);
        break;
    case 4:
        m_stack->setCurrentWidget(m_customerList);
        break;
    case 5:
        m_stack->setCurrentWidget(m_reports);
        break;
    default:
        return;
    }
    // Recorded only for the screen numbers handled above.
    m_session.CurrentScreen = screen;
    ForceResizeEvent();
}

void frmMain::ShowReservationEditScreen(qint64 reservationId)
{
    m_editor->ShowReservationEditScreen(reservationId);
}

// FoundReservationId is a string the search dialog may set. It is reset to -1 first, so a dialog
// closed without a choice leaves -1 and no edit screen opens. A value that does not parse as a
// number is ignored as well.
void frmMain::FindReservation()
{
    m_session.FoundReservationId = QStringLiteral("-1");
    {
        frmReservationSearch dialog(m_session, this);
        dialog.exec();
    }
    bool ok = false;
    const qint64 id = m_session.FoundReservationId.toLongLong(&ok);
    if (ok && id != -1)
        ShowReservationEditScreen(id);
}

// The day view's list starts with All Venues under id -1, so its real venues begin at index 1. The
// reservation panel's list holds only the venues.
void frmMain::LoadVenues()
{
    const QVector<IdName> venues = listVenues(m_session.db());
    {
        const QSignalBlocker block(m_dayView->cboVenue);
        m_dayView->cboVenue->clear();
        m_dayView->cboVenue->addItem(QStringLiteral("All Venues"), -1);
        for (const IdName& v : venues)
            m_dayView->cboVenue->addItem(v.name, v.id);
    }
    fillList(m_reservation->cboResVenue, venues);
}

// Returns one of four results. Loaded on success. AlreadyOpen when another running copy holds the
// local book. DatabaseUnavailable when the book cannot be opened or the user declines the local
// book after a server failure. Failed when a load step throws.
frmMain::LoadResult frmMain::Load()
{
    SetupToolbar();
    // IsLoading stays set until the load steps finish. Each early return below clears it, and
    // showChangesFromOtherTerminals ignores changes while it is set.
    m_session.IsLoading = true;

    Settings& settings = m_session.settings();
    QString dbPath = settings.dbPath();
    if (!dbPath.endsWith(QLatin1Char('\\')) && !dbPath.endsWith(QLatin1Char('/'))) {
        dbPath += QLatin1Char('/');
        settings.setDbPath(dbPath);
    }
    m_session.MandatoryPhone = settings.mandatoryPhone();
    m_session.HideBreakfastOnNew = settings.hideBreakfastOnNew();

    const QString file = dbPath + Database::fileName();
    // Only the program's own data folder is made on first start: any other folder that is
    // missing is a drive not connected or a mistyped setting, and the user is told.
    if (QDir::cleanPath(dbPath) == QDir::cleanPath(Settings::defaultDbPath()))
        QDir().mkpath(dbPath);
    Database& db = m_session.db();
    // A book another program filled gets what it lacks at its first opening, with progress.
    ProgressDialog opening(this, false);
    db.setOpeningProgress(&opening);
    // Clears the progress pointer on every way out of Load, because the progress dialog lives on
    // this function's stack.
    const struct OpeningDone {
        Database& db;
        ~OpeningDone() { db.setOpeningProgress(nullptr); }
    } openingDone{db};
    const QString server = settings.server();
    // A server that fails to open, with the local fallback declined by the user, stops the load
    // here.
    if (!server.isEmpty() && !openServerBook(server)) {
        m_session.IsLoading = false;
        return LoadResult::DatabaseUnavailable;
    }
    if (db.isServer()) {
        // Nothing to hand over to: every terminal opens the server book itself.
    } else if (db.open(file) == Database::OpenStatus::Refused) {
        m_session.IsLoading = false;
        // When another copy of the program holds the book, that copy is asked to come to the
        // front. The user is told why only if that call fails.
        if (db.refusal() == Database::Refusal::HeldByOrlenza) {
            if (!BookChannel::callHolder(db.bookPath()))
                m_session.prompter().inform(Database::refusalText(db.refusal()));
            return LoadResult::AlreadyOpen;
        }
        m_session.prompter().error(QStringLiteral("Unable to open database ") + file +
                                   QLatin1Char('\n') + Database::refusalText(db.refusal()));
        return LoadResult::DatabaseUnavailable;
    }
    // Only a local book gets a channel, named by the book's path. A second start calls this window
    // to the front through it.
    if (!db.isServer())
        m_channel->listen(db.bookPath());
    m_changes->listen();

    // A DbError reports its own number and source; any other exception reports number 0 with this
    // function as the source.
    try {
        runLoadSteps();
    } catch (const DbError& e) {
        return failLoad(e.description(), e.number(), e.source());
    } catch (const std::exception& e) {
        return failLoad(QString::fromLocal8Bit(e.what()), 0, QStringLiteral("frmMain::Load"));
    }
    m_loaded = true;
    return LoadResult::Loaded;
}

// Refreshes only the panel on show: the day view for the reservation tables, the customer list for
// the customer table. Changes that arrive before the first load has finished are dropped.
void frmMain::showChangesFromOtherTerminals(const QSet<QString>& tables)
{
    if (!m_loaded || m_session.IsLoading)
        return;
    const bool reservations = tables.contains(QStringLiteral("reservation")) ||
                              tables.contains(QStringLiteral("reservationtable"));
    if (reservations && m_stack->currentWidget() == m_dayView)
        m_dayView->RefreshKeepingPlace();
    if (tables.contains(QStringLiteral("customer")) && m_stack->currentWidget() == m_customerList) {
        // The scroll position and the current row survive the refresh. A current row below 1 is
        // passed as 1.
        Grid* list = m_customerList->gcust;
        const int scrolled = list->verticalScrollBar()->value();
        m_customerList->RefreshCustomerScreen(std::max(list->currentGridRow(), 1),
                                              list->currentRowData());
        list->verticalScrollBar()->setValue(scrolled);
    }
}

// Returns true when the server book opens or when the user agrees to use the local book instead.
// No is the default answer.
bool frmMain::openServerBook(const QString& server)
{
    Database& db = m_session.db();
    if (db.openServer(server) != Database::OpenStatus::Refused)
        return true;
    QString why = Database::refusalText(db.refusal());
    // The last open error is appended only when it adds something beyond the refusal text.
    if (db.lastOpenError() != why)
        why += QLatin1Char('\n') + db.lastOpenError();
    // The local book stays at hand when the server is not.
    return m_session.prompter().ask(
               Prompter::Icon::Error,
               QStringLiteral("Unable to open database ") + server + QLatin1Char('\n') + why +
                   QStringLiteral("\n\nDo you want to open the book on this "
                                  "computer instead?"),
               Prompter::Buttons::YesNo, Prompter::Answer::No) == Prompter::Answer::Yes;
}

// Tells the user the details, clears IsLoading, closes the window and always returns Failed.
frmMain::LoadResult frmMain::failLoad(const QString& description, int number, const QString& source)
{
    m_session.prompter().ask(
        Prompter::Icon::None,
        QStringLiteral("An error has occured, please contact support at ") + Support::Email +
            QStringLiteral(" with the following details:\r\n\r\n") + description +
            QStringLiteral("\r\n") + QString::number(number) + QStringLiteral("\r\n") + source,
        Prompter::Buttons::Ok, Prompter::Answer::Ok);
    m_session.IsLoading = false;
    close();
    return LoadResult::Failed;
}

// The order matters. The date is set before the lists are filled. The grid is set up with the
// cover name that fillSharedLists has just read. Only then come the first refresh and the day view
// screen.
void frmMain::runLoadSteps()
{
    m_session.ShowWizardWelcome = true;
    // A configuration password left in the clear by an older version is kept only as a hash.
    AdminPassword::hashStoredPassword(m_session.settings());
    m_dayView->dtViewReseravtions->setDate(m_session.clock().today());
    fillSharedLists();
    m_dayView->SetupGrid(m_session.CoverName);
    m_dayView->RefreshReservationScreen(1);
    ShowScreen(0);
    m_session.CurrentUserId = 1;
    m_session.IsLoading = false;
}

void frmMain::fillSharedLists()
{
    m_dayView->FillTimeOfDayList();
    m_reservation->FillTimeOfDayList(m_session.HideBreakfastOnNew);
    m_reservation->ShowHideOptionalFields(m_session.settings());

    LoadVenues();
    // So the day view selects the first real venue when there is one, and All Venues otherwise.
    // The reservation list takes its first venue, or no selection when it is empty.
    m_dayView->cboVenue->setCurrentIndex(m_dayView->cboVenue->count() > 1 ? 1 : 0);
    m_reservation->cboResVenue->setCurrentIndex(m_reservation->cboResVenue->count() > 0 ? 0 : -1);

    fillList(m_reservation->cboResMealPlan, listMealPlans(m_session.db()));
    // An empty meal plan list is left without a selection.
    if (m_reservation->cboResMealPlan->count() > 0)
        m_reservation->cboResMealPlan->setCurrentIndex(0);

    const auto row = readSettingsRow(m_session.db());
    // With no settings row, the cover name is empty.
    m_session.CoverName = row ? row->coverName : QString();
    m_reservation->SetCoverNames(m_session.CoverName);

    // A single reading of the clock, so that both lists select the same time of day.
    const QDateTime now = m_session.clock().now();
    m_dayView->SelectTimeOfDay(now);
    m_reservation->SelectResTimeOfDay(now);

    fillList(m_reservation->cboResReferred, listReferrals(m_session.db()));
    fillList(m_reservation->cboResCustomerType, listCustomerTypes(m_session.db()));
}

// A Yes opens help topic 3 and then the wizard. No or Cancel leads to the separate wizard question
// instead.
void frmMain::FirstRun()
{
    Prompter& prompter = m_session.prompter();
    const auto tutorial = prompter.ask(
        Prompter::Icon::Question,
        QStringLiteral("We've noticed that this is the first time you have launched Orlenza. You "
                       "may find it useful to follow the getting started tutorial. Would you like "
                       "to view it now?"),
        Prompter::Buttons::YesNoCancel, Prompter::Answer::Yes);
    if (tutorial == Prompter::Answer::Yes) {
        m_session.help().showTopic(3);
        startConfigurationWizard();
        return;
    }
    if (prompter.confirm(QStringLiteral("Would you like to run the 'Configuration Wizard' now?")))
        startConfigurationWizard();
}

// Unload runs before the close goes ahead, and the event is accepted whatever the base class did
// with it.
void frmMain::closeEvent(QCloseEvent* event)
{
    Unload();
    QMainWindow::closeEvent(event);
    event->accept();
}

// Runs only once. Main calls it after the event loop and closeEvent calls it too, and the flag
// stops a second compaction.
void frmMain::Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_channel->close();
    // The window is going: nothing of it may reach the book while it is compacted.
    for (QTimer* timer : findChildren<QTimer*>())
        timer->stop();
    // Compaction is skipped, without a word, whenever the book is not ours alone or there is
    // little to reclaim; when it runs, its progress shows and Cancel leaves the book as it is.
    ProgressDialog progress(this);
    m_session.db().closeCompacted(nullptr, &progress);
}

void frmMain::comeToFront()
{
    // Clears only the minimized bit and keeps the maximized or other state bits, then shows,
    // raises and activates the window.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}
