#pragma once

#include <QHash>
#include <QMainWindow>

class BookChannel;
class BookChanges;
class CustomerListPanel;
class CustomerProfilePanel;
class DayViewPanel;
class Panel;
class QAction;
class QMenu;
class QStackedWidget;
class QToolBar;
class ReportsPanel;
class ReservationEditor;
class ReservationFlow;
class ReservationPanel;
class Session;

// The main window: toolbar, menus and the five screens, one shown at a time.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    enum class LoadResult { Loaded, DatabaseUnavailable, AlreadyOpen, Failed };

    explicit frmMain(Session& session, QWidget* parent = nullptr);
    ~frmMain() override;

    // The load steps: settings, connection, shared lists, first refresh. On failure the user
    // has been told, or the program that has the book open was brought to the front, and the
    // program should end.
    LoadResult Load();
    bool isLoaded() const { return m_loaded; }
    // Exit steps: close the connection and compact the book. Runs once.
    void Unload();
    // A second start on the book asked for this window.
    void comeToFront();

    void ShowScreen(int screen);
    // Opens a stored reservation on the reservation form (the customer history's "Edit
    // Resevation" hands its choice over here).
    void ShowReservationEditScreen(qint64 reservationId);
    // "Find Reservation...": a reservation chosen by date opens on the form.
    void FindReservation();
    void ForceResizeEvent();
    void SetupToolbar(int screenWidth);
    void SetupToolbar();
    void LoadVenues();
    // The first-start prompts.
    void FirstRun();
    // The tip of the day.
    void ShowTip();

    QAction* action(const QString& objectName) const { return m_actions.value(objectName); }
    QToolBar* toolbar() const { return m_toolbar; }
    DayViewPanel* dayView() const { return m_dayView; }
    ReservationPanel* reservationForm() const { return m_reservation; }
    CustomerListPanel* customerList() const { return m_customerList; }
    CustomerProfilePanel* customerProfile() const { return m_customerProfile; }
    ReportsPanel* reports() const { return m_reports; }
    ReservationFlow* reservationFlow() const { return m_flow; }
    ReservationEditor* reservationEditor() const { return m_editor; }
    Session& session() { return m_session; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void setMenuIcons();
    QAction* addItem(QMenu* menu, const char* name, const QString& caption,
                     const QKeySequence& shortcut = {});
    void runLoadSteps();
    // Opens the book on the server; when it is refused, asks whether to open the local book.
    // False when the user declines.
    bool openServerBook(const QString& server);
    // Shows what other terminals changed on the screen in front, keeping the user's place.
    void showChangesFromOtherTerminals(const QSet<QString>& tables);
    LoadResult failLoad(const QString& description, int number, const QString& source);
    void fillSharedLists();
    void connectCommands();
    void editFocused(const char* slot);
    void clearFocused();
    void showDefaultTimeOfDay();
    void refreshDayView();
    void showDayView();
    void showReports();
    void showReportChart(int chart);
    void startConfigurationWizard();

    Session& m_session;
    QStackedWidget* m_stack;
    QToolBar* m_toolbar = nullptr;
    DayViewPanel* m_dayView;
    ReservationPanel* m_reservation;
    CustomerListPanel* m_customerList;
    CustomerProfilePanel* m_customerProfile;
    ReportsPanel* m_reports;
    BookChannel* m_channel;
    BookChanges* m_changes;
    ReservationFlow* m_flow = nullptr;
    ReservationEditor* m_editor = nullptr;
    QHash<QString, QAction*> m_actions;
    bool m_loaded = false;
    bool m_unloaded = false;
};
