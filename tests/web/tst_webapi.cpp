/*
 * Runs the web booking service for real against a server test book and checks its HTTP API from
 * the guest's side. Each test gets a new book with two tables, T1 seating two and T2 seating four,
 * sets up the database role through the owner's connection, and starts a WebService on its own
 * thread. The service connects as that role on a free port, with its clock fixed at Now. get and
 * post send requests with cpp-httplib and decode the JSON answer into a Reply, and count reads
 * rows through the owner's connection to see what was stored. startService first stops any running
 * service, so a test can restart it with other options. cleanup stops and joins the service before
 * it drops the session.
 */
#include "support/TestSupport.h"

#include "base/core/BookChanges.h"
#include "base/core/MealPeriods.h"
#include "base/core/Schema.h"
#include "reservations/core/DayView.h"
#include "web/core/OnlineBooking.h"
#include "web/core/WebAccess.h"
#include "web/core/WebBooking.h"
#include "web/service/WebService.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSqlError>
#include <QtTest>
#include <httplib.h>

#include <thread>

// The booking page's API, served for real over a server book to a login that may only book.
class TestWebApi : public QObject
{
    Q_OBJECT

private slots:
    // Skips the whole class when no server book is configured, and picks the role name once for
    // every test in the run.
    void initTestCase();
    void init();
    void cleanup();
    void availabilityAnswers_data();
    void availabilityAnswers();
    void bookingIsStoredForTheHost();
    void bookingOutlivesRebuiltRules();
    void guestIsFoundByEmailOrTelephone();
    void badBookingsAreRefused_data();
    void badBookingsAreRefused();
    void hostileBodiesAreRefused_data();
    void hostileBodiesAreRefused();
    void takenTimeAnswersWithTheTimesLeft();
    void honeypotStoresNothing();
    void oneAddressIsLimited();
    void cancelLinkCancels();
    void roleMayOnlyBook_data();
    void roleMayOnlyBook();
    void failuresStayOnTheServer();
    void olderBookIsRefusedAtStart();
    void answersCarryTheSafetyHeaders();
    void raceForTheLastTableHasOneWinner();
    void terminalSeesTheBookingWithinASecond();

private:
    // A default Reply, with status 0 and an empty body, stands for a request that got no answer,
    // which no HTTP status can be mistaken for.
    struct Reply {
        int status = 0;
        QJsonObject body;
        httplib::Headers headers;
    };
    // The default of 100 bookings a minute is high enough that tests posting several bookings are
    // not limited; oneAddressIsLimited passes 2.
    void startService(int bookingsPerMinute = 100);
    void stopService();
    Reply get(const std::string& path);
    Reply post(const std::string& path, const QJsonObject& body);
    static QJsonObject booking(const QString& time = QStringLiteral("19:30"), int covers = 2);
    // Returns the first column of the first row as an int, which suits both count(*) queries and
    // single stored values.
    int count(const QString& sql, const QVariantList& binds = {});

    std::unique_ptr<TestSession> ts;
    std::unique_ptr<WebService> service;
    // Runs service->run(), which does not return until stop(); it is joined in stopService.
    std::thread serving;
    QString role;
};

namespace
{

// The restaurant's clock during the tests, and the day guests book.
const QDateTime Now = MealPeriods::wallClock(QDate(2030, 6, 10), QTime(12, 0));
// Two days after Now's date, so the default notice and days-ahead limits both allow bookings on
// it.
const QDate Day(2030, 6, 12);

} // namespace

void TestWebApi::initTestCase()
{
    if (testServer().isEmpty())
        QSKIP("The booking page needs a server book (ORLENZA_TEST_SERVER).");
    // Roles belong to the whole server: one name per run.
    role = QStringLiteral("web_%1").arg(QCoreApplication::applicationPid());
}

