/*
 * Checks the database's guard against double booking from three sides. Plain SQL writes of many
 * forms that would put two live reservations on one table over touching or overlapping stays must
 * fail with the guard's refusal and leave both rows as they were. Writes that clash with nothing
 * must be stored, and the clash query must name the table, the guest and the times. Each test
 * starts from init's fixture: tables T1 and T2, Smith's live reservation on T1, and a second
 * reservation on T2 whose status and times the data rows change. A clash stored around the guards
 * is shown and tolerated, and an old book reopened gains the guard triggers.
 */
#include "support/TestSupport.h"

#include "availability/core/TableAvailability.h"
#include "base/core/MealPeriods.h"
#include "base/core/Schema.h"
#include "data/core/Values.h"
#include "reservations/core/DayView.h"

#include <QtTest>

// The book's own guard against double booking: whatever statement writes, two live
// reservations never hold one table over clashing stays, whatever venues they name.
class TestBookingGuard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writesThatWouldDoubleBookAreRefused_data();
    void writesThatWouldDoubleBookAreRefused();
    void writesThatBookNothingTwiceAreStored_data();
    void writesThatBookNothingTwiceAreStored();
    void clashesNameTableGuestAndTimes();
    void clashHeldBeforeTheGuardsIsKeptAndShown();
    void olderBookGetsTheGuards();

private:
    // Owns the database for one test; cleanup resets it, so the next init opens a new one.
    std::unique_ptr<TestSession> m_ts;
    qint64 m_t1 = 0;
    qint64 m_t2 = 0;
    qint64 m_smith = 0; // 8:00 PM to 10:00 PM on T1
    qint64 m_other = 0; // 5:00 PM to 6:00 PM on T2, its status given by the row
};

namespace
{

const QDate Day(2026, 6, 15);

// Formats a wall-clock time on Day, or dayOffset days later, in the text form the Reservation
// columns store, so it can be pasted into SQL; at(20, 0, 1) is 8:00 PM the next day.
QString at(int h, int m, int dayOffset = 0)
{
    return toDbDateTime(QDateTime(Day.addDays(dayOffset), QTime(h, m)));
}

// Gives one reservation's start, end, status, venue and its assigned table ids joined with '|'. A
// before-and-after comparison therefore catches a change to the row or to its ReservationTable
// rows alike.
QString rowText(Database& db, qint64 id)
{
    return db
        .scalar(QStringLiteral("SELECT ReservationDate || '|' || ReservationToDate || '|' || "
                               "ReservationStatusID || '|' || VenueID || '|' || (SELECT "
                               "group_concat(TableID) FROM ReservationTable WHERE ReservationID "
                               "= r.ID) FROM Reservation r WHERE ID = ?"),
                {id})
        .toString();
}

} // namespace

// Runs before each test row, so every row starts from a fresh session holding the same two tables
// and two reservations.
void TestBookingGuard::init()
{
    m_ts = std::make_unique<TestSession>();
    m_ts->openDatabase();
    Database& db = m_ts->db();
    m_t1 = Fixture::addTable(db, QStringLiteral("T1"), 4, 1);
    m_t2 = Fixture::addTable(db, QStringLiteral("T2"), 4, 1);
    const qint64 john = Fixture::addCustomer(db, QStringLiteral("John"), QStringLiteral("Smith"));
    // Smith's reservation has status 2, venue 1 and John Smith as guest.
    m_smith = Fixture::addReservation(db, QDateTime(Day, QTime(20, 0)),
                                      QDateTime(Day, QTime(22, 0)), 2, 1, john);
    Fixture::assignTable(db, m_smith, m_t1);
    // Status 5, which the conflict tests treat as cancelled, so this reservation holds nothing
    // until a data row makes it live.
    m_other =
        Fixture::addReservation(db, QDateTime(Day, QTime(17, 0)), QDateTime(Day, QTime(18, 0)), 5);
    Fixture::assignTable(db, m_other, m_t2);
}

void TestBookingGuard::cleanup()
{
    m_ts.reset();
}

