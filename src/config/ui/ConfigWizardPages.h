#pragma once

#include "config/core/ConfigWizard.h"

#include <QDialog>

class BoundaryLists;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;
class Session;

// One page of the configuration wizard: a picture on the left, its contents, and Back, Next
// and Cancel. Next moves on once the page has checked and kept its value; Back goes one page
// back; Cancel ends the wizard. The close box leaves the page to be shown again.
class WizardPageDialog : public QDialog
{
    Q_OBJECT
public:
    QPushButton* cmdBack;
    QPushButton* cmdNext;
    QPushButton* cmdCancel;

public slots:
    void reject() override;

protected:
    WizardPageDialog(Session& session, const char* name, const QString& caption, QWidget* parent);
    QVBoxLayout* contents() const { return m_contents; }
    QLabel* addText(const QString& text);
    // Checks and keeps the page's value; false keeps the page open.
    virtual bool keep() { return true; }
    void closeEvent(QCloseEvent* event) override;

    Session& m_session;

private:
    void next();
    void back();

    QVBoxLayout* m_contents;
};

class frmWizConfig_Welcome : public WizardPageDialog
{
    Q_OBJECT
public:
    frmWizConfig_Welcome(Session& session, QWidget* parent);
    QCheckBox* chkDisplayNext;

protected:
    bool keep() override;
};

class frmWizConfig_UnitName : public WizardPageDialog
{
    Q_OBJECT
public:
    frmWizConfig_UnitName(Session& session, QWidget* parent);
    QComboBox* cboCoverName;

protected:
    bool keep() override;
};

class frmWizConfig_Tables : public WizardPageDialog
{
    Q_OBJECT
public:
    frmWizConfig_Tables(Session& session, ConfigWizard::Choices& choices, QWidget* parent);
    QLineEdit* txtName;
    QLabel* lblCovers;
    QLineEdit* txtCovers;
    QPushButton* cmdAdd;
    QListWidget* lstTables;
    QPushButton* cmdRemove;

protected:
    bool keep() override;

private:
    void listEntry(int index);
    void add();
    void remove();

    ConfigWizard::Choices& m_choices;
};

class frmWizConfig_DineLength : public WizardPageDialog
{
    Q_OBJECT
public:
    frmWizConfig_DineLength(Session& session, QWidget* parent);
    QComboBox* cboDineLength;

protected:
    bool keep() override;
};

class frmWizConfig_DayTimes : public WizardPageDialog
{
    Q_OBJECT
public:
    frmWizConfig_DayTimes(Session& session, QWidget* parent);
    QComboBox* cboEndBreakfast;
    QComboBox* cboEndLunch;

protected:
    bool keep() override;

private:
    BoundaryLists* m_boundaries;
};

class frmWizConfig_Complete : public WizardPageDialog
{
    Q_OBJECT
public:
    frmWizConfig_Complete(Session& session, QWidget* parent);
};

// The whole wizard behind the configuration password: true when it was finished and written. A
// table name Finish finds taken is reported, and the tables page comes back.
bool RunConfigurationWizard(Session& session, QWidget* parent);
