/*
 * Supplies the desktop versions of the session's seams: message boxes, opening links, file
 * dialogs, the help window and printing. Each is built on the matching Qt dialog or service, with
 * the active window as parent. installDesktopSeams fills only the seams the session does not
 * already have. The printer keeps one QPrinter for the whole run, so the choices made in page
 * set-up and in the print dialog carry over to later prints.
 */
#include "app/ui/DesktopSeams.h"

#include "app/ui/frmHelp.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QImage>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace
{

QMessageBox::StandardButton toButton(Prompter::Answer a)
{
    switch (a) {
    case Prompter::Answer::Ok:
        return QMessageBox::Ok;
    case Prompter::Answer::Cancel:
        return QMessageBox::Cancel;
    case Prompter::Answer::Yes:
        return QMessageBox::Yes;
    case Prompter::Answer::No:
        return QMessageBox::No;
    }
    // Reached only for a value outside the enum; Ok is the fallback.
    return QMessageBox::Ok;
}

class DesktopShell : public Shell
{
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

class DesktopFileDialogs : public FileDialogs
{
public:
    QString saveFileName(const QString& caption, const QString& suggested,
                         const QString& filter) override
    {
        // Both file dialogs return an empty string when cancelled.
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggested,
                                            filter);
    }
    QString openFileName(const QString& caption, const QString& directory,
                         const QString& filter) override
    {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, directory,
                                            filter);
    }
};

class HelpWindowViewer : public HelpViewer
{
public:
    void showTopic(int context) override
    {
        // QPointer turns null once the window is deleted, so a closed help window is created again
        // on the next call, while an open one is reused and raised.
        if (!m_window)
            m_window = new frmHelp(); // deletes itself when closed
        m_window->showTopic(context);
        m_window->show();
        m_window->raise();
    }

private:
    QPointer<frmHelp> m_window;
};

// One printer for the run: the page set-up chosen on it holds for every print after.
class DesktopPrinter : public Printer
{
public:
    bool pageSetup() override
    {
        // Accepting changes m_printer's page settings, which later prints reuse.
        QPageSetupDialog dialog(&m_printer, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    }

    Result printPicture(const QImage& picture) override
    {
        // Cancelling the print dialog returns Cancelled before anything else is checked; a null
        // picture fails only after the dialog was accepted.
        if (!choose())
            return Result::Cancelled;
        QPainter painter;
        if (picture.isNull() || !painter.begin(&m_printer))
            return Result::Failed;
        // At the top left, as large as the page allows without changing its shape.
        const QRect page = painter.viewport();
        // Example: a 1000×500 picture on a 4000×6000 viewport scales to 4000×2000.
        const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(page.topLeft(), size), picture);
        return painter.end() ? Result::Printed : Result::Failed;
    }

    Result printText(const QString& text) override
    {
        if (!choose())
            return Result::Cancelled;
        QTextDocument document;
        document.setPlainText(text);
        document.print(&m_printer);
        // QTextDocument::print reports nothing, so the printer's state after printing decides the
        // result.
        return m_printer.printerState() == QPrinter::Error ? Result::Failed : Result::Printed;
    }

private:
    bool choose()
    {
        QPrintDialog dialog(&m_printer, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    }

    // High resolution sets the printer to its own device resolution rather than the screen's.
    QPrinter m_printer{QPrinter::HighResolution};
};

} // namespace

Prompter::Answer MessageBoxPrompter::present(Icon icon, const QString& text, Buttons buttons,
                                             Answer defaultAnswer, const QString& title)
{
    // The box is parented to the active window, which may be null when no window is active; the
    // box then has no parent.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::None:
        break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    box.setDefaultButton(toButton(defaultAnswer));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    // Ok, and any result other than Yes, No or Cancel, ends here: it maps to Cancel for the yes/no
    // boxes and to Ok for the others.
    default:
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Cancel
                                                                            : Answer::Ok;
    }
}

void installDesktopSeams(Session& session)
{
    // Seams already given (by a test) are kept.
    if (!session.hasPrompter())
        session.setPrompter(std::make_unique<MessageBoxPrompter>());
    if (!session.hasShell())
        session.setShell(std::make_unique<DesktopShell>());
    if (!session.hasFileDialogs())
        session.setFileDialogs(std::make_unique<DesktopFileDialogs>());
    if (!session.hasHelp())
        session.setHelp(std::make_unique<HelpWindowViewer>());
    if (!session.hasPrinter())
        session.setPrinter(std::make_unique<DesktopPrinter>());
}