// Each statement is run on the fixture after its set-up; %1 is the other reservation, %2 T1,
// %3 T2, %4 Smith's.
void TestBookingGuard::writesThatWouldDoubleBookAreRefused_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("write");
    // Set-up makes the other reservation live from 7:00 PM to 9:00 PM; adding T1 then overlaps
    // Smith from 8:00 PM to 9:00 PM.
    QTest::newRow("T1 added over the stay")
        << "UPDATE Reservation SET ReservationStatusID = 2, ReservationDate = '" + at(19, 0) +
               "', ReservationToDate = '" + at(21, 0) + "' WHERE ID = %1"
        << "INSERT INTO ReservationTable (ReservationID, TableID) VALUES (%1, %2)";
    // Status 4 from 10:00 PM: touching Smith's 10:00 PM end counts as a clash.
    QTest::newRow("touching at the end")
        << "UPDATE Reservation SET ReservationStatusID = 4, ReservationDate = '" + at(22, 0) +
               "', ReservationToDate = '" + at(23, 0) + "' WHERE ID = %1"
        << "INSERT INTO ReservationTable (ReservationID, TableID) VALUES (%1, %2)";
    // The stay already lies over Smith's; the clash arises when the existing T2 assignment row is
    // repointed to T1.
    QTest::newRow("assignment moved onto T1")
        << "UPDATE Reservation SET ReservationStatusID = 2, ReservationDate = '" + at(19, 0) +
               "', ReservationToDate = '" + at(21, 0) + "' WHERE ID = %1"
        << "UPDATE ReservationTable SET TableID = %2 WHERE ReservationID = %1";
    // Set-up puts the reservation live on T1 at its 5:00 PM to 6:00 PM stay, clear of Smith;
    // stretching its end to 8:30 PM overlaps Smith's 8:00 PM start.
    QTest::newRow("stay moved over T1's")
        << "UPDATE Reservation SET ReservationStatusID = 2 WHERE ID = %1; "
           "UPDATE ReservationTable SET TableID = %2 WHERE ReservationID = %1"
        << "UPDATE Reservation SET ReservationToDate = '" + at(20, 30) + "' WHERE ID = %1";
    // Placed on T1 the next day at 8:00 PM; moving only the start back to 9:00 PM on Day gives a
    // stay across midnight that covers Smith's last hour.
    QTest::newRow("stay across midnight")
        << "UPDATE Reservation SET ReservationStatusID = 2, ReservationDate = '" + at(20, 0, 1) +
               "', ReservationToDate = '" + at(22, 0, 1) +
               "' WHERE ID = %1; "
               "UPDATE ReservationTable SET TableID = %2 WHERE ReservationID = %1"
        << "UPDATE Reservation SET ReservationDate = '" + at(21, 0) + "' WHERE ID = %1";
    // Left cancelled over Smith's stay on T1, which is allowed; setting status 3 makes it live and
    // must be refused.
    QTest::newRow("cancelled brought back")
        << "UPDATE Reservation SET ReservationDate = '" + at(19, 0) + "', ReservationToDate = '" +
               at(21, 0) +
               "' WHERE ID = %1; "
               "UPDATE ReservationTable SET TableID = %2 WHERE ReservationID = %1"
        << "UPDATE Reservation SET ReservationStatusID = 3 WHERE ID = %1";
    // Status 6, which holds no table, sits over Smith's stay; moving it to 7 revives it.
    QTest::newRow("departed brought back")
        << "UPDATE Reservation SET ReservationStatusID = 6, ReservationDate = '" + at(19, 0) +
               "', ReservationToDate = '" + at(21, 0) +
               "' WHERE ID = %1; "
               "UPDATE ReservationTable SET TableID = %2 WHERE ReservationID = %1"
        << "UPDATE Reservation SET ReservationStatusID = 7 WHERE ID = %1";
    // A table stands in one venue: a reservation naming another venue still holds it.
    QTest::newRow("another venue's reservation takes T1")
        << "INSERT INTO Venue (Name) VALUES ('Terrace'); UPDATE Reservation SET "
           "ReservationStatusID = 2, VenueID = (SELECT max(ID) FROM Venue), ReservationDate = '" +
               at(19, 0) + "', ReservationToDate = '" + at(21, 0) + "' WHERE ID = %1"
        << "INSERT INTO ReservationTable (ReservationID, TableID) VALUES (%1, %2)";
    // Placed on T1 under another venue at 10:15 PM, clear of Smith; moving its times over Smith's
    // stay must still be refused.
    QTest::newRow("another venue's reservation moved over T1's stay")
        << "INSERT INTO Venue (Name) VALUES ('Terrace'); UPDATE Reservation SET "
           "ReservationStatusID = 2, VenueID = (SELECT max(ID) FROM Venue), ReservationDate = '" +
               at(22, 15) + "', ReservationToDate = '" + at(23, 0) +
               "' WHERE ID = %1; UPDATE ReservationTable SET TableID = %2 WHERE ReservationID = %1"
        << "UPDATE Reservation SET ReservationDate = '" + at(19, 0) + "', ReservationToDate = '" +
               at(21, 0) + "' WHERE ID = %1";
    // Plain SQL as another tool or an import writes it.
    const QString laterOnT1 =
        "UPDATE Reservation SET ReservationStatusID = 2, ReservationDate = '" + at(22, 15) +
        "', ReservationToDate = '" + at(23, 0) +
        "' WHERE ID = %1; UPDATE ReservationTable SET TableID = %2 WHERE "
        "ReservationID = %1";
    // The insert names an existing ID, so ON CONFLICT turns it into an update of that row's times
    // to 7:00 PM to 9:00 PM.
    QTest::newRow("upsert moves the stay")
        << laterOnT1
        << "INSERT INTO Reservation (ID, ReservationDate, ReservationToDate, "
           "ReservationStatusID) VALUES (%1, '" +
               at(19, 0) + "', '" + at(21, 0) +
               "', 2) ON CONFLICT (ID) DO UPDATE SET ReservationDate = excluded.ReservationDate, "
               "ReservationToDate = excluded.ReservationToDate";
    // Both reservations land on 7:00 PM to 9:00 PM on T1 in one update, so the guard has to see
    // rows changed by the same statement.
    QTest::newRow("two reservations moved in one statement")
        << laterOnT1
        << "UPDATE Reservation SET ReservationDate = '" + at(19, 0) + "', ReservationToDate = '" +
               at(21, 0) + "' WHERE ID IN (%1, %4)";
    // Neither new row clashes with anything already stored. The two rows clash only with each
    // other: both reservations land on T2, one from 7:00 PM to 9:00 PM and one from 8:00 PM to
    // 10:00 PM.
    QTest::newRow("two assignments in one statement")
        << "DELETE FROM ReservationTable WHERE ReservationID = %1; UPDATE Reservation SET "
           "ReservationStatusID = 2, ReservationDate = '" +
               at(19, 0) + "', ReservationToDate = '" + at(21, 0) + "' WHERE ID = %1"
        << QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) VALUES (%1, %3), "
                          "(%4, %3)");
    // The book file alone: a replace deletes and inserts, and rows of ReservationTable may
    // outlive their reservation when another tool writes without foreign keys.
    QTest::newRow("replace with new times")
        << laterOnT1
        << "INSERT OR REPLACE INTO Reservation (ID, ReservationDate, ReservationToDate, "
           "ReservationStatusID, VenueID) VALUES (%1, '" +
               at(19, 0) + "', '" + at(21, 0) + "', 2, 1)";
    // Set-up moves the assignment to T1, then deletes the reservation with foreign keys off so its
    // ReservationTable row stays. The write re-creates that ID over Smith's stay, and the leftover
    // row must count as holding T1.
    QTest::newRow("inserted under an id that leftover rows name")
        << QStringLiteral("UPDATE ReservationTable SET TableID = %2 WHERE ReservationID = %1; "
                          "PRAGMA foreign_keys = OFF; DELETE FROM Reservation WHERE ID = %1; "
                          "PRAGMA foreign_keys = ON")
        << "INSERT INTO Reservation (ID, ReservationDate, ReservationToDate, "
           "ReservationStatusID, VenueID) VALUES (%1, '" +
               at(19, 0) + "', '" + at(21, 0) + "', 2, 1)";
}

