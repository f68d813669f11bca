#pragma once

#include <QDialog>

class QLineEdit;
class Session;

// Sets, changes or removes the configuration password; the old one must be given first.
class frmAdminPassword : public QDialog
{
    Q_OBJECT
public:
    explicit frmAdminPassword(Session& session, QWidget* parent = nullptr);

    QLineEdit* txtOld;
    QLineEdit* txtPWD;

private:
    void save();

    Session& m_session;
};
