#pragma once

#include <QString>
#include <QVector>

// The help topics shipped with the program: their context numbers, titles and text.
struct HelpTopic {
    int context = 0;
    QString title;
    QString text;
};

namespace HelpTopics
{

constexpr int Index = -2;
constexpr int Search = -1;

// Topics of the folder (files topicN.html), by title.
QVector<HelpTopic> load(const QString& folder = QStringLiteral(":/help"));
// Topics whose title or text holds every word of the query, ignoring case.
QVector<HelpTopic> find(const QVector<HelpTopic>& topics, const QString& query);
// A page linking to the given topics.
QString listPage(const QString& heading, const QVector<HelpTopic>& topics,
                 const QString& emptyText = {});

} // namespace HelpTopics