void TestBookingGuard::writesThatWouldDoubleBookAreRefused()
{
    QFETCH(QString, setUp);
    QFETCH(QString, write);
    Database& db = m_ts->db();
    if (db.isServer() &&
        (write.contains(QLatin1String("OR REPLACE")) || setUp.contains(QLatin1String("PRAGMA"))))
        QSKIP("the book file's own forms of writing");
    // Replaces every occurrence of each marker by its own value even when a statement skips a
    // number, which chained QString::arg would shift onto the next marker.
    const auto fill = [&](const QString& sql) {
        return QString(sql)
            .replace(QLatin1String("%1"), QString::number(m_other))
            .replace(QLatin1String("%2"), QString::number(m_t1))
            .replace(QLatin1String("%3"), QString::number(m_t2))
            .replace(QLatin1String("%4"), QString::number(m_smith));
    };
    // Set-up text may hold several statements separated by '; ', and each is run on its own; the
    // write below is run as one string.
    for (const QString& statement : fill(setUp).split(QStringLiteral("; ")))
        db.execute(statement);
    // Taken after set-up, so the comparison below proves the refused write changed neither
    // reservation nor any of their table rows.
    const QString before = rowText(db, m_other) + rowText(db, m_smith);

    try {
        db.execute(fill(write));
        QFAIL("the write was stored");
    } catch (const DbError& e) {
        // Any other database error also fails the row, with its description shown.
        QVERIFY2(Availability::isDoubleBookingRefusal(e), qPrintable(e.description()));
    }
    QCOMPARE(rowText(db, m_other) + rowText(db, m_smith), before);
    // Set-up never clashes, so any clash counted here would have come from the write.
    QCOMPARE(Check::doubleBookings(db), 0);
}

