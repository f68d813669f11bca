#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class QPushButton;
class Session;

// Asks for the first and last date of the reservations to export to a calendar.
class frmExportCalendar : public QDialog
{
    Q_OBJECT
public:
    explicit frmExportCalendar(Session& session, QWidget* parent = nullptr);

    QDate fromDate() const;
    QDate toDate() const;

    QDateEdit* dtFrom;
    QDateEdit* dtTo;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void confirm();

    Session& m_session;
};
