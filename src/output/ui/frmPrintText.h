#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class Session;

// A text report shown in the program, to print or to save as a PDF file.
class frmPrintText : public QDialog
{
    Q_OBJECT
public:
    frmPrintText(Session& session, const QString& title, const QString& text,
                 QWidget* parent = nullptr);

    QPlainTextEdit* txtReport;
    QPushButton* cmdPrint;
    QPushButton* cmdSavePdf;
    QPushButton* cmdClose;

private:
    void print();
    void savePdf();

    Session& m_session;
    QString m_text;
};