void TestBookingGuard::writesThatBookNothingTwiceAreStored_data()
{
    // Here the markers are filled with QString::arg in order: %1 is the other reservation, %2 is
    // T1 and %3 is Smith's, unlike the refused rows, where %3 is T2.
    QTest::addColumn<QString>("write");
    // 10:15 PM is a quarter hour after Smith's 10:00 PM end, so T1 is free.
    QTest::newRow("a quarter hour after T1's stay")
        << "UPDATE Reservation SET ReservationStatusID = 2, ReservationDate = '" + at(22, 15) +
               "', ReservationToDate = '" + at(23, 0) +
               "' WHERE ID = %1; INSERT INTO ReservationTable (ReservationID, TableID) VALUES "
               "(%1, %2)";
    // The other reservation keeps status 5, so it may sit on T1 over Smith's stay, beside its T2
    // row.
    QTest::newRow("cancelled one keeps its rows over T1's stay")
        << "UPDATE Reservation SET ReservationDate = '" + at(19, 0) + "', ReservationToDate = '" +
               at(21, 0) +
               "' WHERE ID = %1; INSERT INTO ReservationTable (ReservationID, TableID) "
               "VALUES (%1, %2)";
    // Smith is set to 6 first, which frees T1 for the other reservation from 7:00 PM to 9:00 PM.
    QTest::newRow("departed Smith frees T1")
        << "UPDATE Reservation SET ReservationStatusID = 6 WHERE ID = %3; UPDATE Reservation SET "
           "ReservationStatusID = 2, ReservationDate = '" +
               at(19, 0) + "', ReservationToDate = '" + at(21, 0) +
               "' WHERE ID = %1; INSERT INTO ReservationTable (ReservationID, TableID) VALUES "
               "(%1, %2)";
    // Moves Smith through statuses 3, 7 and 8, all live, on the T1 he already holds; his own row
    // must not count against him.
    QTest::newRow("Smith arrives, is seated, goes to the bar")
        << QStringLiteral("UPDATE Reservation SET ReservationStatusID = 3 WHERE ID = %3; "
                          "UPDATE Reservation SET ReservationStatusID = 7 WHERE ID = %3; "
                          "UPDATE Reservation SET ReservationStatusID = 8 WHERE ID = %3");
}