void TestWebApi::init()
{
    ts = std::make_unique<TestSession>();
    ts->openDatabase();
    // The book is filled before the role is set up and the service started, so the service sees
    // the tables from its first request.
    Fixture::setPeriods(ts->db(), QTime(11, 0), QTime(16, 0));
    Fixture::addTable(ts->db(), QStringLiteral("T1"), 2, 1);
    Fixture::addTable(ts->db(), QStringLiteral("T2"), 4, 1);
    WebAccess::setUpRole(ts->db(), role);
    startService();
}

void TestWebApi::cleanup()
{
    stopService();
    ts.reset();
}

void TestWebApi::startService(int bookingsPerMinute)
{
    // Stops a running service first, so a test that calls this again replaces the service and its
    // thread instead of leaving them running.
    stopService();
    WebService::Options options;
    // The service logs in as the limited role and not as the owner, so every test also checks that
    // the role's rights suffice.
    options.connection = ts->serverConnection() + QStringLiteral(" user=") + role;
    // Port 0 lets the bind pick a free port, which get and post read back through port().
    options.port = 0;
    options.bookingsPerMinute = bookingsPerMinute;
    // A fixed clock makes "today", the notice and the days ahead depend on Now rather than on the
    // real date.
    options.clock = [] { return Now; };
    service = std::make_unique<WebService>(options);
    // An empty answer means the book is accepted; olderBookIsRefusedAtStart checks the texts given
    // otherwise.
    QCOMPARE(service->checkBook(), QString());
    QVERIFY(service->bind());
    // run() blocks, so it gets its own thread; QTRY_VERIFY then polls until the service reports
    // that it is running, so the first request does not race the start.
    serving = std::thread([this] { service->run(); });
    QTRY_VERIFY(service->isRunning());
}

void TestWebApi::stopService()
{
    // Nothing to stop when no service exists, as on the first call from init or after a start that
    // failed.
    if (!service)
        return;
    // Stop first so run() returns, join so the thread is done with the service, and only then
    // destroy it.
    service->stop();
    serving.join();
    service.reset();
}

TestWebApi::Reply TestWebApi::get(const std::string& path)
{
    // A new client for each request keeps requests separate from one another.
    httplib::Client client("127.0.0.1", service->port());
    const httplib::Result result = client.Get(path);
    if (!result)
        return {};
    // A body that is not a JSON object decodes to an empty object, so the body checks fail rather
    // than crash.
    return {result->status,
            QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object(),
            result->headers};
}

TestWebApi::Reply TestWebApi::post(const std::string& path, const QJsonObject& body)
{
    httplib::Client client("127.0.0.1", service->port());
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const httplib::Result result = client.Post(path, json.toStdString(), "application/json");
    if (!result)
        return {};
    return {result->status,
            QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object(),
            result->headers};
}

QJsonObject TestWebApi::booking(const QString& time, int covers)
{
    // A valid booking for Day; tests change one field at a time. "website" is left empty because
    // honeypotStoresNothing shows that filling it stores nothing.
    return {{QStringLiteral("date"), Day.toString(Qt::ISODate)},
            {QStringLiteral("time"), time},
            {QStringLiteral("covers"), covers},
            {QStringLiteral("name"), QStringLiteral("Ada Lovelace")},
            {QStringLiteral("phone"), QStringLiteral("+44 20 7946 0001")},
            {QStringLiteral("email"), QStringLiteral("ada@example.org")},
            {QStringLiteral("notes"), QStringLiteral("Window, please")},
            {QStringLiteral("consent"), true},
            {QStringLiteral("website"), QString()}};
}

int TestWebApi::count(const QString& sql, const QVariantList& binds)
{
    return ts->db().scalar(sql, binds).toInt();
}

