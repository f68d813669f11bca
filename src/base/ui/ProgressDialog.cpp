#include "base/ui/ProgressDialog.h"

#include <QApplication>
#include <QProgressDialog>

namespace
{

constexpr int ShowAfterMs = 500;
// Often enough that the windows answer at once; rarely enough to cost nothing.
constexpr int EventsEveryMs = 25;
constexpr int Steps = 1000;

} // namespace

ProgressDialog::ProgressDialog(QWidget* parent, bool cancellable)
    : m_dialog(new QProgressDialog(parent ? parent : QApplication::activeWindow()))
{
    m_dialog->setObjectName(QStringLiteral("dlgProgress"));
    m_dialog->setWindowTitle(QStringLiteral("Orlenza"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(ShowAfterMs);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setRange(0, Steps);
    if (!cancellable)
        m_dialog->setCancelButton(nullptr);
    m_dialog->setValue(0);
    m_sinceEvents.start();
}

ProgressDialog::~ProgressDialog()
{
    // Without a parent the box is ours to remove; with one, it goes now rather than with it.
    delete m_dialog.data();
}

void ProgressDialog::start(const QString& label, qint64 total)
{
    m_total = total;
    if (!m_dialog)
        return;
    m_dialog->setLabelText(label);
    // An unknown total shows a busy bar.
    m_dialog->setRange(0, total > 0 ? Steps : 0);
    m_dialog->setValue(0);
    keepPainting();
}

bool ProgressDialog::advance(qint64 done)
{
    if (!m_dialog)
        return false;
    if (m_sinceEvents.elapsed() >= EventsEveryMs) {
        if (m_total > 0)
            m_dialog->setValue(int(qBound(qint64(0), done * Steps / m_total, qint64(Steps - 1))));
        keepPainting();
    }
    return m_dialog && !m_dialog->wasCanceled();
}

void ProgressDialog::keepPainting()
{
    m_sinceEvents.restart();
    // Before the box shows it cannot hold input back itself.
    QCoreApplication::processEvents(m_dialog && m_dialog->isVisible()
                                        ? QEventLoop::AllEvents
                                        : QEventLoop::ExcludeUserInputEvents);
}