void TestBookingGuard::writesThatBookNothingTwiceAreStored()
{
    QFETCH(QString, write);
    Database& db = m_ts->db();
    // All of a row's statements run in one transaction; the row passes only if none is refused and
    // the book then holds no clash.
    db.transaction([&] {
        for (const QString& statement :
             write.arg(m_other).arg(m_t1).arg(m_smith).split(QStringLiteral("; ")))
            db.execute(statement);
    });
    QCOMPARE(Check::doubleBookings(db), 0);
}

void TestBookingGuard::clashesNameTableGuestAndTimes()
{
    Database& db = m_ts->db();
    // A business without names, and the other reservation now live on T1 and T2.
    const qint64 acme = Fixture::addCustomer(db, QString(), QString(), QString());
    db.execute(QStringLiteral("UPDATE Customer SET BusinessName = 'Acme Ltd' WHERE ID = ?"),
               {acme});
    // Status 7, seated, on T2 from 12:00 PM to 1:30 PM.
    const qint64 lunch = Fixture::addReservation(db, QDateTime(Day, QTime(12, 0)),
                                                 QDateTime(Day, QTime(13, 30)), 7, 1, acme);
    Fixture::assignTable(db, lunch, m_t2);
    db.execute(QStringLiteral("UPDATE Reservation SET ReservationStatusID = 2 WHERE ID = ?"),
               {m_other});
    // The other reservation now holds T2 from init as well as T1.
    Fixture::assignTable(db, m_other, m_t1);

    // Over 1:00 PM to 8:00 PM the other reservation's tables clash twice: T2 with lunch until 1:30
    // PM, and T1 with Smith by touching his 8:00 PM start.
    const auto clashes = Availability::clashesOfHeldTables(
        db, m_other,
        {QDateTime(Day, QTime(13, 0), Qt::UTC), QDateTime(Day, QTime(20, 0), Qt::UTC)});
    QCOMPARE(clashes.size(), 2);
    const QLocale c(QLocale::C);
    QCOMPARE(Availability::clashMessage(clashes[0], c),
             QStringLiteral("Table T1 is already booked for Mr John Smith from 8:00 PM to "
                            "10:00 PM."));
    QCOMPARE(clashes[0].tableId, m_t1);
    QCOMPARE(Availability::clashMessage(clashes[1], c),
             QStringLiteral("Table T2 is already booked for Acme Ltd from 12:00 PM to 1:30 PM."));
    // 2:00 PM to 7:45 PM lies between lunch's 1:30 PM end and Smith's 8:00 PM start, so nothing
    // clashes.
    QVERIFY(Availability::clashesOfHeldTables(
                db, m_other,
                {QDateTime(Day, QTime(14, 0), Qt::UTC), QDateTime(Day, QTime(19, 45), Qt::UTC)})
                .isEmpty());
}

