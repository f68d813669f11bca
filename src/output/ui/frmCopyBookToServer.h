#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for the connection string of the server database a book is copied to.
class frmCopyBookToServer : public QDialog
{
    Q_OBJECT
public:
    explicit frmCopyBookToServer(QWidget* parent = nullptr);

    // The connection string as typed, without surrounding spaces.
    QString connection() const;

    QLineEdit* txtConnection;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void enableOk();
};
