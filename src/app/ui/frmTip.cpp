/*
 * Builds the tip-of-the-day dialog and steps through tips read from the given file, one per
 * showing. The position lives in the session's settings: it is read at construction, advanced once
 * before the first tip is shown and written back on every step, so the next showing continues
 * after the last tip seen. The check box writes the show-at-startup setting as "1" or "0" at once.
 * When the file cannot be loaded, the label explains how to make one and the tip list stays empty.
 */
#include "app/ui/frmTip.h"

#include "app/core/Tips.h"
#include "base/core/Session.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

frmTip::frmTip(Session& session, const QString& tipFile, QWidget* parent)
    : QDialog(parent), lblTipText(new QLabel(this)), chkLoadTipsAtStartup(new QCheckBox(this)),
      cmdNextTip(new QPushButton(QStringLiteral("&Next Tip"), this)),
      cmdOK(new QPushButton(QStringLiteral("OK"), this)), m_session(session)
{
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("Tip of the Day"));
    lblTipText->setObjectName(QStringLiteral("lblTipText"));
    lblTipText->setWordWrap(true);
    lblTipText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    chkLoadTipsAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    chkLoadTipsAtStartup->setText(QStringLiteral("&Show Tips at Startup"));
    cmdNextTip->setObjectName(QStringLiteral("cmdNextTip"));
    // Only OK is the default button, so Enter closes the dialog rather than stepping to the next
    // tip.
    cmdNextTip->setAutoDefault(false);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("picTip"));
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("#picTip { background: white; }"));
    auto* strip = new QLabel(panel);
    strip->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    strip->setAlignment(Qt::AlignTop);
    auto* heading = new QLabel(QStringLiteral("Did you know..."), panel);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(14.25);
    font.setBold(true);
    heading->setFont(font);
    auto* line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    auto* text = new QVBoxLayout;
    text->addWidget(heading);
    text->addWidget(line);
    text->addWidget(lblTipText, 1);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(strip);
    panelLayout->addLayout(text, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkLoadTipsAtStartup);
    buttons->addStretch();
    buttons->addWidget(cmdNextTip);
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    resize(358, 229);

    // Showing the tips turns them on at start-up again, unless the box is unticked here.
    chkLoadTipsAtStartup->setChecked(true);
    // The box is ticked before the toggled handler is connected, so no signal writes the setting;
    // it is written here directly.
    m_session.settings().setShowTipsAtStartup(QStringLiteral("1"));
    connect(chkLoadTipsAtStartup, &QCheckBox::toggled, this, [this](bool on) {
        m_session.settings().setShowTipsAtStartup(on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(cmdNextTip, &QPushButton::clicked, this, &frmTip::showNextTip);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    m_current = m_session.settings().currentTip();
    if (const auto tips = Tips::load(tipFile)) {
        m_tips = *tips;
        showNextTip();
    } else {
        lblTipText->setText(QStringLiteral("That the ") + Tips::FileName +
                            QStringLiteral(" file was not found? \r\n\r\nCreate a text file "
                                           "named ") +
                            Tips::FileName +
                            QStringLiteral(" using NotePad with 1 tip per line. Then place it in "
                                           "the same directory as the application. "));
    }
}

void frmTip::showNextTip()
{
    m_current = Tips::next(m_current, int(m_tips.size()));
    m_session.settings().setCurrentTip(m_current);
    // Positions are 1-based. The range check below leaves the label as it is when the list is
    // empty, as after a failed load, or when the position falls outside the list.
    const qsizetype at = m_current - 1;
    if (at >= 0 && at < m_tips.size())
        lblTipText->setText(m_tips.at(at));
}