// The query string goes after "/api/availability?". Rows with 400 check only that an error text
// comes back. "today" is Now's date, and Now is 12:00, so with 2 hours of notice 14:00 is offered
// and 13:45 is not; 2030-08-10 is 61 days after Now, one more than the default 60.
void TestWebApi::availabilityAnswers_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    // A time that must be offered, and one that must not; empty for none.
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("notOffered");
    const QString day = Day.toString(Qt::ISODate);
    QTest::newRow("a pair at dinner") << "date=" + day + "&covers=2" << 200 << "19:30"
                                      << "";
    QTest::newRow("four seat at the larger table") << "date=" + day + "&covers=4" << 200 << "12:00"
                                                   << "";
    // The largest table seats four, so five covers get a 200 with 19:30 missing from the times.
    QTest::newRow("no table seats five") << "date=" + day + "&covers=5" << 200 << ""
                                         << "19:30";
    QTest::newRow("today, after the notice only") << "date=2030-06-10&covers=2" << 200 << "14:00"
                                                  << "13:45";
    QTest::newRow("more than the page takes") << "date=" + day + "&covers=9" << 400 << ""
                                              << "";
    QTest::newRow("no covers") << "date=" + day + "&covers=0" << 400 << ""
                               << "";
    QTest::newRow("covers not a number") << "date=" + day + "&covers=two" << 400 << ""
                                         << "";
    QTest::newRow("a date that is not one") << "date=2030-02-30&covers=2" << 400 << ""
                                            << "";
    QTest::newRow("a past date") << "date=2030-06-09&covers=2" << 400 << ""
                                 << "";
    QTest::newRow("beyond the days ahead") << "date=2030-08-10&covers=2" << 400 << ""
                                           << "";
}

void TestWebApi::availabilityAnswers()
{
    QFETCH(QString, query);
    QFETCH(int, status);
    QFETCH(QString, offered);
    QFETCH(QString, notOffered);
    const Reply reply = get("/api/availability?" + query.toStdString());
    QCOMPARE(reply.status, status);
    // Any refusal must still give the guest a readable error.
    if (status != 200) {
        QVERIFY(!reply.body.value(QStringLiteral("error")).toString().isEmpty());
        return;
    }
    const QJsonArray times = reply.body.value(QStringLiteral("times")).toArray();
    if (!offered.isEmpty())
        QVERIFY2(times.contains(offered), qPrintable(offered));
    if (!notOffered.isEmpty())
        QVERIFY2(!times.contains(notOffered), qPrintable(notOffered));
}

void TestWebApi::bookingIsStoredForTheHost()
{
    const Reply reply = post("/api/bookings", booking());
    QCOMPARE(reply.status, 201);
    const QString reference = reply.body.value(QStringLiteral("reference")).toString();
    const QString cancel = reply.body.value(QStringLiteral("cancel")).toString();
    QVERIFY(cancel.startsWith(QLatin1String("/cancel/")));
    // "/cancel/" is 8 characters, so this leaves only the token.
    const QString token = cancel.mid(8);
    QVERIFY(WebBooking::isToken(token));

    // The one row this booking stored, with its guest, referral, web record and the names of its
    // tables joined in.
    QSqlQuery q = ts->db().query(QStringLiteral(
        "SELECT r.ID, r.ReservationDate, r.ReservationToDate, r.ReservationStatusID, r.NoGuests, "
        "r.Notes, r.takenby, c.FirstName, c.LastName, c.Email, f.Name, w.TokenHash, "
        "(SELECT group_concat(t.Name, ',') FROM ReservationTable rt JOIN [table] t ON t.ID = "
        "rt.TableID WHERE rt.ReservationID = r.ID) FROM Reservation r JOIN Customer c ON c.ID = "
        "r.CustomerID JOIN Referral f ON f.ID = c.ReferralID JOIN WebBooking w ON "
        "w.ReservationID = r.ID"));
    QVERIFY(q.next());
    // The reference shown to the guest is derived from the reservation's ID.
    QCOMPARE(reference, WebBooking::referenceOf(q.value(0).toLongLong()));
    QCOMPARE(q.value(1).toString(), QStringLiteral("2030-06-12 19:30:00"));
    // The booking ends two hours after its 19:30 start.
    QCOMPARE(q.value(2).toString(), QStringLiteral("2030-06-12 21:30:00"));
    QCOMPARE(q.value(3).toInt(), 2);
    QCOMPARE(q.value(4).toInt(), 2);
    QCOMPARE(q.value(5).toString(), QStringLiteral("Window, please"));
    // Both the taker and the guest's referral are "Web", so the host can tell where the booking
    // came from.
    QCOMPARE(q.value(6).toString(), QStringLiteral("Web"));
    QCOMPARE(q.value(7).toString(), QStringLiteral("Ada"));
    QCOMPARE(q.value(8).toString(), QStringLiteral("Lovelace"));
    QCOMPARE(q.value(9).toString(), QStringLiteral("ada@example.org"));
    QCOMPARE(q.value(10).toString(), QStringLiteral("Web"));
    // Only the hash is kept.
    QVERIFY(!q.value(11).toString().contains(token));
    // The stored value is a 64-character hash that does not hold the token itself.
    QCOMPARE(q.value(11).toString().size(), 64);
    // A pair is put at T1, the two-seat table, which leaves T2 free for larger parties.
    QCOMPARE(q.value(12).toString(), QStringLiteral("T1"));
    QVERIFY(!q.next());
    QCOMPARE(Check::doubleBookings(ts->db()), 0);
}

