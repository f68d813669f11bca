/*
 * Shows a finished text report read-only in a fixed-width font and offers to print it or save it
 * as a PDF, through the session's printer, file dialogs and prompter. Both actions work from the
 * text given to the constructor, kept in m_text, not from the edit's contents. The dialog stays
 * open after either action.
 */
#include "output/ui/frmPrintText.h"

#include "base/core/Session.h"
#include "output/core/OutputFile.h"
#include "output/ui/PdfText.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmPrintText::frmPrintText(Session& session, const QString& title, const QString& text,
                           QWidget* parent)
    : QDialog(parent), m_session(session), m_text(text)
{
    setObjectName(QStringLiteral("frmPrintText"));
    setWindowTitle(title);
    txtReport = new QPlainTextEdit(this);
    txtReport->setObjectName(QStringLiteral("txtReport"));
    txtReport->setReadOnly(true);
    txtReport->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtReport->setPlainText(text);
    cmdPrint = new QPushButton(QStringLiteral("&Print..."), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdSavePdf = new QPushButton(QStringLiteral("Save as P&DF..."), this);
    cmdSavePdf->setObjectName(QStringLiteral("cmdSavePdf"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // No button becomes the default, so Enter neither prints nor saves.
    for (QPushButton* b : {cmdPrint, cmdSavePdf, cmdClose})
        b->setAutoDefault(false);
    connect(cmdPrint, &QPushButton::clicked, this, &frmPrintText::print);
    connect(cmdSavePdf, &QPushButton::clicked, this, &frmPrintText::savePdf);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdSavePdf);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtReport, 1);
    layout->addLayout(buttons);
    resize(640, 480);
}

void frmPrintText::print()
{
    // Only a Failed result is reported; any other result leaves the dialog silent.
    if (m_session.printer().printText(m_text) == Printer::Result::Failed)
        m_session.prompter().error(
            QStringLiteral("Unable to print the document: the printer did not accept it."));
}

void frmPrintText::savePdf()
{
    const QString path = m_session.fileDialogs().saveFileName(
        QStringLiteral("Save as PDF"), QString(), QStringLiteral("PDF (*.pdf)"));
    // An empty path means the file dialog was dismissed, so nothing is checked or written.
    if (path.isEmpty())
        return;
    QString why;
    // The PDF is built and written only when the target check passes. Whichever step fails leaves
    // its reason in why, which goes into the error shown. The window title is passed to textAsPdf
    // along with the text.
    if (!OutputFile::checkTarget(m_session.db(), path, &why) ||
        !OutputFile::writeWhole(path, textAsPdf(m_text, windowTitle()), &why))
        m_session.prompter().error(OutputFile::failureText(path, why, QStringLiteral(".")));
}
