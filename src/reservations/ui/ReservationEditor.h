#pragma once

#include "reservations/core/ReservationEdit.h"

#include <QObject>

class Database;
class ReservationPanel;
class QWidget;
class Session;

// The reservation form as an editor of the open reservation: each field written as it
// changes, a stored reservation opened with its guest, and the guest found or created through
// the customer search.
class ReservationEditor : public QObject
{
    Q_OBJECT
public:
    // window: the main window, parent of the editor and of its dialogs.
    ReservationEditor(Session& session, ReservationPanel& form, QWidget& window);

    // Opens a stored reservation on the form (screen 3) with its guest's details.
    void ShowReservationEditScreen(qint64 reservationId);
    // "Customer Search...": finds or creates the guest and attaches them.
    void CustomerSearch();

signals:
    // The main window's screen to show (3: the form editing a stored reservation).
    void screenRequested(int screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openStored(qint64 reservationId);
    void fillStored(const ReservationEdit::Stored& stored);
    void connectWrites();
    void writeCovers();
    void followCovers();
    void writeTakenBy();
    void writePrice();
    void writeSelection(void (*write)(const Database&, qint64, qint64), qint64 id);
    void refillOccasions(qint64 selectId);
    bool hasOpenReservation() const;

    Session& m_session;
    QWidget& m_window;
    ReservationPanel& m_form;
    // While the form is being filled, date changes are not written.
    bool m_filling = false;
};
