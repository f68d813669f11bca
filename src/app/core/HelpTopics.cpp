/*
 * Builds the help's topic list from files named topicN.html, where N becomes the topic's context
 * number, keeping each title and the page's text stripped to plain words. load reads the topics
 * and sorts them, find filters a loaded list by the words of a query, and listPage renders a list
 * as an HTML page whose links point back to the topicN.html files.
 */
#include "app/core/HelpTopics.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace HelpTopics
{

namespace
{

QString plainText(const QString& html)
{
    // Tags are removed before entities are decoded, so an escaped "&lt;b&gt;" stays in the text as
    // "<b>"; simplified then collapses whitespace runs to single spaces.
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.remove(tags);
    return text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .simplified();
}

QString titleOf(const QString& html)
{
    // The lazy match with dots spanning newlines takes the first title even when it runs over
    // several lines; a page with no title gets an empty string.
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = title.match(html);
    return m.hasMatch() ? plainText(m.captured(1)) : QString();
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

QVector<HelpTopic> load(const QString& folder)
{
    static const QRegularExpression name(QStringLiteral("^topic(\\d+)\\.html$"));
    QVector<HelpTopic> topics;
    const QDir dir(folder);
    // The wildcard also admits names like topicA.html; the regex below skips those, and any file
    // that cannot be opened is skipped as well.
    for (const QString& file : dir.entryList({QStringLiteral("topic*.html")}, QDir::Files)) {
        const QRegularExpressionMatch m = name.match(file);
        QFile f(dir.filePath(file));
        if (!m.hasMatch() || !f.open(QIODevice::ReadOnly))
            continue;
        const QString html = QString::fromUtf8(f.readAll());
        topics.push_back({m.captured(1).toInt(), titleOf(html), plainText(html)});
    }
    std::sort(topics.begin(), topics.end(), [](const HelpTopic& a, const HelpTopic& b) {
        return a.title.localeAwareCompare(b.title) < 0;
    });
    return topics;
}

QVector<HelpTopic> find(const QVector<HelpTopic>& topics, const QString& query)
{
    // Words are split on spaces only; an empty or all-space query finds nothing rather than
    // everything.
    const QStringList words = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVector<HelpTopic> found;
    if (words.isEmpty())
        return found;
    for (const HelpTopic& topic : topics) {
        const bool all = std::all_of(words.begin(), words.end(), [&](const QString& w) {
            return topic.title.contains(w, Qt::CaseInsensitive) ||
                   topic.text.contains(w, Qt::CaseInsensitive);
        });
        if (all)
            found.push_back(topic);
    }
    return found;
}

QString listPage(const QString& heading, const QVector<HelpTopic>& topics, const QString& emptyText)
{
    QString html = QStringLiteral("<html><head><title>") + escaped(heading) +
                   QStringLiteral("</title></head><body><h1>") + escaped(heading) +
                   QStringLiteral("</h1>");
    if (topics.isEmpty()) {
        html += QStringLiteral("<p>") + escaped(emptyText) + QStringLiteral("</p>");
    } else {
        html += QStringLiteral("<ul>");
        // Titles are escaped, and the context number goes into the link as is: for example,
        // context 12 links to topic12.html.
        for (const HelpTopic& t : topics)
            html += QStringLiteral("<li><a href=\"topic%1.html\">%2</a></li>")
                        .arg(t.context)
                        .arg(escaped(t.title));
        html += QStringLiteral("</ul>");
    }
    return html + QStringLiteral("</body></html>");
}

} // namespace HelpTopics
