#pragma once

#include <QDialog>

class QComboBox;
class QListWidget;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Session;

// Adds and removes the restaurant's tables.
class frmConfigTables : public QDialog
{
    Q_OBJECT
public:
    explicit frmConfigTables(Session& session, QWidget* parent = nullptr);

    // Fills the table list and the venue list.
    void Setup();

    QComboBox* cboVenue;
    QLineEdit* txtName;
    QPlainTextEdit* txtComments;
    QLineEdit* txtCovers;
    QPushButton* cmdAdd;
    QListWidget* lstTables;
    QPushButton* cmdRemove;
    QPushButton* cmdCancel;

private:
    void add();
    void remove();
    void resetFields();

    Session& m_session;
};
