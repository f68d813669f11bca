#pragma once

#include <QDialog>

class Grid;
class QLabel;
class QPushButton;
class Session;

// Every reservation of the session's ProfileCustomerId, oldest first. Answers through
// HistoryEditRequested and HistoryReservationId when left to edit a reservation.
class frmCustomerHistory : public QDialog
{
    Q_OBJECT
public:
    explicit frmCustomerHistory(Session& session, QWidget* parent = nullptr);

    // Fills the grid with the customer's reservations.
    void ShowArrivals();

    QLabel* Label1;
    Grid* gList;
    QPushButton* cmdExport;
    QPushButton* cmdEditReservation;
    QPushButton* cmdClose;

public slots:
    void reject() override;

private:
    void editReservation();
    void exportListing();

    Session& m_session;
};
