#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSqlDriver>
#include <QTimer>

class Database;

// Changes other terminals make to a server book, as the server's notices announce them
// (LISTEN/NOTIFY). Notices of one moment are gathered into one signal; a book on a file has
// no other terminals and never signals.
class BookChanges : public QObject
{
    Q_OBJECT

public:
    explicit BookChanges(const Database& db, QObject* parent = nullptr);
    // Listens on the connection open now; called again after the book was opened anew.
    void listen();

signals:
    // The tables changed (reservation, reservationtable, customer), lower case.
    void changed(const QSet<QString>& tables);

private:
    void take(const QString& name, QSqlDriver::NotificationSource source, const QVariant& payload);
    void keepListening();

    const Database& m_db;
    QPointer<QSqlDriver> m_driver;
    QSet<QString> m_pending;
    QTimer m_gather;
    QTimer m_watch;
};