void TestWebApi::bookingOutlivesRebuiltRules()
{
    // The totals and the guards made anew, as a bulk load or a book set back a version does:
    // the login still books, since what they write is written as the owner.
    ts->db().transaction([this] {
        // Every statement runs in one transaction, so the booking below meets either the old or
        // the new totals and guards, never a mix.
        for (const QString& statement : reportTotalsStatements(Engine::Postgres))
            ts->db().execute(statement);
    });
    QCOMPARE(post("/api/bookings", booking()).status, 201);
    // The day total counts the booking made after the rebuild.
    QCOMPARE(count(QStringLiteral("SELECT LiveReservations FROM ReservationDayTotal WHERE Day = "
                                  "'2030-06-12'")),
             1);
}

void TestWebApi::guestIsFoundByEmailOrTelephone()
{
    const qint64 known =
        Fixture::addCustomer(ts->db(), QStringLiteral("Grace"), QStringLiteral("Hopper"));
    // The stored e-mail has spaces and capitals and the phone has punctuation, so the bookings
    // below match only if both are compared loosely.
    ts->db().execute(
        QStringLiteral("UPDATE Customer SET Email = ?, Phone = ? WHERE ID = ?"),
        {QStringLiteral(" Grace@Example.org "), QStringLiteral("(020) 555-0199"), known});
    // Counted before the bookings so the checks below compare with them and not with fixed
    // numbers.
    const int customers = count(QStringLiteral("SELECT count(*) FROM Customer"));
    const int referrals = count(QStringLiteral("SELECT count(*) FROM Referral"));

    QJsonObject byEmail = booking(QStringLiteral("12:00"));
    byEmail[QStringLiteral("email")] = QStringLiteral("grace@example.org");
    QCOMPARE(post("/api/bookings", byEmail).status, 201);
    QJsonObject byPhone = booking(QStringLiteral("19:30"));
    byPhone[QStringLiteral("email")] = QStringLiteral("other@example.org");
    byPhone[QStringLiteral("phone")] = QStringLiteral("020 555 0199");
    QCOMPARE(post("/api/bookings", byPhone).status, 201);
    // Both bookings go to the known guest: one found by e-mail alone, the other by telephone
    // digits alone.
    QCOMPARE(
        count(QStringLiteral("SELECT count(*) FROM Reservation WHERE CustomerID = ?"), {known}), 2);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Customer")), customers);

    // A new guest is added once, with the referral "Web" added to the list once.
    QJsonObject stranger = booking(QStringLiteral("12:00"), 4);
    stranger[QStringLiteral("email")] = QStringLiteral("new@example.org");
    stranger[QStringLiteral("phone")] = QStringLiteral("0711 000000");
    QCOMPARE(post("/api/bookings", stranger).status, 201);
    stranger[QStringLiteral("time")] = QStringLiteral("19:30");
    // The second booking finds the guest the first one added, by the same e-mail and phone.
    QCOMPARE(post("/api/bookings", stranger).status, 201);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Customer")), customers + 1);
    // One more referral in all: "Web" is added by the first new guest and reused afterwards.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Referral")), referrals + 1);
}

