#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class Session;

// The pages of the mailing list wizard. Each page is a modal dialog that records in the
// session which page comes next, or that the wizard was cancelled; closing a page with its
// close box changes neither, so the same page is shown again.
class WizMailListPage : public QDialog
{
    Q_OBJECT
public:
    QLabel* Image1;
    QPushButton* cmdBack;
    QPushButton* cmdNext;
    QPushButton* cmdCancel;

protected:
    WizMailListPage(Session& session, int page, const char* name, const QString& caption,
                    QWidget* parent);
    QVBoxLayout* body() const { return m_body; }
    QLabel* addText(const QString& text);
    void goTo(int page);
    virtual void next();
    void back();
    // Cancel and Esc end the wizard.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

    Session& m_session;
    const int m_page;

private:
    QVBoxLayout* m_body;
    bool m_closing = false;
};

class frmWizMailList_Welcome : public WizMailListPage
{
    Q_OBJECT
public:
    explicit frmWizMailList_Welcome(Session& session, QWidget* parent = nullptr);
    QCheckBox* chkShowWelcome;
};

class frmWizMailList_File : public WizMailListPage
{
    Q_OBJECT
public:
    explicit frmWizMailList_File(Session& session, QWidget* parent = nullptr);
    QLineEdit* txtName;
    QPushButton* cmdBrowse;

protected:
    void next() override;

private:
    void browse();
};

class frmWizMailList_Complete : public WizMailListPage
{
    Q_OBJECT
public:
    explicit frmWizMailList_Complete(Session& session, QWidget* parent = nullptr);
};

// "&Email Mailing List Wizard...": the pages from the file name page on, then the list of
// every customer's e-mail address written to the chosen file.
void RunMailListWizard(Session& session, QWidget* parent);
