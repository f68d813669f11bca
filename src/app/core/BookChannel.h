#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// How a second start on a book reaches the program that has the book open: a local socket
// named after the book and the user, through which the running window is asked to the front.
class BookChannel : public QObject
{
    Q_OBJECT
public:
    explicit BookChannel(QObject* parent = nullptr);
    ~BookChannel() override;

    // Answers later starts on the book this program holds (links resolved).
    bool listen(const QString& book);
    // Stops answering; done before the book's lock is let go, so that the next holder's
    // socket is never removed by this one.
    void close();
    // Asks the program that holds the book to come to the front; false when none answers.
    static bool callHolder(const QString& book);

signals:
    void called();

private:
    void answer();

    QLocalServer* m_server;
};
