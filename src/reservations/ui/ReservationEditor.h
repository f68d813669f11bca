#pragma once

#include "reservations/core/ReservationEdit.h"

#include <QObject>

class Database;
class ReservationPanel;
class Session;
class frmMain;

// The reservation form as an editor of the open reservation: each field written as it
// changes, a stored reservation opened with its guest, and the guest found or created through
// the customer search.
class ReservationEditor : public QObject
{
    Q_OBJECT
public:
    ReservationEditor(Session& session, frmMain& main);

    // Opens a stored reservation on the form (screen 3) with its guest's details.
    void ShowReservationEditScreen(qint64 reservationId);
    // "Customer Search...": finds or creates the guest and attaches them.
    void CustomerSearch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openStored(qint64 reservationId);
    void fillStored(const ReservationEdit::Stored& stored);
    void connectWrites();
    void writeCovers();
    void writeTakenBy();
    void writePrice();
    void writeSelection(void (*write)(const Database&, qint64, qint64), qint64 id);
    void refillOccasions(qint64 selectId);
    bool hasOpenReservation() const;

    Session& m_session;
    frmMain& m_main;
    ReservationPanel& m_form;
    // While the form is being filled, date changes are not written.
    bool m_filling = false;
};
