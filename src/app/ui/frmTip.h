#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;
class Session;

// One tip of the day at a time, stepping through the tip file from showing to showing.
class frmTip : public QDialog
{
    Q_OBJECT
public:
    frmTip(Session& session, const QString& tipFile, QWidget* parent = nullptr);

    QLabel* lblTipText;
    QCheckBox* chkLoadTipsAtStartup;
    QPushButton* cmdNextTip;
    QPushButton* cmdOK;

private:
    void showNextTip();

    Session& m_session;
    QStringList m_tips;
    int m_current = 1;
};
