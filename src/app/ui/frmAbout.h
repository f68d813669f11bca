#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class Session;

// The program's name, version and purpose, its web address and the system's details.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(Session& session, QWidget* parent = nullptr);

    QLabel* lblVersion;
    QLabel* lblWeb;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;

    // What the system information shows: this system, its Qt and the book in use.
    static QString systemInformation(const Session& session);

private:
    Session& m_session;
};