// Each row changes one field of a valid 13:00 booking and expects a 400 whose error contains the
// given word, case aside. Limits seen: names up to 100 characters, notes up to 500, consent only
// as JSON true, covers only as a whole JSON number. "too soon" moves the booking to 13:00 on Now's
// day, one hour after Now.
void TestWebApi::badBookingsAreRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("error");
    QTest::newRow("no consent") << "consent" << QJsonValue(false) << "agree";
    QTest::newRow("consent as text") << "consent" << QJsonValue("yes") << "agree";
    QTest::newRow("no name") << "name" << QJsonValue("  ") << "name";
    QTest::newRow("name too long")
        << "name" << QJsonValue(QString(101, QLatin1Char('a'))) << "at most 100";
    QTest::newRow("name not text") << "name" << QJsonValue(42) << "could not be read";
    QTest::newRow("phone without digits") << "phone" << QJsonValue("call me") << "digits";
    QTest::newRow("e-mail without @") << "email" << QJsonValue("ada.example.org") << "e-mail";
    QTest::newRow("notes too long")
        << "notes" << QJsonValue(QString(501, QLatin1Char('n'))) << "at most 500";
    QTest::newRow("covers as text") << "covers" << QJsonValue("2") << "whole number";
    QTest::newRow("half a cover") << "covers" << QJsonValue(2.5) << "whole number";
    QTest::newRow("more than the page takes") << "covers" << QJsonValue(9) << "telephone";
    QTest::newRow("a time not offered") << "time" << QJsonValue("19:07") << "times offered";
    QTest::newRow("a time that is not one") << "time" << QJsonValue("25:00") << "time";
    QTest::newRow("a date that is not one") << "date" << QJsonValue("2030-13-01") << "date";
    QTest::newRow("beyond the days ahead") << "date" << QJsonValue("2031-01-01") << "ahead";
    QTest::newRow("too soon") << "date" << QJsonValue("2030-06-10") << "2 hours";
}

void TestWebApi::badBookingsAreRefused()
{
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    QFETCH(QString, error);
    QJsonObject body = booking(QStringLiteral("13:00"));
    body[field] = value;
    const Reply reply = post("/api/bookings", body);
    QCOMPARE(reply.status, 400);
    const QString text = reply.body.value(QStringLiteral("error")).toString();
    QVERIFY2(text.contains(error, Qt::CaseInsensitive), qPrintable(text));
    // No refused booking may leave a reservation behind.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Reservation")), 0);
}

// Raw bytes are posted without building JSON; a body of more than 20000 bytes is refused as too
// large (413) before it is read as a booking, while the others are refused as unreadable (400).
void TestWebApi::hostileBodiesAreRefused_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("not JSON") << QByteArray("date=2030-06-12&time=19:30") << 400;
    QTest::newRow("an array") << QByteArray("[1, 2]") << 400;
    QTest::newRow("cut short") << QByteArray("{\"date\": \"2030-06-12\", ") << 400;
    QTest::newRow("larger than a booking can be")
        << QByteArray("{\"notes\": \"") + QByteArray(20000, 'x') + QByteArray("\"}") << 413;
}

void TestWebApi::hostileBodiesAreRefused()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    httplib::Client client("127.0.0.1", service->port());
    const auto result = client.Post("/api/bookings", body.toStdString(), "application/json");
    // The server must answer rather than drop the connection.
    QVERIFY(result);
    QCOMPARE(result->status, status);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Reservation")), 0);
    // The service goes on answering.
    QCOMPARE(get("/api/options").status, 200);
}

