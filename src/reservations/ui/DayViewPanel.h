#pragma once

#include "base/ui/Panel.h"

#include <QDateTime>

class Grid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QToolButton;
class Session;

// "View Reservations": the reservations of one date, period and venue, with the service
// buttons under the list.
class DayViewPanel : public Panel
{
    Q_OBJECT
public:
    explicit DayViewPanel(Session& session, QWidget* parent = nullptr);

    // Headers, widths and alignments of the reservation grid; the covers header uses the
    // guest word.
    void SetupGrid(const QString& coverName);
    // Rebuilds the list and selects the given row (1-based) when it exists.
    void RefreshReservationScreen(int row);
    // Shows the book anew where the user is: the same reservation selected, the list scrolled
    // as it was (for changes made at another terminal).
    void RefreshKeepingPlace();
    QString GetReservedTableList(qint64 reservationId) const;
    void SelectTimeOfDay(const QDateTime& when);
    void FillTimeOfDayList();
    // Selected venue id, -1 for "All Venues".
    qint64 selectedVenueId() const;

    QComboBox* cboVenue;
    QDateEdit* dtViewReseravtions;
    QWidget* ViewResUpDown;
    QToolButton* ViewResUp;
    QToolButton* ViewResDown;
    QComboBox* cboTimeOfDay;
    QCheckBox* chkShowCancelled;
    Grid* g;
    QLabel* lblTablesAllocated;
    QLabel* lblViewResInstructions;

    QPushButton* cmdViewResMakeReservation;
    QPushButton* cmdViewRes_WalkIn;
    QPushButton* cmdViewResEditReservation;
    QPushButton* cmdViewResArrived;
    QPushButton* cmdViewResDeparted;
    QPushButton* cmdViewResSeated;
    QPushButton* cmdViewResAtBar;
    QPushButton* cmdViewResCancelReservation;

private:
    void connectFilters();
    void stepDate(int days);

    Session& m_session;
    bool m_refreshing = false;
};
