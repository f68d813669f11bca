#include "support/TestSupport.h"

#include "availability/core/TableAvailability.h"
#include "base/core/Schema.h"
#include "data/core/Values.h"

#include <QtTest>

// The book's own guard against double booking: whatever statement writes, two live
// reservations of one venue never hold one table over clashing stays.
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
    void olderBookGetsTheGuards();

private:
    std::unique_ptr<TestSession> m_ts;
    qint64 m_t1 = 0;
    qint64 m_t2 = 0;
    qint64 m_smith = 0; // 8:00 PM to 10:00 PM on T1
    qint64 m_other = 0; // 5:00 PM to 6:00 PM on T2, its status given by the row
};

namespace
{

const QDate Day(2026, 6, 15);

QString at(int h, int m, int dayOffset = 0)
{
    return toDbDateTime(QDateTime(Day.addDays(dayOffset), QTime(h, m)));
}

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

void TestBookingGuard::init()
{
    m_ts = std::make_unique<TestSession>();
    m_ts->openDatabase();
    Database& db = m_ts->db();
    m_t1 = Fixture::addTable(db, QStringLiteral("T1"), 4, 1);
    m_t2 = Fixture::addTable(db, QStringLiteral("T2"), 4, 1);
    const qint64 john = Fixture::addCustomer(db, QStringLiteral("John"), QStringLiteral("Smith"));
    m_smith = Fixture::addReservation(db, QDateTime(Day, QTime(20, 0)),
                                      QDateTime(Day, QTime(22, 0)), 2, 1, john);
    Fixture::assignTable(db, m_smith, m_t1);
    m_other =
        Fixture::addReservation(db, QDateTime(Day, QTime(17, 0)), QDateTime(Day, QTime(18, 0)), 5);
    Fixture::assignTable(db, m_other, m_t2);
}

void TestBookingGuard::cleanup()
{
    m_ts.reset();
}

// Each statement is run on the fixture after its set-up; %1 is the other reservation, %2 T1,
// %3 T2.
void TestBookingGuard::writesThatWouldDoubleBookAreRefused_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("write");
    QTest::newRow("T1 added over the stay")
        << "UPDATE Reservation SET ReservationStatusID = 2, ReservationDate = '" + at(19, 0) +
               "', ReservationToDate = '" + at(21, 0) + "' WHERE ID = %1"
        << "INSERT INTO ReservationTable (ReservationID, TableID) VALUES (%1, %2)";
    QTest::newRow("touching at the end")
        << "UPDATE Reservation SET ReservationStatusID = 4, ReservationDate = '" + at(22, 0) +
               "', ReservationToDate = '" + at(23, 0) + "' WHERE ID = %1"
        << "INSERT INTO ReservationTable (ReservationID, TableID) VALUES (%1, %2)";
    QTest::newRow("assignment moved onto T1")
        << "UPDATE Reservation SET ReservationStatusID = 2, ReservationDate = '" + at(19, 0) +
               "', ReservationToDate = '" + at(21, 0) + "' WHERE ID = %1"
        << "UPDATE ReservationTable SET TableID = %2 WHERE ReservationID = %1";
    QTest::newRow("stay moved over T1's")
        << "UPDATE Reservation SET ReservationStatusID = 2 WHERE ID = %1; "
           "UPDATE ReservationTable SET TableID = %2 WHERE ReservationID = %1"
        << "UPDATE Reservation SET ReservationToDate = '" + at(20, 30) + "' WHERE ID = %1";
    QTest::newRow("stay across midnight")
        << "UPDATE Reservation SET ReservationStatusID = 2, ReservationDate = '" + at(20, 0, 1) +
               "', ReservationToDate = '" + at(22, 0, 1) +
               "' WHERE ID = %1; "
               "UPDATE ReservationTable SET TableID = %2 WHERE ReservationID = %1"
        << "UPDATE Reservation SET ReservationDate = '" + at(21, 0) + "' WHERE ID = %1";
    QTest::newRow("cancelled brought back")
        << "UPDATE Reservation SET ReservationDate = '" + at(19, 0) + "', ReservationToDate = '" +
               at(21, 0) +
               "' WHERE ID = %1; "
               "UPDATE ReservationTable SET TableID = %2 WHERE ReservationID = %1"
        << "UPDATE Reservation SET ReservationStatusID = 3 WHERE ID = %1";
    QTest::newRow("departed brought back")
        << "UPDATE Reservation SET ReservationStatusID = 6, ReservationDate = '" + at(19, 0) +
               "', ReservationToDate = '" + at(21, 0) +
               "' WHERE ID = %1; "
               "UPDATE ReservationTable SET TableID = %2 WHERE ReservationID = %1"
        << "UPDATE Reservation SET ReservationStatusID = 7 WHERE ID = %1";
    QTest::newRow("other venue's reservation moved into T1's venue")
        << "INSERT INTO Venue (Name) VALUES ('Terrace'); UPDATE Reservation SET "
           "ReservationStatusID = 2, VenueID = (SELECT max(ID) FROM Venue), ReservationDate = '" +
               at(19, 0) + "', ReservationToDate = '" + at(21, 0) +
               "' WHERE ID = %1; UPDATE ReservationTable SET TableID = %2 WHERE ReservationID = %1"
        << "UPDATE Reservation SET VenueID = 1 WHERE ID = %1";
}

