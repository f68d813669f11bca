/*
 * Serves the booking page and its JSON API over httplib. Impl holds the options, the server, the
 * page files read once from Qt resources, the per-address booking limit and the decoy counter. The
 * constructor fills in a default clock, loads the page and registers the routes. Each route runs
 * through guarded, which sets the security headers and turns a thrown error into a 503 or 500.
 * Handlers reach the book through book(), which keeps one connection per worker thread, and they
 * turn WebBooking's results into status codes and JSON bodies. run serves only after bind has
 * taken the socket.
 */
#include "web/service/WebService.h"

#include "base/core/Database.h"
#include "base/core/MealPeriods.h"
#include "web/core/OnlineBooking.h"
#include "web/core/WebBooking.h"
#include "web/service/RateLimit.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <map>

namespace
{

// Bodies above 16 × 1024 = 16384 bytes are refused by the library before any handler runs, through
// set_payload_max_length in route.
constexpr size_t MaxBody = size_t(16) * 1024;
const char* const Json = "application/json; charset=utf-8";

QByteArray jsonOf(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void answer(httplib::Response& res, int status, const QJsonObject& body)
{
    res.status = status;
    const QByteArray bytes = jsonOf(body);
    res.set_content(bytes.constData(), static_cast<size_t>(bytes.size()), Json);
    // Answers hold cancel links and free times that change with every booking, so no cache is to
    // keep them.
    res.set_header("Cache-Control", "no-store");
}

void refuse(httplib::Response& res, int status, const QString& error)
{
    // Every refusal has the one shape {"error": text}, the same one the error handler gives to
    // paths under /api/.
    answer(res, status, {{QStringLiteral("error"), error}});
}

QJsonArray arrayOf(const QStringList& texts)
{
    QJsonArray array;
    for (const QString& text : texts)
        array.append(text);
    return array;
}

// What every answer carries: nothing runs but the page's own files, no site may frame it, and
// no type is guessed.
void secure(httplib::Response& res)
{
    res.set_header("Content-Security-Policy",
                   "default-src 'self'; frame-ancestors 'none'; base-uri 'none'; "
                   "form-action 'self'");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("Referrer-Policy", "no-referrer");
}

const char* contentTypeOf(const QString& name)
{
    if (name.endsWith(QLatin1String(".html")))
        return "text/html; charset=utf-8";
    if (name.endsWith(QLatin1String(".css")))
        return "text/css; charset=utf-8";
    if (name.endsWith(QLatin1String(".js")))
        return "text/javascript; charset=utf-8";
    if (name.endsWith(QLatin1String(".svg")))
        return "image/svg+xml";
    if (name.endsWith(QLatin1String(".png")))
        return "image/png";
    // Only css, js, svg and png names pass the static route's pattern, and the two html pages are
    // asked for by name, so this fallback is reached only by other resource names.
    return "application/octet-stream";
}

QString param(const httplib::Request& req, const char* name)
{
    // A missing parameter and an empty one both reach WebBooking as an empty string.
    return req.has_param(name) ? QString::fromStdString(req.get_param_value(name)) : QString();
}

const QString ServerTrouble =
    QStringLiteral("Something went wrong on our side; please try again, or telephone us.");

} // namespace

class WebService::Impl
{
public:
    explicit Impl(Options options)
        : options(std::move(options)), bookings(this->options.bookingsPerMinute)
    {
        // Without a clock from the caller, the restaurant's time comes from the machine's local
        // date and time through MealPeriods::wallClock.
        if (!this->options.clock)
            this->options.clock = [] {
                const QDateTime local = QDateTime::currentDateTime();
                return MealPeriods::wallClock(local.date(), local.time());
            };
        // page is filled here, before any request is served, and only read afterwards, so the
        // worker threads read it without a lock.
        loadPage();
        route();
    }