void TestWebApi::takenTimeAnswersWithTheTimesLeft()
{
    QCOMPARE(post("/api/bookings", booking(QStringLiteral("19:30"), 2)).status, 201);
    // T1 is held; a pair still fits at T2.
    QCOMPARE(post("/api/bookings", booking(QStringLiteral("19:30"), 2)).status, 201);
    // Both tables are now taken at 19:30, so the third pair gets a 409 with the times still free.
    const Reply reply = post("/api/bookings", booking(QStringLiteral("19:30"), 2));
    QCOMPARE(reply.status, 409);
    QVERIFY(!reply.body.value(QStringLiteral("error")).toString().isEmpty());
    const QJsonArray times = reply.body.value(QStringLiteral("times")).toArray();
    QVERIFY(!times.contains(QStringLiteral("19:30")));
    QVERIFY(times.contains(QStringLiteral("22:00")));
    // The refused third booking stored nothing.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Reservation")), 2);

    // A whole book of closed settings, by contrast, is a 400.
    OnlineBooking::Settings closed = OnlineBooking::read(ts->db());
    closed.open = false;
    OnlineBooking::write(ts->db(), closed);
    // When bookings are closed, the answer is a 400 and not the 409 of a taken time.
    QCOMPARE(post("/api/bookings", booking(QStringLiteral("12:00"))).status, 400);
    QCOMPARE(get("/api/options").body.value(QStringLiteral("open")).toBool(), false);
}

void TestWebApi::honeypotStoresNothing()
{
    const int customers = count(QStringLiteral("SELECT count(*) FROM Customer"));
    QJsonObject body = booking();
    body[QStringLiteral("website")] = QStringLiteral("http://spam.example");
    // A filled honeypot gets the same 201 and reference as a real booking, so its sender cannot
    // tell that nothing was stored.
    const Reply reply = post("/api/bookings", body);
    QCOMPARE(reply.status, 201);
    QVERIFY(!reply.body.value(QStringLiteral("reference")).toString().isEmpty());
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Reservation")), 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Customer")), customers);
    // Its cancel link leads nowhere.
    const std::string link = reply.body.value(QStringLiteral("cancel")).toString().toStdString();
    QCOMPARE(get("/api" + link).status, 404);
}

void TestWebApi::oneAddressIsLimited()
{
    // Restarts the service with a limit of two bookings a minute for this test only.
    startService(2);
    QCOMPARE(post("/api/bookings", booking(QStringLiteral("12:00"))).status, 201);
    QCOMPARE(post("/api/bookings", booking(QStringLiteral("13:00"))).status, 201);
    const Reply third = post("/api/bookings", booking(QStringLiteral("14:00")));
    // The third booking over the limit gets 429 with an error text, and nothing more is stored.
    QCOMPARE(third.status, 429);
    QVERIFY(!third.body.value(QStringLiteral("error")).toString().isEmpty());
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Reservation")), 2);
    // Reading availability is not limited.
    QCOMPARE(get("/api/availability?date=2030-06-12&covers=2").status, 200);
}

void TestWebApi::cancelLinkCancels()
{
    const Reply booked = post("/api/bookings", booking());
    const std::string link = booked.body.value(QStringLiteral("cancel")).toString().toStdString();
    // The cancel link answers a GET with the booking's date, time and covers, and shows it as not
    // yet cancelled.
    const Reply shown = get("/api" + link);
    QCOMPARE(shown.status, 200);
    QCOMPARE(shown.body.value(QStringLiteral("date")).toString(), QStringLiteral("2030-06-12"));
    QCOMPARE(shown.body.value(QStringLiteral("time")).toString(), QStringLiteral("19:30"));
    QCOMPARE(shown.body.value(QStringLiteral("covers")).toInt(), 2);
    QCOMPARE(shown.body.value(QStringLiteral("cancelled")).toBool(), false);

    QCOMPARE(post("/api" + link, {}).status, 200);
    // count returns the first row's value here, and this book has only the one reservation.
    QCOMPARE(count(QStringLiteral("SELECT ReservationStatusID FROM Reservation")), 5);
    // Cancelling twice still answers 200, so a guest who clicks again sees no error.
    QCOMPARE(post("/api" + link, {}).status, 200);
    QCOMPARE(get("/api" + link).body.value(QStringLiteral("cancelled")).toBool(), true);
    // A token that matches no booking gets 404 for both reading and cancelling.
    QCOMPARE(get("/api/cancel/AAAAAAAAAAAAAAAAAAAAAA").status, 404);
    QCOMPARE(post("/api/cancel/AAAAAAAAAAAAAAAAAAAAAA", {}).status, 404);

    // A party the host has seated is no longer the guest's to cancel.
    const Reply second = post("/api/bookings", booking(QStringLiteral("12:00")));
    // Moves the second booking to the status used here for a party the host has seated; the first
    // booking's status is no longer 2, so only the second one changes.
    ts->db().execute(QStringLiteral("UPDATE Reservation SET ReservationStatusID = 7 WHERE "
                                    "ReservationStatusID = 2"));
    const std::string seated = second.body.value(QStringLiteral("cancel")).toString().toStdString();
    // The guest gets a 409 and the reservation keeps its status.
    QCOMPARE(post("/api" + seated, {}).status, 409);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Reservation WHERE ReservationStatusID = "
                                  "7")),
             1);
}

