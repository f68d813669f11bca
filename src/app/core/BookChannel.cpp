/*
 * Lets a later start on a book reach the running process that holds it, over a local socket named
 * from a hash of the book path and the home folder. The holder calls listen and answers each
 * "show" line with "shown" and the called signal. Another process calls the static callHolder,
 * which waits up to kWaitMs for each of connect, write and reply. close must run before the book's
 * lock is released, so a new holder's socket name is never removed by this one.
 */
#include "app/core/BookChannel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace
{

const QByteArray kShow("show\n");
const QByteArray kShown("shown\n");
constexpr int kWaitMs = 3000;

QString serverName(const QString& book)
{
    // Adding the home folder gives each user a different socket name for the same book path.
    const QByteArray key = (book + QLatin1Char('\n') + QDir::homePath()).toUtf8();
    return QStringLiteral("orlenza-") +
           QString::fromLatin1(
               QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
}

} // namespace

BookChannel::BookChannel(QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &BookChannel::answer);
}

BookChannel::~BookChannel()
{
    close();
}

bool BookChannel::listen(const QString& book)
{
    close();
    const QString name = serverName(book);
    // We hold the book's lock, so a socket of this name was left by a program that died.
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

void BookChannel::close()
{
    if (m_server->isListening())
        m_server->close();
}

void BookChannel::answer()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A partial line waits for the next readyRead; any full line other than show just
            // drops the connection.
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == kShow) {
                socket->write(kShown);
                socket->flush();
                emit called();
            }
            socket->disconnectFromServer();
        });
    }
}

bool BookChannel::callHolder(const QString& book)
{
    QLocalSocket socket;
    socket.connectToServer(serverName(book));
    if (!socket.waitForConnected(kWaitMs))
        return false;
    socket.write(kShow);
    if (!socket.waitForBytesWritten(kWaitMs))
        return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(kWaitMs))
            return false;
    return socket.readLine() == kShown;
}