// A book may hold a double booking from before its guards, or copied as it stood: it keeps
// both rows, shows them, and takes no new clash.
void TestBookingGuard::clashHeldBeforeTheGuardsIsKeptAndShown()
{
    Database& db = m_ts->db();
    const QString live = QStringLiteral("UPDATE Reservation SET ReservationStatusID = 2, "
                                        "ReservationDate = ?, ReservationToDate = ? WHERE ID = ?");
    // The other reservation goes live from 7:00 PM to 9:00 PM; assignTableUnguarded then puts it
    // on T1 past the guard, making the one clash with Smith.
    db.execute(live, {at(19, 0), at(21, 0), m_other});
    Fixture::assignTableUnguarded(db, m_other, m_t1);
    QCOMPARE(Check::doubleBookings(db), 1);
    // A noon lunch on the clashed table is clear of both stays, so the guarded assignment goes
    // through.
    const qint64 lunch =
        Fixture::addReservation(db, QDateTime(Day, QTime(12, 0)), QDateTime(Day, QTime(13, 0)), 2);
    Fixture::assignTable(db, lunch, m_t1);

    DayView::Filter filter;
    filter.date = Day;
    filter.period = MealPeriods::AllDay;
    const auto listing = DayView::load(db, filter);
    QVERIFY(listing.has_value());
    QHash<qint64, bool> marked;
    for (const DayView::Row& row : listing->rows)
        marked.insert(row.id, row.doubleBooked);
    QCOMPARE(marked.value(m_other), true);
    QCOMPARE(marked.value(m_smith), true);
    // The default of true makes a lunch missing from the listing fail, as well as a lunch wrongly
    // flagged.
    QCOMPARE(marked.value(lunch, true), false);

    // Service goes on: a change between live statuses tests nothing again.
    db.execute(QStringLiteral("UPDATE Reservation SET ReservationStatusID = 3 WHERE ID = ?"),
               {m_smith});
    // No new clash: not a third party on T1, not a kept one moved within the clash.
    const qint64 third = Fixture::addReservation(db, QDateTime(Day, QTime(19, 30)),
                                                 QDateTime(Day, QTime(20, 30)), 2);
    // True only when the write throws the guard's refusal; a write that is stored, or that fails
    // for another reason, gives false.
    const auto refused = [&](const std::function<void()>& write) {
        try {
            write();
        } catch (const DbError& e) {
            return Availability::isDoubleBookingRefusal(e);
        }
        return false;
    };
    // The third party, from 7:30 PM to 8:30 PM, overlaps both clashed stays.
    QVERIFY(refused([&] { Fixture::assignTable(db, third, m_t1); }));
    // Moving the kept reservation's start to 7:15 PM keeps it inside the clash, and the move is
    // still refused.
    QVERIFY(refused([&] { db.execute(live, {at(19, 15), at(21, 0), m_other}); }));
    QCOMPARE(Check::doubleBookings(db), 1);
    // Settled by moving one away; then the table is guarded as any other.
    db.execute(live, {at(22, 15), at(23, 0), m_other});
    QCOMPARE(Check::doubleBookings(db), 0);
    // Once the clash is settled, a stay from 9:00 PM overlaps Smith's again and is refused like
    // any new clash.
    QVERIFY(refused([&] { db.execute(live, {at(21, 0), at(23, 0), m_other}); }));
}

void TestBookingGuard::olderBookGetsTheGuards()
{
    // A separate file in the session directory, made to look like a version 2 book without guards.
    const QString path = m_ts->dir() + QStringLiteral("/old.mdb");
    {
        // The inner scope closes this connection before the book is reopened.
        Database db;
        db.open(path);
        for (const QString& name : bookingGuardNames())
            db.execute(QStringLiteral("DROP TRIGGER %1").arg(name));
        // Nor had a book of version 2 a place for the floor plan's picture.
        db.execute(QStringLiteral("ALTER TABLE visuallayoutsettings DROP COLUMN picture"));
        // Marks the file as version 2 so the next open upgrades it.
        db.execute(QStringLiteral("PRAGMA user_version = 2"));
    }
    Database db;
    // The reopen must upgrade to the current schema version and recreate every guard on the way.
    QCOMPARE(db.open(path), Database::OpenStatus::Opened);
    QCOMPARE(db.schemaVersion(), Database::SchemaVersion);
    // Other triggers (the customer name search's) are no guards; only the guards are counted.
    int guards = 0;
    // Looks each guard up by its exact name, so the total equals the list's size only if each name
    // has its trigger.
    for (const QString& name : bookingGuardNames())
        guards += db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                           "'trigger' AND name = ?"),
                            {name})
                      .toInt();
    QCOMPARE(guards, bookingGuardNames().size());
}

QTEST_GUILESS_MAIN(TestBookingGuard)
#include "tst_bookingguard.moc"
