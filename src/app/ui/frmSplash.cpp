/*
 * Shows a frameless splash dialog while the main window loads, then waits for it to close. Two
 * timers drive it from construction on: one fires once after 1500 ms and accepts the dialog, and
 * the other fires every 200 ms and calls the load callback each time. A click, a key or the first
 * timer all end in done(), which flags the dialog closed and stops both timers. run() keeps a
 * local event loop going until then.
 */
#include "app/ui/frmSplash.h"

#include "base/core/Platform.h"
#include "base/ui/Grid.h"

#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

// Both timers start in this constructor, so the 1500 ms count runs from construction, not from
// run(). They are children of the dialog and are deleted with it.
frmSplash::frmSplash(std::function<void()> loadMainWindow, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_load(std::move(loadMainWindow)), m_timer1(new QTimer(this)), m_timer2(new QTimer(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(twipsToPixels(7380, this), twipsToPixels(4350, this));
    setStyleSheet(
        QStringLiteral("frmSplash { background: rgb(82,143,204); } QLabel { color: white; }"));

    auto* layout = new QVBoxLayout(this);
    auto* product = new QLabel(QStringLiteral("Orlenza"), this);
    product->setObjectName(QStringLiteral("lblProductName"));
    QFont big = product->font();
    big.setPointSize(28);
    big.setBold(true);
    product->setFont(big);
    auto* version = new QLabel(QStringLiteral("v1.30"), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    auto* platform = new QLabel(QStringLiteral("98/2000/XP"), this);
    platform->setObjectName(QStringLiteral("lblPlatform"));
    auto* warning =
        new QLabel(QStringLiteral("Warning: this program is protected by copyright law. Copying or "
                                  "distributing it without permission is not allowed."),
                   this);
    warning->setObjectName(QStringLiteral("lblWarning"));
    warning->setWordWrap(true);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgProduct"));
    const QIcon icon =
        IsWindowsXP() ? style()->standardIcon(QStyle::SP_DesktopIcon)
                      : QIcon::fromTheme(QStringLiteral("x-office-calendar"),
                                         style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    picture->setPixmap(icon.pixmap(64, 64));
    layout->addStretch();
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addWidget(product, 0, Qt::AlignHCenter);
    layout->addWidget(version, 0, Qt::AlignHCenter);
    layout->addWidget(platform, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addWidget(warning);

    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setSingleShot(true);
    m_timer1->setInterval(1500);
    connect(m_timer1, &QTimer::timeout, this, &QDialog::accept);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setInterval(200);
    connect(m_timer2, &QTimer::timeout, this, [this] {
        // An empty callback is skipped, since calling an empty std::function throws.
        if (m_load)
            m_load();
    });
    m_timer1->start();
    m_timer2->start();
}

void frmSplash::mousePressEvent(QMouseEvent* event)
{
    QDialog::mousePressEvent(event);
    accept();
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    Q_UNUSED(event);
    accept();
}

void frmSplash::run()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    // A click or key may already have closed it while it was being shown.
    if (m_closed)
        return;
    // finished is emitted from QDialog::done(). If it had already fired, this loop would never
    // quit, which is why m_closed is checked above.
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void frmSplash::done(int result)
{
    // Set first so that run(), if it has not yet entered its loop, returns instead of waiting for
    // a finished signal that has already gone by. Stopping the second timer ends the load calls.
    m_closed = true;
    m_timer1->stop();
    m_timer2->stop();
    QDialog::done(result);
}