    // The book, opened for bookings only, by the calling thread for itself.
    const Database& book()
    {
        struct Held {
            const Impl* owner = nullptr;
            std::unique_ptr<Database> db;
        };
        // thread_local gives each httplib worker thread its own Database. It is opened again when
        // this thread last served another WebService instance, or when the connection is no longer
        // open.
        thread_local Held held;
        if (held.owner != this || !held.db || !held.db->isOpen()) {
            held.db = std::make_unique<Database>();
            held.owner = this;
            // Only Refused counts as failure; any other status is used as it is. The DbError
            // prefers the server's own message over the generic refusal text, and guarded turns it
            // into a 503.
            if (held.db->openServer(options.connection, Database::Access::BookingsOnly) ==
                Database::OpenStatus::Refused)
                throw DbError(held.db->lastOpenError().isEmpty()
                                  ? Database::refusalText(held.db->refusal())
                                  : held.db->lastOpenError(),
                              0, QStringLiteral("WebService::book"));
        }
        return *held.db;
    }

    QString clientOf(const httplib::Request& req) const
    {
        const bool local = req.remote_addr == "127.0.0.1" || req.remote_addr == "::1";
        // X-Real-IP is believed only when behindProxy is set and the connection comes from a
        // loopback address. Otherwise the socket's peer address is the key for the booking limit.
        if (options.behindProxy && local && req.has_header("X-Real-IP"))
            return QString::fromStdString(req.get_header_value("X-Real-IP"));
        return QString::fromStdString(req.remote_addr);
    }

    void loadPage()
    {
        const QDir folder(QStringLiteral(":/web/page"));
        for (const QString& name : folder.entryList(QDir::Files)) {
            QFile file(folder.filePath(name));
            // A resource that cannot be opened is left out of page, so its route answers 404.
            if (file.open(QIODevice::ReadOnly))
                page.emplace(name.toStdString(), file.readAll().toStdString());
        }
    }

    void servePage(httplib::Response& res, const std::string& name) const
    {
        const auto it = page.find(name);
        if (it == page.end()) {
            res.status = 404;
            res.set_content("Not found", "text/plain; charset=utf-8");
            return;
        }
        res.set_content(it->second, contentTypeOf(QString::fromStdString(name)));
    }

