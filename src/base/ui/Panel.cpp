/*
 * Panel builds a screen from a top row (a spacer, a centred bold title and a "?" label), then a
 * framed area holding the controls layout, a dividing line and the button strip. Clicks on the
 * help label are caught by an event filter and passed on as helpRequested with the panel's help
 * context. The background is covered with tiles of a 48-pixel pattern; the tile is made on the
 * first paint and kept in m_backTile.
 */
#include "base/ui/Panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

Panel::Panel(const QString& objectName, const QString& title, int helpContext, QWidget* parent)
    : QFrame(parent), m_frame(new QFrame(this)), m_area(new QVBoxLayout),
      m_buttons(new QHBoxLayout), m_help(new QLabel(QStringLiteral("?"), this)),
      m_helpContext(helpContext)
{
    setObjectName(objectName);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Colours::Window);
    setPalette(pal);

    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(objectName + QStringLiteral("Title"));
    titleLabel->setAlignment(Qt::AlignCenter);
    QFont titleFont = titleLabel->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);

    m_help->setObjectName(objectName + QStringLiteral("Help"));
    m_help->setToolTip(QStringLiteral("Click for help"));
    QFont helpFont = m_help->font();
    helpFont.setPointSize(18);
    helpFont.setBold(true);
    m_help->setFont(helpFont);
    m_help->setCursor(Qt::PointingHandCursor);
    // QLabel has no click signal, so the panel watches the label's mouse events itself.
    m_help->installEventFilter(this);

    auto* top = new QHBoxLayout;
    // A spacer as wide as the help label balances it, so the title centres over the whole panel.
    top->addSpacing(m_help->sizeHint().width());
    top->addWidget(titleLabel, 1);
    top->addWidget(m_help);

    m_frame->setObjectName(objectName + QStringLiteral("Area"));
    m_frame->setFrameShape(QFrame::StyledPanel);
    m_frame->setAutoFillBackground(true);
    QPalette framePal = m_frame->palette();
    framePal.setColor(QPalette::Window, Colours::Frame);
    m_frame->setPalette(framePal);
    auto* frameLayout = new QVBoxLayout(m_frame);
    // Stretch 1 gives the spare height to the controls area, which keeps the line and the buttons
    // at the bottom.
    frameLayout->addLayout(m_area, 1);
    auto* line = new QFrame(m_frame);
    line->setFrameShape(QFrame::HLine);
    frameLayout->addWidget(line);
    frameLayout->addLayout(m_buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_frame, 1);
}

bool Panel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_help && event->type() == QEvent::MouseButtonRelease) {
        emit helpRequested(m_helpContext);
        // Returning true consumes the release, so the label does not handle it as well.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

namespace
{

// The background tile: the window colour with a faint diagonal weave.
QPixmap makeBackTile()
{
    QPixmap p(48, 48);
    p.fill(Colours::Window);
    QPainter painter(&p);
    // A wide, lighter stroke runs along one diagonal, and a thin, darker one along the other.
    painter.setPen(QPen(Colours::Window.lighter(108), 6));
    painter.drawLine(0, 48, 48, 0);
    painter.setPen(QPen(Colours::Window.darker(104), 2));
    painter.drawLine(0, 0, 48, 48);
    return p;
}

} // namespace

void Panel::paintEvent(QPaintEvent* event)
{
    // The tiles are drawn after the base paint, so they cover it.
    QFrame::paintEvent(event);
    if (m_backTile.isNull())
        m_backTile = makeBackTile();
    QPainter painter(this);
    const QPixmap& tile = m_backTile;
    // For a width of 500: 500 / 48 + 1 = 11.42, which rounds to 11, and the loop draws columns
    // 0..11, reaching 576 pixels.
    const int columns = qRound(double(width()) / tile.width() + 1);
    // Eleven rows whatever the height; below them the plain window colour shows.
    for (int i = 0; i <= columns; ++i) {
        for (int j = 0; j <= 10; ++j)
            painter.drawPixmap(i * tile.width(), j * tile.height(), tile);
    }
}
