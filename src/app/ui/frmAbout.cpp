#include "app/ui/frmAbout.h"

#include "base/core/Session.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QSysInfo>
#include <QUrl>
#include <QVBoxLayout>

frmAbout::frmAbout(Session& session, QWidget* parent)
    : QDialog(parent), lblVersion(new QLabel(this)), lblWeb(new QLabel(this)),
      cmdOK(new QPushButton(QStringLiteral("OK"), this)),
      cmdSysInfo(new QPushButton(QStringLiteral("&System Info..."), this)), m_session(session)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picIcon"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    auto* name = new QLabel(QStringLiteral("Orlenza"), this);
    name->setObjectName(QStringLiteral("lblTitle"));
    QFont big = name->font();
    big.setPointSizeF(15.75);
    big.setBold(true);
    name->setFont(big);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    // ORLENZA_VERSION is a string-literal macro, so it joins the "v" at compile time.
    lblVersion->setText(QStringLiteral("v" ORLENZA_VERSION));
    auto* description = new QLabel(
        QStringLiteral("The reservation book and table plan of a restaurant or a hotel's dining "
                       "rooms: reservations, the day's service, customers and reports."),
        this);
    description->setObjectName(QStringLiteral("lblDescription"));
    description->setWordWrap(true);
    auto* warning =
        new QLabel(QStringLiteral("Warning: this program is protected by copyright law. Copying or "
                                  "distributing it without permission is not allowed."),
                   this);
    warning->setObjectName(QStringLiteral("lblDisclaimer"));
    warning->setWordWrap(true);
    lblWeb->setObjectName(QStringLiteral("lblWeb"));
    // %1 appears twice and one arg fills both, so the link's text is the address itself.
    lblWeb->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(Support::WebPage));
    lblWeb->setCursor(Qt::PointingHandCursor);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Not auto-default, so Enter presses OK rather than System Info even while System Info has
    // focus.
    cmdSysInfo->setAutoDefault(false);

    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(lblVersion);
    text->addWidget(description);
    text->addWidget(warning);
    text->addWidget(lblWeb);
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    // Only a starting size; the layouts may grow it to fit their contents.
    resize(418, 354);

    // The label does not open links by itself; linkActivated hands the address to the session's
    // shell.
    connect(lblWeb, &QLabel::linkActivated, this,
            [this](const QString& link) { m_session.shell().openUrl(QUrl(link)); });
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] {
        m_session.prompter().ask(Prompter::Icon::Information, systemInformation(m_session),
                                 Prompter::Buttons::Ok, Prompter::Answer::Ok,
                                 QStringLiteral("System Information"));
    });
}

QString frmAbout::systemInformation(const Session& session)
{
    // Eight placeholders are filled in order by a single multi-argument arg call, so a % sequence
    // inside one value is not taken as a later placeholder. The last value is the open book's file
    // path.
    return QStringLiteral("Operating system: %1\nKernel: %2 %3\nArchitecture: %4\nComputer: "
                          "%5\nQt: %6\nOrlenza: %7\nBook: %8")
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
             QSysInfo::currentCpuArchitecture(), QSysInfo::machineHostName(),
             QString::fromLatin1(qVersion()), QStringLiteral(ORLENZA_VERSION),
             session.db().filePath());
}
