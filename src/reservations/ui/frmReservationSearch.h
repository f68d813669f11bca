#pragma once

#include <QDialog>

class Grid;
class QDateEdit;
class Session;

// Finds reservations by a range of dates; the chosen one is handed back in FoundReservationId.
class frmReservationSearch : public QDialog
{
    Q_OBJECT
public:
    explicit frmReservationSearch(Session& session, QWidget* parent = nullptr);

    void search();
    void confirm();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setUpColumns();

    Session& m_session;
    QDateEdit* m_start;
    QDateEdit* m_end;
    Grid* m_grid;
};