// Each statement, run directly as the role, must fail with "permission denied". Unquoted names are
// lower case as Postgres folds them; "table" is quoted because it is a keyword.
void TestWebApi::roleMayOnlyBook_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("read the customer file") << "SELECT * FROM customer";
    QTest::newRow("read a guest's name") << "SELECT firstname FROM customer";
    QTest::newRow("read reservation notes") << "SELECT notes FROM reservation";
    QTest::newRow("delete a reservation") << "DELETE FROM reservation";
    QTest::newRow("delete a web booking") << "DELETE FROM webbooking";
    QTest::newRow("change the settings") << "UPDATE settings SET dinelength = 30";
    QTest::newRow("open the page to more covers")
        << "UPDATE onlinebookingsettings SET maxcovers = 99";
    QTest::newRow("add a table") << "INSERT INTO \"table\" (name) VALUES ('X')";
    QTest::newRow("move a reservation") << "UPDATE reservation SET reservationdate = "
                                           "reservationdate";
}

void TestWebApi::roleMayOnlyBook()
{
    QFETCH(QString, statement);
    // One reservation exists, so the final count shows that the refused statement removed or
    // changed nothing.
    QCOMPARE(post("/api/bookings", booking()).status, 201);
    const QString name = QStringLiteral("role-check");
    {
        // A separate named connection logs in as the role. The block ends before removeDatabase so
        // that no QSqlDatabase or QSqlQuery still uses the connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setConnectOptions(ts->serverConnection() + QStringLiteral(" user=") + role);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY2(!q.exec(statement), qPrintable(statement));
        QVERIFY2(q.lastError().text().contains(QLatin1String("permission denied")),
                 qPrintable(q.lastError().text()));
        // What it may do: read the free tables.
        QVERIFY(q.exec(QStringLiteral("SELECT id, reservationdate FROM reservation")));
    }
    QSqlDatabase::removeDatabase(name);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Reservation")), 1);
}

void TestWebApi::failuresStayOnTheServer()
{
    // The login loses a right it needs: the guest hears a plain sentence, nothing more.
    ts->db().execute(QStringLiteral("REVOKE SELECT ON settings FROM %1").arg(role));
    for (const Reply& reply :
         {get("/api/availability?date=2030-06-12&covers=2"), post("/api/bookings", booking())}) {
        QCOMPARE(reply.status, 503);
        const QString text = QString::fromUtf8(QJsonDocument(reply.body).toJson());
        QVERIFY2(text.contains(QLatin1String("telephone")), qPrintable(text));
        // The answer must carry none of the error's words, SQL or file names; "/" also rules out
        // any path.
        for (const char* leak : {"permission", "settings", "SELECT", "ERROR", "/", ".cpp"})
            QVERIFY2(!text.contains(QLatin1String(leak)), qPrintable(text));
    }
}