    // Runs a handler; a failure of the book reaches the log, never the guest.
    template <typename Handler> httplib::Server::Handler guarded(Handler handler)
    {
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            // The headers are set before the handler runs, so error answers made in the catch
            // blocks carry them too.
            secure(res);
            try {
                handler(req, res);
            } catch (const DbError& error) {
                // The guest sees only ServerTrouble. The detail goes to stderr alone.
                std::fprintf(stderr, "orlenza-web: %s\n", qPrintable(error.description()));
                refuse(res, 503, ServerTrouble);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "orlenza-web: %s\n", error.what());
                refuse(res, 500, ServerTrouble);
            }
        };
    }

    void route()
    {
        server.set_payload_max_length(MaxBody);
        server.set_read_timeout(10);
        server.set_write_timeout(10);
        // Answers with a body of their own keep it; the rest (no route, a request the
        // library refused) get a plain one.
        server.set_error_handler(httplib::Server::HandlerWithResponse(
            [](const httplib::Request& req, httplib::Response& res) {
                // Answers that a handler already gave a body, such as a 404 from refuse, are left
                // as they are by returning Unhandled.
                if (!res.body.empty())
                    return httplib::Server::HandlerResponse::Unhandled;
                secure(res);
                // rfind with position 0 only matches at the start, so this is a prefix test for
                // API paths.
                if (req.path.rfind("/api/", 0) == 0)
                    refuse(res, res.status,
                           res.status == 404 ? QStringLiteral("Not found.")
                                             : QStringLiteral("Bad request."));
                else
                    res.set_content(res.status == 404 ? "Not found" : "Bad request",
                                    "text/plain; charset=utf-8");
                return httplib::Server::HandlerResponse::Handled;
            }));
        // This catches exceptions that escape outside guarded, and answers them in the same shape.
        server.set_exception_handler(
            [](const httplib::Request&, httplib::Response& res, const std::exception_ptr&) {
                secure(res);
                refuse(res, 500, ServerTrouble);
            });

        server.Get("/", guarded([this](const httplib::Request&, httplib::Response& res) {
                       servePage(res, "index.html");
                   }));
        // Here the token is checked only for its characters; cancel.html is the same page for
        // every token.
        server.Get(R"(/cancel/([A-Za-z0-9_-]{1,64}))",
                   guarded([this](const httplib::Request&, httplib::Response& res) {
                       servePage(res, "cancel.html");
                   }));
        // Names of 1 to 40 lower-case letters, digits and hyphens with these four extensions. The
        // html pages cannot be fetched this way, since .html is not among them.
        server.Get(R"(/([a-z0-9-]{1,40}\.(?:css|js|svg|png)))",
                   guarded([this](const httplib::Request& req, httplib::Response& res) {
                       servePage(res, req.matches[1].str());
                   }));
        server.Get("/api/options", guarded([this](const httplib::Request&, httplib::Response& res) {
                       // The trailing underscore keeps this handler apart from the options member.
                       options_(res);
                   }));
        server.Get("/api/availability",
                   guarded([this](const httplib::Request& req, httplib::Response& res) {
                       availability(req, res);
                   }));
        server.Post("/api/bookings",
                    guarded([this](const httplib::Request& req, httplib::Response& res) {
                        bookTable(req, res);
                    }));
        server.Get(R"(/api/cancel/([A-Za-z0-9_-]{1,64}))",
                   guarded([this](const httplib::Request& req, httplib::Response& res) {
                       showBooking(req.matches[1].str(), res);
                   }));
        server.Post(R"(/api/cancel/([A-Za-z0-9_-]{1,64}))",
                    guarded([this](const httplib::Request& req, httplib::Response& res) {
                        cancelBooking(req.matches[1].str(), res);
                    }));
    }

    void options_(httplib::Response& res)
    {
        // The settings are read from the book on every request, so a change made by the staff
        // shows on the next page load.
        const OnlineBooking::Settings settings = OnlineBooking::read(book());
        const WebBooking::Window window = WebBooking::bookableDates(settings, options.clock());
        answer(res, 200,
               {{QStringLiteral("open"), settings.open},
                {QStringLiteral("maxCovers"), settings.maxCovers},
                {QStringLiteral("firstDate"), window.first.toString(Qt::ISODate)},
                {QStringLiteral("lastDate"), window.last.toString(Qt::ISODate)}});
    }

    void availability(const httplib::Request& req, httplib::Response& res)
    {
        const auto date = WebBooking::dateFrom(param(req, "date"));
        const auto covers = WebBooking::coversFrom(param(req, "covers"));
        // The date is checked before the covers, so a request missing both is asked for the date.
        if (!date)
            return refuse(res, 400, QStringLiteral("Please choose a date."));
        if (!covers)
            return refuse(res, 400, QStringLiteral("Please give the number of guests."));
        const WebBooking::Times times =
            WebBooking::freeTimes(book(), *date, *covers, options.clock());
        if (!times.error.isEmpty())
            return refuse(res, 400, times.error);
        answer(res, 200, {{QStringLiteral("times"), arrayOf(times.times)}});
    }

    void bookTable(const httplib::Request& req, httplib::Response& res)
    {
        // Every request that reaches here is counted once allowed, including those later refused
        // by parse or by the book, and those that fill the hidden field.
        if (!bookings.allow(clientOf(req).toStdString()))
            return refuse(res, 429,
                          QStringLiteral("Too many bookings from here; please wait a minute."));
        const WebBooking::Parsed parsed = WebBooking::parse(QByteArray::fromStdString(req.body));
        // The hidden field was filled, so nothing is stored. The answer looks like a real 201: a
        // reference from decoyNumber (1000, then 1001, and so on) and a random token shaped like a
        // real one.
        if (parsed.honeypot) {
            // Told it worked, so that it does not try another way.
            answer(res, 201,
                   {{QStringLiteral("reference"), WebBooking::referenceOf(decoyNumber++)},
                    {QStringLiteral("cancel"), QStringLiteral("/cancel/") + decoyToken()}});
            return;
        }
        if (!parsed.booking)
            return refuse(res, 400, parsed.error);
        // Booked gives 201 with the reference and cancel path. Taken gives 409 with the day's free
        // times now, so another time can be chosen. Refused gives 400 with WebBooking's reason.
        const WebBooking::Result result =
            WebBooking::book(book(), *parsed.booking, options.clock());
        switch (result.outcome) {
        case WebBooking::Result::Outcome::Booked:
            answer(res, 201,
                   {{QStringLiteral("reference"), result.reference},
                    {QStringLiteral("cancel"), QStringLiteral("/cancel/") + result.token}});
            return;
        case WebBooking::Result::Outcome::Taken:
            answer(res, 409,
                   {{QStringLiteral("error"), result.error},
                    {QStringLiteral("times"), arrayOf(result.times)}});
            return;
        case WebBooking::Result::Outcome::Refused:
            refuse(res, 400, result.error);
            return;
        }
    }

    void showBooking(const std::string& token, httplib::Response& res)
    {
        const auto found = WebBooking::find(book(), QString::fromStdString(token));
        if (!found)
            return refuse(res, 404, QStringLiteral("This booking was not found."));
        answer(res, 200,
               {{QStringLiteral("reference"), found->reference},
                {QStringLiteral("date"), found->start.date().toString(Qt::ISODate)},
                {QStringLiteral("time"), found->start.time().toString(QStringLiteral("HH:mm"))},
                {QStringLiteral("covers"), found->covers},
                {QStringLiteral("cancelled"), found->cancelled}});
    }

    void cancelBooking(const std::string& token, httplib::Response& res)
    {
        const QString text = QString::fromStdString(token);
        switch (WebBooking::cancel(book(), text, options.clock())) {
        case WebBooking::Cancelled::Now:
        // Already answers as Now does, so cancelling the same token again gets the same 200.
        case WebBooking::Cancelled::Already:
            answer(res, 200,
                   {{QStringLiteral("reference"), WebBooking::find(book(), text)->reference},
                    {QStringLiteral("cancelled"), true}});
            return;
        // A stay that has begun is answered 409 with a request to telephone, not 404, because the
        // booking does exist.
        case WebBooking::Cancelled::TooLate:
            return refuse(res, 409,
                          QStringLiteral("This booking can no longer be cancelled online; "
                                         "please telephone us."));
        case WebBooking::Cancelled::Unknown:
            return refuse(res, 404, QStringLiteral("This booking was not found."));
        }
    }

    static QString decoyToken()
    {
        // The 64 symbols match the cancel routes' [A-Za-z0-9_-], so a decoy link has the same
        // shape as a real one. bounded(64) picks an index from 0 to 63.
        static const char Alphabet[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        QString token;
        for (int i = 0; i < 22; ++i)
            token += QLatin1Char(Alphabet[QRandomGenerator::global()->bounded(64)]);
        return token;
    }

    Options options;
    httplib::Server server;
    RateLimit bookings;
    std::map<std::string, std::string> page;
    // Atomic because several worker threads may answer filled hidden fields at once; numbering
    // starts at 1000.
    std::atomic<qint64> decoyNumber{1000};
    // Stays 0 until bind succeeds.
    int port = 0;
};

