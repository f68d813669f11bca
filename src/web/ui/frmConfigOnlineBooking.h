#pragma once

#include "web/core/OnlineBooking.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class Session;

// What guests may book on the web page: open or closed, how soon and how far ahead, the
// largest party, and the venues and meal periods offered. Nothing is written until OK.
class frmConfigOnlineBooking : public QDialog
{
    Q_OBJECT
public:
    explicit frmConfigOnlineBooking(Session& session, QWidget* parent = nullptr);

    QCheckBox* chkOnlineOpen;
    QLineEdit* txtNoticeHours;
    QLineEdit* txtDaysAhead;
    QLineEdit* txtMaxCovers;
    QListWidget* lstVenues;
    QCheckBox* chkBreakfast;
    QCheckBox* chkLunch;
    QCheckBox* chkDinner;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void load();
    // The settings as typed, or nothing after telling which field is not a number.
    std::optional<OnlineBooking::Settings> typed();
    void save();

    Session& m_session;
    OnlineBooking::Settings m_read;
    // The notice as first shown: left so, the stored minutes stay, whole hours or not.
    QString m_noticeShown;
};
