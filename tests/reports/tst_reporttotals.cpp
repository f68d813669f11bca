/*
 * Checks that the totals the database keeps per day, per customer and per referral and day equal a
 * fresh count from the Reservation and Customer rows. Each data row of keptTotalsEqualARecount
 * builds a book of three reservations in a new session and applies one kind of write through a
 * Write function. It then compares each kept table with its recount as sorted text rows. Two
 * writes use statements only the book file accepts and are skipped on the server.
 * olderBookGetsItsTotals clears a book's totals, marks the book older and checks that reopening
 * counts the totals again.
 */
#include "support/TestSupport.h"

#include "base/core/MealPeriods.h"
#include "customers/core/CustomerStore.h"

#include <QSqlRecord>
#include <QTest>
#include <functional>

namespace
{

QDateTime at(const QDate& date, int h, int m = 0)
{
    return MealPeriods::wallClock(date, QTime(h, m));
}

// Monday 15 June 2026; every book here has reservations on it and on the day after.
const QDate Monday(2026, 6, 15);

// The kept totals and the same totals counted afresh from the reservations, as text rows.
QStringList rowsOf(const Database& db, const QString& sql)
{
    QStringList rows;
    QSqlQuery q = db.query(sql);
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList keptDays(const Database& db)
{
    return rowsOf(db, QStringLiteral("SELECT Day, Reservations, Guests, LiveReservations, "
                                     "LiveGuests FROM ReservationDayTotal ORDER BY Day"));
}

// The day is the first ten characters of the start, and the live columns leave out status 5. GROUP
// BY gives no row for an empty day, so the kept table must drop a day whose last reservation goes.
QStringList countedDays(const Database& db)
{
    return rowsOf(
        db, QStringLiteral("SELECT substr(ReservationDate, 1, 10) AS d, count(*), sum(NoGuests), "
                           "sum(CASE WHEN ReservationStatusID <> 5 THEN 1 ELSE 0 END), sum(CASE "
                           "WHEN ReservationStatusID <> 5 THEN NoGuests ELSE 0 END) FROM "
                           "Reservation GROUP BY substr(ReservationDate, 1, 10) ORDER BY d"));
}

QStringList keptCustomers(const Database& db)
{
    return rowsOf(db, QStringLiteral("SELECT CustomerID, Reservations FROM "
                                     "CustomerReservationTotal ORDER BY CustomerID"));
}

QStringList countedCustomers(const Database& db)
{
    return rowsOf(db, QStringLiteral("SELECT CustomerID, count(*) FROM Reservation GROUP BY "
                                     "CustomerID ORDER BY CustomerID"));
}

// Ids of the two customers and three reservations every data row starts from, so a Write can
// change them.
struct Book {
    qint64 ann = 0;
    qint64 bob = 0;
    qint64 first = 0;  // Monday 7 PM, Ann, 4 guests
    qint64 second = 0; // Monday 11:30 PM, Bob, 2 guests
    qint64 third = 0;  // Tuesday noon, Ann, cancelled, 6 guests
};

using Write = std::function<void(Database&, const Book&)>;

void setStart(Database& db, qint64 id, const QString& start)
{
    db.execute(QStringLiteral("UPDATE Reservation SET ReservationDate = ? WHERE ID = ?"),
               {start, id});
}

QStringList keptReferrals(const Database& db)
{
    return rowsOf(db, QStringLiteral("SELECT Day, ReferralID, LiveReservations FROM "
                                     "ReferralDayTotal ORDER BY Day, ReferralID"));
}

// Customers without a referral count under key 0; the inner join counts only live reservations
// whose customer row exists.
QStringList countedReferrals(const Database& db)
{
    return rowsOf(
        db, QStringLiteral("SELECT substr(r.ReservationDate, 1, 10) AS d, coalesce(c.ReferralID, "
                           "0) AS k, count(*) "
                           "FROM Reservation r JOIN Customer c ON c.ID = r.CustomerID WHERE "
                           "r.ReservationStatusID <> 5 GROUP BY substr(r.ReservationDate, 1, 10), "
                           "coalesce(c.ReferralID, 0) ORDER BY d, k"));
}

} // namespace

// Registers Write so it can serve as a QTest data column.
Q_DECLARE_METATYPE(Write)

class TestReportTotals : public QObject
{
    Q_OBJECT

private slots:
    void keptTotalsEqualARecount_data();
    void keptTotalsEqualARecount();
    void olderBookGetsItsTotals();
};

void TestReportTotals::keptTotalsEqualARecount_data()
{
    QTest::addColumn<Write>("write");
    QTest::addColumn<bool>("bookFileOnly");
    QTest::newRow("nothing more") << Write([](Database&, const Book&) {}) << false;
    QTest::newRow("new reservations") << Write([](Database& db, const Book& b) {
        // Adds a live reservation on Monday and a cancelled one nine days later, which creates a
        // new day.
        Fixture::addReservation(db, at(Monday, 20), at(Monday, 22), 2, 1, b.bob, 3);
        Fixture::addReservation(db, at(Monday.addDays(9), 12), at(Monday.addDays(9), 13), 5, 1,
                                b.ann, 1);
    }) << false;
    QTest::newRow("guests edited") << Write([](Database& db, const Book& b) {
        db.execute(QStringLiteral("UPDATE Reservation SET NoGuests = 9 WHERE ID = ?"), {b.first});
    }) << false;
    QTest::newRow("cancelled and revived") << Write([](Database& db, const Book& b) {
        db.execute(QStringLiteral("UPDATE Reservation SET ReservationStatusID = 5 WHERE "
                                  "ID = ?"),
                   {b.first});
        db.execute(QStringLiteral("UPDATE Reservation SET ReservationStatusID = 2 WHERE "
                                  "ID = ?"),
                   {b.third});
    }) << false;
    QTest::newRow("seated and departed") << Write([](Database& db, const Book& b) {
        db.execute(QStringLiteral("UPDATE Reservation SET ReservationStatusID = 6 WHERE "
                                  "ID = ?"),
                   {b.second});
    }) << false;
    // Tuesday holds only the third reservation, so deleting it leaves no recount row for that day
    // and the kept row must go as well.
    QTest::newRow("deleted, a day emptied") << Write([](Database& db, const Book& b) {
        db.execute(QStringLiteral("DELETE FROM Reservation WHERE ID = ?"), {b.third});
    }) << false;
    // Moves Bob from Monday 23:30 to Tuesday 00:30, shifting one reservation and two guests
    // between days.
    QTest::newRow("moved across midnight") << Write([](Database& db, const Book& b) {
        setStart(db, b.second, QStringLiteral("2026-06-16 00:30:00"));
    }) << false;
    QTest::newRow("customer merged") << Write([](Database& db, const Book& b) {
        // Bob's reservations move to Ann and Bob is deleted in one transaction, so the customer
        // totals must merge into Ann's row.
        db.transaction([&] {
            db.execute(QStringLiteral("UPDATE Reservation SET CustomerID = ? WHERE "
                                      "CustomerID = ?"),
                       {b.ann, b.bob});
            db.execute(QStringLiteral("DELETE FROM Customer WHERE ID = ?"), {b.bob});
        });
    }) << false;
    // Only customers change here, yet the referral totals must follow each customer's new
    // referral: Ann to 3 first, then everyone to 4.
    QTest::newRow("customer's referral changed") << Write([](Database& db, const Book& b) {
        db.execute(QStringLiteral("UPDATE Customer SET ReferralID = 3 WHERE ID = ?"), {b.ann});
        db.execute(QStringLiteral("UPDATE Customer SET ReferralID = 4"));
    }) << false;
    QTest::newRow("customer deleted")
        << Write([](Database& db, const Book& b) { CustomerStore::remove(db, b.ann); }) << false;
    QTest::newRow("rolled back") << Write([](Database& db, const Book& b) {
        // The throw undoes the delete inside the transaction and is caught here, so the totals are
        // compared after the rollback.
        try {
            db.transaction([&] {
                db.execute(QStringLiteral("DELETE FROM Reservation WHERE ID = ?"), {b.first});
                throw DbError(QStringLiteral("stopped"), 0, QString());
            });
        } catch (const DbError&) {
        }
    }) << false;
    // One statement adds a guest to every reservation and cancels it, so every live count falls to
    // zero.
    QTest::newRow("several rows in one statement") << Write([](Database& db, const Book&) {
        db.execute(QStringLiteral("UPDATE Reservation SET NoGuests = NoGuests + 1, "
                                  "ReservationStatusID = 5"));
    }) << false;
    // Written by other tools.
    QTest::newRow("replaced under its id") << Write([](Database& db, const Book& b) {
        // INSERT OR REPLACE swaps out the first reservation under its id, moving it to Saturday
        // with Bob and five guests.
        db.execute(QStringLiteral("INSERT OR REPLACE INTO Reservation (ID, "
                                  "ReservationDate, ReservationToDate, NoGuests, "
                                  "ReservationStatusID, CustomerID, VenueID) VALUES (?, "
                                  "'2026-06-20 19:00:00', '2026-06-20 21:00:00', 5, 2, ?, "
                                  "1)"),
                   {b.first, b.bob});
    }) << true;
    QTest::newRow("a start with a no-break space") << Write([](Database& db, const Book& b) {
        // The no-break space comes after the tenth character, so the recount still puts the day at
        // 2026-06-15.
        setStart(db, b.first, QStringLiteral("2026-06-15\u00a019:00:00"));
    }) << true;
}

void TestReportTotals::keptTotalsEqualARecount()
{
    QFETCH(Write, write);
    QFETCH(bool, bookFileOnly);
    TestSession ts;
    ts.openDatabase();
    Database& db = ts.db();
    if (bookFileOnly && db.isServer())
        QSKIP("written by a tool of the book file");
    Book b;
    b.ann = Fixture::addCustomer(db, QStringLiteral("Ann"), QStringLiteral("Lee"));
    b.bob = Fixture::addCustomer(db, QStringLiteral("Bob"), QStringLiteral("Ray"));
    b.first = Fixture::addReservation(db, at(Monday, 19), at(Monday, 21), 2, 1, b.ann, 4);
    b.second =
        Fixture::addReservation(db, at(Monday, 23, 30), at(Monday.addDays(1), 1), 2, 1, b.bob, 2);
    b.third = Fixture::addReservation(db, at(Monday.addDays(1), 12), at(Monday.addDays(1), 14), 5,
                                      1, b.ann, 6);
    // The totals must already match after the plain inserts, before the write under test.
    QCOMPARE(keptDays(db), countedDays(db));

    write(db, b);
    QCOMPARE(keptDays(db), countedDays(db));
    QCOMPARE(keptCustomers(db), countedCustomers(db));
    QCOMPARE(keptReferrals(db), countedReferrals(db));
}

// A book from before the totals gets them counted from its reservations when it opens.
void TestReportTotals::olderBookGetsItsTotals()
{
    TestSession ts;
    ts.openDatabase();
    Database& db = ts.db();
    if (db.isServer())
        QSKIP("the step is the same statements on the server; the book file is set back here");
    const qint64 ann = Fixture::addCustomer(db, QStringLiteral("Ann"), QStringLiteral("Lee"));
    Fixture::addReservation(db, at(Monday, 19), at(Monday, 21), 2, 1, ann, 4);
    Fixture::addReservation(db, at(Monday, 20), at(Monday, 22), 5, 1, ann, 3);
    const QString path = db.bookPath();
    // With the totals emptied and user_version set to 7, only the upgrade on opening can fill them
    // again.
    db.execute(QStringLiteral("DELETE FROM ReservationDayTotal"));
    db.execute(QStringLiteral("DELETE FROM CustomerReservationTotal"));
    db.execute(QStringLiteral("PRAGMA user_version = 7"));
    db.close();

    Database reopened;
    QCOMPARE(reopened.open(path), Database::OpenStatus::Opened);
    QCOMPARE(reopened.schemaVersion(), Database::SchemaVersion);
    // Monday has two reservations and seven guests; one of them is live, with four guests, because
    // the other is cancelled.
    QCOMPARE(keptDays(reopened), QStringList{QStringLiteral("2026-06-15|2|7|1|4")});
    QCOMPARE(keptCustomers(reopened), countedCustomers(reopened));
    QCOMPARE(keptReferrals(reopened), countedReferrals(reopened));
}

QTEST_GUILESS_MAIN(TestReportTotals)
#include "tst_reporttotals.moc"