void TestBookingGuard::writesThatWouldDoubleBookAreRefused()
{
    QFETCH(QString, setUp);
    QFETCH(QString, write);
    Database& db = m_ts->db();
    const auto fill = [&](QString sql) { return sql.arg(m_other).arg(m_t1).arg(m_t2); };
    for (const QString& statement : fill(setUp).split(QStringLiteral("; ")))
        db.execute(statement);
    const QString before = rowText(db, m_other) + rowText(db, m_smith);

    try {
        db.execute(fill(write));
        QFAIL("the write was stored");
    } catch (const DbError& e) {
        QVERIFY2(Availability::isDoubleBookingRefusal(e), qPrintable(e.description()));
    }
    QCOMPARE(rowText(db, m_other) + rowText(db, m_smith), before);
    QCOMPARE(Check::doubleBookings(db), 0);
}

void TestBookingGuard::writesThatBookNothingTwiceAreStored_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("a quarter hour after T1's stay")
        << "UPDATE Reservation SET ReservationStatusID = 2, ReservationDate = '" + at(22, 15) +
               "', ReservationToDate = '" + at(23, 0) +
               "' WHERE ID = %1; INSERT INTO ReservationTable (ReservationID, TableID) VALUES "
               "(%1, %2)";
    QTest::newRow("cancelled one keeps its rows over T1's stay")
        << "UPDATE Reservation SET ReservationDate = '" + at(19, 0) + "', ReservationToDate = '" +
               at(21, 0) +
               "' WHERE ID = %1; INSERT INTO ReservationTable (ReservationID, TableID) "
               "VALUES (%1, %2)";
    QTest::newRow("departed Smith frees T1")
        << "UPDATE Reservation SET ReservationStatusID = 6 WHERE ID = %3; UPDATE Reservation SET "
           "ReservationStatusID = 2, ReservationDate = '" +
               at(19, 0) + "', ReservationToDate = '" + at(21, 0) +
               "' WHERE ID = %1; INSERT INTO ReservationTable (ReservationID, TableID) VALUES "
               "(%1, %2)";
    QTest::newRow("Smith arrives, is seated, goes to the bar")
        << QStringLiteral("UPDATE Reservation SET ReservationStatusID = 3 WHERE ID = %3; "
                          "UPDATE Reservation SET ReservationStatusID = 7 WHERE ID = %3; "
                          "UPDATE Reservation SET ReservationStatusID = 8 WHERE ID = %3");
}

void TestBookingGuard::writesThatBookNothingTwiceAreStored()
{
    QFETCH(QString, write);
    Database& db = m_ts->db();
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
    const qint64 lunch = Fixture::addReservation(db, QDateTime(Day, QTime(12, 0)),
                                                 QDateTime(Day, QTime(13, 30)), 7, 1, acme);
    Fixture::assignTable(db, lunch, m_t2);
    db.execute(QStringLiteral("UPDATE Reservation SET ReservationStatusID = 2 WHERE ID = ?"),
               {m_other});
    Fixture::assignTable(db, m_other, m_t1);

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
    QVERIFY(Availability::clashesOfHeldTables(
                db, m_other,
                {QDateTime(Day, QTime(14, 0), Qt::UTC), QDateTime(Day, QTime(19, 45), Qt::UTC)})
                .isEmpty());
}

void TestBookingGuard::olderBookGetsTheGuards()
{
    const QString path = m_ts->dir() + QStringLiteral("/old.mdb");
    {
        Database db;
        db.open(path);
        for (const QString& name : bookingGuardNames())
            db.execute(QStringLiteral("DROP TRIGGER %1").arg(name));
        // Nor had a book of version 2 a place for the floor plan's picture.
        db.execute(QStringLiteral("ALTER TABLE visuallayoutsettings DROP COLUMN picture"));
        db.execute(QStringLiteral("PRAGMA user_version = 2"));
    }
    Database db;
    QCOMPARE(db.open(path), Database::OpenStatus::Opened);
    QCOMPARE(db.schemaVersion(), Database::SchemaVersion);
    // Other triggers (the customer name search's) are no guards; only the guards are counted.
    int guards = 0;
    for (const QString& name : bookingGuardNames())
        guards += db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                           "'trigger' AND name = ?"),
                            {name})
                      .toInt();
    QCOMPARE(guards, bookingGuardNames().size());
}

QTEST_GUILESS_MAIN(TestBookingGuard)
#include "tst_bookingguard.moc"
