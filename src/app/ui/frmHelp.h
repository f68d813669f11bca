#pragma once

#include "app/core/HelpTopics.h"

#include <QDialog>

class QLineEdit;
class QTextBrowser;

// The in-program help: HTML topics shipped with the program, addressed by context number,
// with an index of the topics and a search through their text.
class frmHelp : public QDialog
{
    Q_OBJECT
public:
    explicit frmHelp(QWidget* parent = nullptr);
    // A topic's context number, or HelpTopics::Index / HelpTopics::Search.
    void showTopic(int context);
    int currentTopic() const { return m_topic; }
    static QString topicUrl(int context);
    void showIndex();
    void search(const QString& query);

private:
    QTextBrowser* m_browser;
    QLineEdit* m_search;
    QVector<HelpTopic> m_topics;
    int m_topic = 0;
};
