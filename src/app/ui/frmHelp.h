#pragma once

#include <QDialog>

class QTextBrowser;

// The in-program help: HTML topics shipped with the program, addressed by context number.
class frmHelp : public QDialog
{
    Q_OBJECT
public:
    explicit frmHelp(QWidget* parent = nullptr);
    void showTopic(int context);
    int currentTopic() const { return m_topic; }
    static QString topicUrl(int context);

private:
    QTextBrowser* m_browser;
    int m_topic = 0;
};