WebService::WebService(Options options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

WebService::~WebService()
{
    // Stopping here lets a run() blocked in another thread return before the server is destroyed.
    stop();
}

QString WebService::checkBook() const
{
    Database db;
    // This opens its own connection with the same BookingsOnly access that the worker threads use,
    // so a login the service could not use is reported before binding.
    if (db.openServer(m_impl->options.connection, Database::Access::BookingsOnly) !=
        Database::OpenStatus::Refused)
        return {};
    const QString detail = db.lastOpenError();
    // The space goes in only when there is a detail, for example "refusal text" alone or "refusal
    // text detail".
    return Database::refusalText(db.refusal()) +
           (detail.isEmpty() ? QString() : QStringLiteral(" ") + detail);
}

bool WebService::bind()
{
    const std::string host = m_impl->options.host.toStdString();
    // With port 0 the library picks a free port and returns it; only a result above 0 counts as
    // bound.
    if (m_impl->options.port == 0) {
        m_impl->port = m_impl->server.bind_to_any_port(host);
        return m_impl->port > 0;
    }
    // The fixed port is recorded before binding, so port() shows it even when the bind fails.
    m_impl->port = m_impl->options.port;
    return m_impl->server.bind_to_port(host, m_impl->port);
}

int WebService::port() const
{
    return m_impl->port;
}

bool WebService::run()
{
    // Blocks on the calling thread until stop(), then returns whether listening ended without
    // failure.
    return m_impl->server.listen_after_bind();
}

bool WebService::isRunning() const
{
    return m_impl->server.is_running();
}

void WebService::stop()
{
    m_impl->server.stop();
}
