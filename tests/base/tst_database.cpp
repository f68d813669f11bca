#include "TestSupport.h"

#include "base/core/Database.h"
#include "base/core/Progress.h"
#include "data/core/Lookups.h"
#include "data/core/SettingsRow.h"
#include "data/core/Values.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

namespace
{

ino_t inode(const QString& path)
{
    struct stat st {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

int count(Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM [%1]").arg(table)).toInt();
}

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void newFileHasSchemaAndFixedRows()
    {
        QTemporaryDir dir;
        Database db;
        QCOMPARE(db.open(dir.filePath("db.mdb")), Database::OpenStatus::Created);
        QCOMPARE(db.schemaVersion(), Database::SchemaVersion);
        QCOMPARE(db.scalar("PRAGMA foreign_keys").toInt(), 1);
        QCOMPARE(db.scalar("PRAGMA journal_mode").toString(), QStringLiteral("wal"));

        QCOMPARE(db.scalar("SELECT name FROM ReservationStatus WHERE id = 5").toString(),
                 QStringLiteral("Canceled"));
        QCOMPARE(
            db.scalar("SELECT count(*) FROM ReservationStatus WHERE id BETWEEN 1 AND 8").toInt(),
            8);
        QCOMPARE(db.scalar("SELECT count(*) FROM Customer WHERE id = 1").toInt(), 1);
        QCOMPARE(db.scalar("SELECT name FROM TableBlock WHERE id = 1").toString(),
                 QStringLiteral("None"));
        QCOMPARE(db.scalar("SELECT enabled + alldates + availbreak + availlunch + availdinner "
                           "FROM TableBlock WHERE id = 1")
                     .toInt(),
                 5);
        for (const char* table : {"specialoccassion", "MealPlan", "CustomerType", "Venue"})
            QVERIFY2(db.scalar(QStringLiteral("SELECT count(*) FROM [%1] WHERE id = 1")
                                   .arg(QLatin1String(table)))
                             .toInt() == 1,
                     table);
        QCOMPARE(db.scalar("SELECT count(*) FROM Referral WHERE id = 3").toInt(), 1);
        QCOMPARE(count(db, "settings"), 1);
        QCOMPARE(count(db, "visuallayoutsettings"), 1);
        const auto row = readSettingsRow(db);
        QVERIFY(row);
        QCOMPARE(row->coverName, QStringLiteral("Cover"));

        // Every column the screens name exists.
        const QStringList reservationColumns = {"ID",
                                                "ReservationDate",
                                                "ReservationToDate",
                                                "BookedUserID",
                                                "CustomerID",
                                                "Notes",
                                                "NoGuests",
                                                "PaymentMethod",
                                                "CreditCardNo",
                                                "CreditCardExpiry",
                                                "CreditCardType",
                                                "ReservationStatusID",
                                                "SpecialOccassionID",
                                                "MealPlanID",
                                                "price",
                                                "takenby",
                                                "VenueID"};
        for (const QString& c : reservationColumns)
            QVERIFY2(
                db.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('Reservation') "
                                         "WHERE lower(name) = lower(?)"),
                          {c})
                        .toInt() == 1,
                qPrintable(c));
        const QStringList customerColumns = {
            "Salutation", "FirstName",   "LastName",   "BusinessName",   "Address1",
            "Address2",   "City",        "State",      "PostCode",       "Country",
            "Phone",      "Mobile",      "Fax",        "Email",          "RoomNo",
            "AccountNo",  "Preferences", "ReferralID", "CustomerTypeID", "SubmittedDate"};
        for (const QString& c : customerColumns)
            QVERIFY2(db.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('Customer') "
                                              "WHERE lower(name) = lower(?)"),
                               {c})
                             .toInt() == 1,
                     qPrintable(c));
        for (const char* table :
             {"ReservationTable", "table", "TableBlock", "Table_TableBlock", "visuallayout"})
            QVERIFY(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"),
                              {QString::fromLatin1(table)})
                        .toInt() == 1);
    }

    void secondOpenAddsNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("db.mdb");
        QStringList before;
        {
            Database db;
            db.open(path);
            db.insert("Venue", {{"Name", "Terrace"}});
            for (const char* t : {"ReservationStatus", "Venue", "Customer", "Referral", "settings"})
                before << QString::number(count(db, t));
        }
        Database db;
        QCOMPARE(db.open(path), Database::OpenStatus::Opened);
        QStringList after;
        for (const char* t : {"ReservationStatus", "Venue", "Customer", "Referral", "settings"})
            after << QString::number(count(db, t));
        QCOMPARE(after, before);
    }

    void lostSettingsRowIsRestored()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("db.mdb");
        {
            Database db;
            db.open(path);
            db.execute("UPDATE settings SET covername = 'Seat'");
            db.execute("DELETE FROM visuallayoutsettings");
        }
        {
            Database db;
            db.open(path);
            QCOMPARE(count(db, "visuallayoutsettings"), 1);
            QCOMPARE(db.scalar("SELECT covername FROM settings").toString(),
                     QStringLiteral("Seat"));
            db.execute("DELETE FROM settings");
        }
        Database db;
        db.open(path);
        QCOMPARE(count(db, "settings"), 1);
        QCOMPARE(db.scalar("SELECT covername FROM settings").toString(), QStringLiteral("Cover"));
    }

    void awkwardTextRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophe") << QStringLiteral("O'Neil");
        QTest::newRow("quotes") << QStringLiteral("the \"corner\" table");
        QTest::newRow("sql") << QStringLiteral("x'; DROP TABLE Customer; --");
        QTest::newRow("unicode") << QStringLiteral("Zoë Ångström – 東京 🍽");
        QTest::newRow("long") << QString(10000, QLatin1Char('a')) + QStringLiteral("'z");
    }

    void awkwardTextRoundTrips()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        Database db;
        db.open(dir.filePath("db.mdb"));
        const qint64 id = db.insert("Customer", {{"LastName", text}, {"Preferences", text}});
        db.execute("UPDATE Customer SET FirstName = ? WHERE id = ?", {text, id});
        QSqlQuery q =
            db.query("SELECT FirstName, LastName, Preferences FROM Customer WHERE id = ?", {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), text);
        QCOMPARE(q.value(1).toString(), text);
        QCOMPARE(q.value(2).toString(), text);
        QCOMPARE(db.scalar("SELECT count(*) FROM Customer WHERE LastName = ?", {text}).toInt(), 1);
        QCOMPARE(count(db, "Customer"), 2);
    }

    void idsAreSixtyFourBit()
    {
        QTemporaryDir dir;
        Database db;
        db.open(dir.filePath("db.mdb"));
        db.insert("Customer", {{"ID", Q_INT64_C(5000000000)}, {"LastName", "Big"}});
        const qint64 next = db.insert("Customer", {{"LastName", "Next"}});
        QCOMPARE(next, Q_INT64_C(5000000001));
    }

    void transactionIsAllOrNothing()
    {
        QTemporaryDir dir;
        Database db;
        db.open(dir.filePath("db.mdb"));
        const int before = count(db, "Venue");
        QVERIFY_THROWS_EXCEPTION(DbError, db.transaction([&] {
            db.insert("Venue", {{"Name", "Garden"}});
            db.execute("INSERT INTO NoSuchTable VALUES (1)");
        }));
        QCOMPARE(count(db, "Venue"), before);
    }

    void compactionKeepsDataAccessAndNothingBeside()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("db.mdb");
        Database db;
        db.open(path);
        db.transaction([&] {
            for (int i = 0; i < 500; ++i)
                db.insert("Customer", {{"LastName", QStringLiteral("Guest %1").arg(i)}});
        });
        db.execute("DELETE FROM Customer WHERE id > 100");
        db.insert("Venue", {{"Name", "Terrace"}});
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::WriteGroup));
        const ino_t before = inode(path);

        QString error;
        QVERIFY2(db.closeCompacted(&error, nullptr, Database::Compaction::Always),
                 qPrintable(error));
        QVERIFY(inode(path) != before);
        const QFile::Permissions modeBits(0x7077);
        QCOMPARE(QFile::permissions(path) & modeBits,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"db.mdb"});
        QCOMPARE(db.open(path), Database::OpenStatus::Opened);
        QCOMPARE(count(db, "Customer"), 100);
        QCOMPARE(db.scalar("SELECT count(*) FROM Venue WHERE name = 'Terrace'").toInt(), 1);
    }

    void staleTemporaryFileIsRemovedFirst()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("db.mdb");
        Database db;
        db.open(path);
        QFile stale(dir.filePath("db.tmp"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("left over from a crash");
        stale.close();
        QVERIFY(db.closeCompacted(nullptr, nullptr, Database::Compaction::Always));
        QVERIFY(!QFile::exists(dir.filePath("db.tmp")));
        QCOMPARE(db.open(path), Database::OpenStatus::Opened);
    }

    // Whatever stands in the way, the book stays the file it was, with everything in it.
    void compactionThatCannotRunLeavesTheBook_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("db.tmp cannot be removed") << "tmp";
        QTest::newRow("book made read-only") << "read-only";
        QTest::newRow("another program holds the book") << "other program";
    }

    void compactionThatCannotRunLeavesTheBook()
    {
        QFETCH(QString, obstacle);
        QTemporaryDir dir;
        const QString path = dir.filePath("db.mdb");
        Database db;
        db.open(path);
        db.insert("Venue", {{"Name", "Terrace"}});
        const ino_t before = inode(path);
        std::unique_ptr<QSqlDatabase> other;
        if (obstacle == "tmp")
            QVERIFY(QDir(dir.path()).mkpath("db.tmp/keep"));
        if (obstacle == "read-only")
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        if (obstacle == "other program") {
            other = std::make_unique<QSqlDatabase>(QSqlDatabase::addDatabase("QSQLITE", "other"));
            other->setDatabaseName(path);
            QVERIFY(other->open());
            QVERIFY(QSqlQuery(*other).exec("SELECT count(*) FROM Venue"));
        }

        QVERIFY(!db.closeCompacted(nullptr, nullptr, Database::Compaction::Always));
        QCOMPARE(inode(path), before);
        if (other) {
            QVERIFY(QSqlQuery(*other).exec("INSERT INTO Venue (Name) VALUES ('Garden')"));
            other->close();
            other.reset();
            QSqlDatabase::removeDatabase("other");
        }
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(db.open(path), Database::OpenStatus::Opened);
        QCOMPARE(
            db.scalar("SELECT count(*) FROM Venue WHERE name IN ('Terrace', 'Garden')").toInt(),
            obstacle == "other program" ? 2 : 1);
    }

    // Closing rewrites the book only when that gives back a real share of it; a stop asked for
    // while the copy is written leaves the book as it was.
    void compactionRunsWhenWorthIt_data()
    {
        QTest::addColumn<int>("kept");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("compacted");
        QTest::newRow("nothing to reclaim") << 2000 << false << false;
        QTest::newRow("a few rows removed") << 1900 << false << false;
        QTest::newRow("most rows removed") << 100 << false << true;
        QTest::newRow("most rows removed, stopped") << 100 << true << false;
    }

    void compactionRunsWhenWorthIt()
    {
        QFETCH(int, kept);
        QFETCH(bool, stop);
        QFETCH(bool, compacted);
        QTemporaryDir dir;
        const QString path = dir.filePath("db.mdb");
        Database db;
        db.open(path);
        db.transaction([&] {
            for (int i = 0; i < 2000; ++i)
                db.insert("Customer", {{"LastName", QString(200, QLatin1Char('x'))},
                                       {"Preferences", QString(400, QLatin1Char('y'))}});
        });
        db.execute("DELETE FROM Customer WHERE id > ?", {kept + 1});
        db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
        const ino_t before = inode(path);

        struct Recorded : Progress {
            bool stop = false;
            int calls = 0;
            void start(const QString&, qint64) override {}
            bool advance(qint64) override { return ++calls, !stop; }
        } progress;
        progress.stop = stop;
        QString why;
        QCOMPARE(db.closeCompacted(&why, &progress), compacted);
        QCOMPARE(inode(path) != before, compacted);
        // The copy was watched whenever it was written.
        QCOMPARE(progress.calls > 0, compacted || stop);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"db.mdb"});
        QCOMPARE(db.open(path), Database::OpenStatus::Opened);
        QCOMPARE(count(db, "Customer"), kept + 1);
    }

    void compactionThroughALinkKeepsTheLink()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("real"));
        const QString real = dir.filePath("real/db.mdb");
        const QString link = dir.filePath("db.mdb");
        {
            Database db;
            db.open(real);
        }
        QVERIFY(QFile::link(real, link));
        Database db;
        QCOMPARE(db.open(link), Database::OpenStatus::Opened);
        QCOMPARE(db.bookPath(), QFileInfo(real).canonicalFilePath());
        db.insert("Venue", {{"Name", "Terrace"}});
        const ino_t before = inode(real);
        QVERIFY(db.closeCompacted(nullptr, nullptr, Database::Compaction::Always));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), QFileInfo(real).absoluteFilePath());
        QVERIFY(inode(real) != before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"db.mdb"});
        QCOMPARE(db.open(real), Database::OpenStatus::Opened);
        QCOMPARE(db.scalar("SELECT count(*) FROM Venue WHERE name = 'Terrace'").toInt(), 1);
    }

    // One program per book: a second connection is refused, whichever path names the file,
    // until the first lets go.
    void bookIsHeldByOneConnection()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("db.mdb");
        QVERIFY(QFile::link(dir.path(), dir.filePath("alias")));
        Database first;
        QCOMPARE(first.open(path), Database::OpenStatus::Created);
        Database second;
        QCOMPARE(second.open(dir.filePath("alias/db.mdb")), Database::OpenStatus::Refused);
        QCOMPARE(second.refusal(), Database::Refusal::HeldByOrlenza);
        QCOMPARE(second.bookPath(), first.bookPath());
        QVERIFY(!second.isOpen());
        first.close();
        QCOMPARE(second.open(dir.filePath("alias/db.mdb")), Database::OpenStatus::Opened);
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
