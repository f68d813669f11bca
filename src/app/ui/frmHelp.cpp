#include "app/ui/frmHelp.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

frmHelp::frmHelp(QWidget* parent) : QDialog(parent), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Orlenza Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    // An open help window does not keep the program running once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_browser->setObjectName(QStringLiteral("txtHelp"));
    m_browser->setOpenExternalLinks(true);
    m_browser->setSearchPaths({QStringLiteral(":/help")});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    resize(720, 560);
}

QString frmHelp::topicUrl(int context)
{
    const QString path = QStringLiteral(":/help/topic%1.html").arg(context);
    return QFile::exists(path) ? QStringLiteral("qrc") + path
                               : QStringLiteral("qrc:/help/topic1.html");
}

void frmHelp::showTopic(int context)
{
    m_topic = context;
    m_browser->setSource(QUrl(topicUrl(context)));
}
