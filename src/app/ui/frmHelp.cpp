/*
 * A help window that loads bundled HTML topics from the :/help resources by context number, builds
 * an index page from the loaded topic list and searches that list's text. showTopic dispatches on
 * the two special numbers from HelpTopics and loads a topic file for any other number. The
 * Contents button shows topic 1, and the search box runs search on Enter or Find.
 */
#include "app/ui/frmHelp.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

frmHelp::frmHelp(QWidget* parent)
    : QDialog(parent), m_browser(new QTextBrowser(this)), m_search(new QLineEdit(this)),
      m_topics(HelpTopics::load())
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Orlenza Help"));
    // The window deletes itself when closed, so whoever opens it must not keep a pointer past that
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    // An open help window does not keep the program running once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_browser->setObjectName(QStringLiteral("txtHelp"));
    m_browser->setOpenExternalLinks(true);
    // Relative links inside a topic resolve against the help resource folder.
    m_browser->setSearchPaths({QStringLiteral(":/help")});
    m_search->setObjectName(QStringLiteral("txtHelpSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search the help"));

    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    contents->setObjectName(QStringLiteral("cmdHelpContents"));
    auto* index = new QPushButton(QStringLiteral("&Index"), this);
    index->setObjectName(QStringLiteral("cmdHelpIndex"));
    auto* find = new QPushButton(QStringLiteral("&Find"), this);
    find->setObjectName(QStringLiteral("cmdHelpFind"));
    connect(contents, &QPushButton::clicked, this, [this] { showTopic(1); });
    connect(index, &QPushButton::clicked, this, &frmHelp::showIndex);
    connect(find, &QPushButton::clicked, this, [this] { search(m_search->text()); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { search(m_search->text()); });

    auto* bar = new QHBoxLayout;
    bar->addWidget(contents);
    bar->addWidget(index);
    bar->addWidget(m_search, 1);
    bar->addWidget(find);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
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
    // The requested number is recorded even for Index and Search, so currentTopic reports what was
    // asked for.
    m_topic = context;
    if (context == HelpTopics::Index) {
        showIndex();
    } else if (context == HelpTopics::Search) {
        search(QString());
        m_search->setFocus();
    } else {
        m_browser->setSource(QUrl(topicUrl(context)));
    }
}

void frmHelp::showIndex()
{
    m_browser->setHtml(HelpTopics::listPage(QStringLiteral("Index"), m_topics));
}

void frmHelp::search(const QString& query)
{
    // The query is written back to the box, so showTopic(Search) with an empty query also clears
    // it.
    m_search->setText(query);
    // A blank or whitespace-only query shows only the instruction page and runs no search.
    if (query.trimmed().isEmpty()) {
        m_browser->setHtml(HelpTopics::listPage(
            QStringLiteral("Search"), {},
            QStringLiteral("Type a word or two in the search box and press Enter.")));
        return;
    }
    m_browser->setHtml(HelpTopics::listPage(
        QStringLiteral("Search results for \"") + query + QStringLiteral("\""),
        HelpTopics::find(m_topics, query), QStringLiteral("No help topic contains these words.")));
}