void TestWebApi::olderBookIsRefusedAtStart()
{
    // The service never upgrades a book: a terminal does, as the owner.
    ts->db().execute(QStringLiteral("UPDATE bookversion SET version = version - 1"));
    WebService::Options options;
    options.connection = ts->serverConnection() + QStringLiteral(" user=") + role;
    // Only checkBook is called; the service is never bound or run here.
    const WebService older(options);
    QVERIFY2(older.checkBook().contains(QLatin1String("open it once in Orlenza")),
             qPrintable(older.checkBook()));
    ts->db().execute(QStringLiteral("UPDATE bookversion SET version = version + 2"));
    QVERIFY2(older.checkBook().contains(QLatin1String("newer")), qPrintable(older.checkBook()));
}

void TestWebApi::answersCarryTheSafetyHeaders()
{
    // The pages, the API, an unknown API path and an unknown page all carry the headers, so error
    // answers are covered too.
    for (const std::string& path : {std::string("/"), std::string("/api/options"),
                                    std::string("/api/nothing"), std::string("/nothing")}) {
        const Reply reply = get(path);
        // A status of 0 would mean no answer at all, and the header checks would then pass
        // nothing.
        QVERIFY(reply.status != 0);
        const auto header = [&reply](const char* name) {
            const auto it = reply.headers.find(name);
            return it == reply.headers.end() ? QString() : QString::fromStdString(it->second);
        };
        const QString policy = header("Content-Security-Policy");
        QVERIFY2(policy.contains(QLatin1String("default-src 'self'")), path.c_str());
        QVERIFY2(policy.contains(QLatin1String("frame-ancestors 'none'")), path.c_str());
        QVERIFY2(!policy.contains(QLatin1String("unsafe-inline")), path.c_str());
        QCOMPARE(header("X-Content-Type-Options"), QStringLiteral("nosniff"));
    }
}

void TestWebApi::raceForTheLastTableHasOneWinner()
{
    // Only T2 seats four.
    constexpr int Guests = 8;
    // Each thread writes only its own slot, and the slots are read only after every join.
    std::vector<int> statuses(Guests, 0);
    std::vector<std::thread> guests;
    for (int i = 0; i < Guests; ++i)
        guests.emplace_back([this, i, &statuses] {
            QJsonObject body = booking(QStringLiteral("20:00"), 4);
            body[QStringLiteral("email")] = QStringLiteral("guest%1@example.org").arg(i);
            httplib::Client client("127.0.0.1", service->port());
            const auto result = client.Post(
                "/api/bookings", QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(),
                "application/json");
            // A request with no answer counts as 0, which fails both checks below.
            statuses[i] = result ? result->status : 0;
        });
    for (auto& guest : guests)
        guest.join();
    // Exactly one 201 and seven 409s: the losers are told the time is taken, not that an error
    // occurred.
    QCOMPARE(std::count(statuses.begin(), statuses.end(), 201), 1);
    QCOMPARE(std::count(statuses.begin(), statuses.end(), 409), Guests - 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Reservation")), 1);
    QCOMPARE(Check::doubleBookings(ts->db()), 0);
}

void TestWebApi::terminalSeesTheBookingWithinASecond()
{
    // listen() must come before the booking, or the change could be missed.
    BookChanges changes(ts->db());
    changes.listen();
    QSignalSpy told(&changes, &BookChanges::changed);
    const Reply reply = post("/api/bookings", booking());
    QCOMPARE(reply.status, 201);
    // QTRY_VERIFY_WITH_TIMEOUT runs the event loop while it waits, which lets the notice reach the
    // spy within 1000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(told.count() > 0, 1000);
    DayView::Filter filter;
    filter.date = Day;
    filter.period = QStringLiteral("Dinner");
    // Loads the Dinner listing for Day the way a terminal shows it; the one row must be marked as
    // from the web and show the guest's name in its second cell.
    const auto listing = DayView::load(ts->db(), filter);
    QVERIFY(listing);
    QCOMPARE(listing->rows.size(), 1);
    QVERIFY(listing->rows.first().fromWeb);
    QVERIFY(listing->rows.first().cells.at(1).endsWith(QLatin1String("Ada Lovelace")));
}

// Starts a QCoreApplication without widgets; its event loop serves the signal spy and the QTRY
// waits.
QTEST_GUILESS_MAIN(TestWebApi)
#include "tst_webapi.moc"
