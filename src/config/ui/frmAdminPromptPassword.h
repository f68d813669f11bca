#pragma once

#include <QDialog>

class QLineEdit;
class Session;

// Asks for the configuration password; its answer goes to the session's AdminPasswordOk and
// AdminPromptCancelled. Closing it by the close box sets neither. A damaged stored hash is
// refused as a cancel, with a message that says how to set a new password.
class frmAdminPromptPassword : public QDialog
{
    Q_OBJECT
public:
    explicit frmAdminPromptPassword(Session& session, QWidget* parent = nullptr);

    QLineEdit* txtPWD;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void check();
    void cancel();

    Session& m_session;
};
