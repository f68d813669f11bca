#include "base/core/BookChanges.h"

#include "base/core/Database.h"

#include <QSqlDriver>

namespace
{

// Long enough to fold the notices of one save, short enough to show it within a second.
constexpr int GatherMs = 100;
// A connection made anew (after the server was lost) listens again within this time.
constexpr int WatchMs = 2000;

} // namespace

BookChanges::BookChanges(const Database& db, QObject* parent) : QObject(parent), m_db(db)
{
    m_gather.setSingleShot(true);
    m_gather.setInterval(GatherMs);
    connect(&m_gather, &QTimer::timeout, this, [this] {
        const QSet<QString> tables = std::exchange(m_pending, {});
        if (!tables.isEmpty())
            emit changed(tables);
    });
    m_watch.setInterval(WatchMs);
    connect(&m_watch, &QTimer::timeout, this, &BookChanges::keepListening);
}

void BookChanges::listen()
{
    if (m_driver)
        disconnect(m_driver, nullptr, this, nullptr);
    m_driver = m_db.isServer() ? m_db.driver() : nullptr;
    if (!m_driver) {
        m_watch.stop();
        return;
    }
    m_driver->subscribeToNotification(SqlDialect::changeChannel());
    connect(m_driver, &QSqlDriver::notification, this, &BookChanges::take);
    m_watch.start();
}

void BookChanges::take(const QString& name, QSqlDriver::NotificationSource source,
                       const QVariant& payload)
{
    // Our own changes are on screen already.
    if (name != SqlDialect::changeChannel() || source == QSqlDriver::SelfSource)
        return;
    m_pending.insert(payload.toString().toLower());
    if (!m_gather.isActive())
        m_gather.start();
}

void BookChanges::keepListening()
{
    QSqlDriver* now = m_db.isServer() ? m_db.driver() : nullptr;
    if (now != m_driver.data() ||
        (now && !now->subscribedToNotifications().contains(SqlDialect::changeChannel())))
        listen();
}
