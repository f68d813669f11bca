/*
 * Declares the special occasion dialog. Its widgets are public, and so is Setup(), so the list can
 * be refilled from the book after construction.
 */
#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class Session;

// Adds and removes the special occasions a reservation can record.
class frmConfigSpecOcc : public QDialog
{
    Q_OBJECT
public:
    explicit frmConfigSpecOcc(Session& session, QWidget* parent = nullptr);

    void Setup();

    QLineEdit* txtName;
    QPushButton* cmdAdd;
    QListWidget* lst;
    QPushButton* cmdRemove;
    QPushButton* cmdCancel;

protected:
    // Watches only txtName, moving the default button as it gains and loses focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void add();
    void remove();

    Session& m_session;
};
