#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

// The booking page's HTTP service: the page, its API and the cancel links, over a book on a
// server. Each of its worker threads keeps a connection of its own to the book.
class WebService
{
public:
    struct Options {
        QString connection;
        QString host = QStringLiteral("127.0.0.1");
        // 0 takes any free port.
        int port = 8080;
        // Bookings one address may make in a minute.
        int bookingsPerMinute = 10;
        // Behind a proxy on this machine: the guest's address is the X-Real-IP it sends.
        bool behindProxy = false;
        // The restaurant's clock; tests set their own.
        std::function<QDateTime()> clock;
    };

    explicit WebService(Options options);
    ~WebService();
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    // Opens the book as the service will; the reason it cannot, empty when it can.
    QString checkBook() const;
    // Binds to the address; false when it is taken or cannot be had.
    bool bind();
    // The port bound, after bind().
    int port() const;
    // Serves until stop(); from any thread.
    bool run();
    // Whether run() serves yet; stop() before that is not heard.
    bool isRunning() const;
    void stop();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};
