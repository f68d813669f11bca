#pragma once

#include <QDateTime>
#include <QObject>

class DayViewPanel;
class ReservationPanel;
class QWidget;
class Session;

// The road of one reservation on the main window: starting it from the day view, the menu,
// the toolbar or as a walk-in, choosing its tables, completing or cancelling it, and the
// service buttons under the day view.
class ReservationFlow : public QObject
{
    Q_OBJECT
public:
    // window: the main window, parent of the flow and of its dialogs.
    ReservationFlow(Session& session, DayViewPanel& dayView, ReservationPanel& form,
                    QWidget& window);

    // Starts a reservation on the given date and time of day with the given status; with
    // allowComplete the form can be completed at once (a walk-in).
    void DoMakeReservation(const QDate& date, const QTime& time, bool allowComplete, int status);
    // Inserts the new reservation and makes it the form's open one.
    void CreateNewReservation(qint64 userId, qint64 venueId, const QDateTime& start,
                              const QDateTime& end, int status);

    // The three ways of starting a reservation.
    void MakeReservationFromDayView();
    void MakeReservationFromMenu();
    void MakeReservationFromToolbar();

    // The reservation form's buttons.
    void CheckAvailability();
    void CancelReservation();
    void CompleteReservation();

    // The day view's buttons, acting on the selected reservation.
    void SetSelectedStatus(int status);
    void DepartSelected();
    void EditSelected();
    void WalkIn();

signals:
    // Edit on the day view: the reservation to open on the form for editing.
    void editReservationRequested(qint64 reservationId);
    // The main window's screen to show (0 day view, 2 new reservation).
    void screenRequested(int screen);

private:
    void connectDayView();
    void connectForm();
    void clearOpenReservation();
    void startFromDayView();
    // The selected reservation of the day view; 0 when none.
    qint64 selectedReservation() const;
    void returnToDayView();
    // The tables dialogs: the number of tables stored by OK, -1 when cancelled.
    int pickFromList();
    int pickOnFloorPlan();
    // After tables were stored for the open reservation.
    void tablesChosen(int added);
    // Walk In's own choice: true when the best tables were stored.
    bool takeBestTables();
    // The covers typed on the form; 0 when they are not a number.
    int formCovers() const;
    // False when the booking would pass the period's covers per slot and the host stops.
    bool confirmSlotCovers(const QDateTime& start);

    Session& m_session;
    QWidget& m_window;
    DayViewPanel& m_dayView;
    ReservationPanel& m_form;
};
