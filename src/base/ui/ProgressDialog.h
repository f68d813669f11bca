#pragma once

#include "base/core/Progress.h"

#include <QElapsedTimer>
#include <QPointer>

class QProgressDialog;
class QWidget;

// Long work shown as it runs: the box appears once the work has taken half a second, its
// Cancel stops the work, and the windows keep painting meanwhile. Until the box shows, input
// is held back so that no second command starts while the first runs.
class ProgressDialog final : public Progress
{
public:
    explicit ProgressDialog(QWidget* parent, bool cancellable = true);
    ~ProgressDialog() override;
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    void start(const QString& label, qint64 total) override;
    bool advance(qint64 done) override;

private:
    void keepPainting();

    QPointer<QProgressDialog> m_dialog;
    qint64 m_total = 0;
    QElapsedTimer m_sinceEvents;
};
