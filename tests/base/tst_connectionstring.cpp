#include "TestSupport.h"

#include "base/core/ConnectionString.h"
#include "base/core/Database.h"

#include <QUrl>
#include <QtTest>

namespace
{

// The secret every case hides; nothing shown may contain it.
const QString kSecret = QStringLiteral("SeCrEt");

// The options in one line, by keyword: "dbname=orlenza, host=db1".
QString listed(const ConnectionString::Parsed& parsed)
{
    QStringList pairs;
    for (auto it = parsed.options.cbegin(); it != parsed.options.cend(); ++it)
        pairs << it.key() + QLatin1Char('=') + it.value();
    return pairs.join(QStringLiteral(", "));
}

// The same options as a URI: the database in the path, the rest as its parameters.
QString asUri(const QMap<QString, QString>& options)
{
    const auto encoded = [](const QString& s) {
        return QString::fromLatin1(QUrl::toPercentEncoding(s));
    };
    QStringList parameters;
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        if (it.key() != QLatin1String("dbname"))
            parameters << it.key() + QLatin1Char('=') + encoded(it.value());
    }
    return QStringLiteral("postgresql:///") + encoded(options.value(QStringLiteral("dbname"))) +
           QLatin1Char('?') + parameters.join(QLatin1Char('&'));
}

} // namespace

class TestConnectionString : public QObject
{
    Q_OBJECT

private slots:
    // Read by libpq: the options either form gives, and whether it names a password. An
    // unreadable string gives libpq's reason, without the secret.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("password");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("error");

        QTest::newRow("pairs") << "host=db1 dbname=orlenza user=orlenza" << true << false
                               << "dbname=orlenza, host=db1, user=orlenza" << QString();
        QTest::newRow("pairs, quoted with escapes")
            << R"(host=db1 application_name = 'O\'Brien\\s book')" << true << false
            << R"(application_name=O'Brien\s book, host=db1)" << QString();
        QTest::newRow("pairs, Qt's semicolons") << " host=db1;dbname=orlenza " << true << false
                                                << "dbname=orlenza, host=db1" << QString();
        QTest::newRow("pairs, a password") << "host=db1 password=SeCrEt" << true << true
                                           << "host=db1, password=SeCrEt" << QString();
        QTest::newRow("pairs, an empty password")
            << "host=db1 password=''" << true << false << "host=db1, password=" << QString();
        QTest::newRow("pairs, a key's password") << "host=db1 sslpassword=SeCrEt" << true << true
                                                 << "host=db1, sslpassword=SeCrEt" << QString();
        QTest::newRow("URI") << "postgresql://orlenza@db1:5433/orlenza?sslmode=require" << true
                             << false
                             << "dbname=orlenza, host=db1, port=5433, sslmode=require, user=orlenza"
                             << QString();
        QTest::newRow("URI, socket folder")
            << "postgresql:///orlenza?host=/tmp/pg&user=orlenza" << true << false
            << "dbname=orlenza, host=/tmp/pg, user=orlenza" << QString();
        QTest::newRow("URI, percent-encoded")
            << "postgres://us%40er@db%31/my%20book?application_name=a%26b%27" << true << false
            << "application_name=a&b', dbname=my book, host=db1, user=us@er" << QString();
        QTest::newRow("URI, user:password@")
            << "postgresql://orlenza:Se%43rEt@db1/orlenza" << true << true
            << "dbname=orlenza, host=db1, password=SeCrEt, user=orlenza" << QString();
        QTest::newRow("URI, ?password=")
            << "postgresql://db1/orlenza?user=orlenza&password=SeCrEt" << true << true
            << "dbname=orlenza, host=db1, password=SeCrEt, user=orlenza" << QString();
        QTest::newRow("malformed pairs")
            << "host=db1 dbname" << false << false << QString() << R"(after "dbname")";
        QTest::newRow("unknown keyword")
            << "host=db1 colour=blue" << false << false << QString() << R"("colour")";
        QTest::newRow("malformed pairs, a password")
            << "host=db1 password=Se CrEt" << false << true << QString() << R"(after "CrEt")";
        QTest::newRow("malformed URI, a password")
            << "postgresql://orlenza:SeCrEt@[::1/orlenza" << false << true << QString()
            << "postgresql://orlenza:*****@[::1/orlenza";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(bool, password);
        QFETCH(QString, options);
        QFETCH(QString, error);
        const ConnectionString::Parsed parsed = ConnectionString::parse(text);
        QCOMPARE(parsed.ok, ok);
        QCOMPARE(parsed.namesPassword, password);
        QCOMPARE(listed(parsed), options);
        QVERIFY2(parsed.error.contains(error), qPrintable(parsed.error));
        QVERIFY2(!parsed.error.contains(kSecret), qPrintable(parsed.error));
        QCOMPARE(parsed.error.isEmpty(), ok);
        // The normalized pairs are read back to the very same options.
        const ConnectionString::Parsed again = ConnectionString::parse(parsed.normalized());
        QVERIFY(again.ok);
        QCOMPARE(again.options, parsed.options);
    }

    // Any text: each password's value masked, everything else left as it was.
    void mask_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");

        QTest::newRow("pairs in a message")
            << "Unable to open database host=db1 password=SeCrEt dbname=orlenza\nIt failed."
            << "Unable to open database host=db1 password=***** dbname=orlenza\nIt failed.";
        QTest::newRow("quoted, spaced, any case")
            << R"(host=db1 PassWord = 'Se\'C rEt' user=orlenza)"
            << "host=db1 PassWord=***** user=orlenza";
        QTest::newRow("unterminated quote") << "host=db1 password='SeCrEt user=orlenza"
                                            << "host=db1 password=*****";
        QTest::newRow("a key's password") << "sslpassword=SeCrEt host=db1"
                                          << "sslpassword=***** host=db1";
        QTest::newRow("URI user:password@")
            << "Unable to open database postgresql://orlenza:SeCrEt@db1/orlenza\nIt failed."
            << "Unable to open database postgresql://orlenza:*****@db1/orlenza\nIt failed.";
        QTest::newRow("URI, percent-encoded password") << "(postgres://orlenza:Se%43r%40Et@db1)"
                                                       << "(postgres://orlenza:*****@db1)";
        QTest::newRow("URI ?password=")
            << "postgresql://db1/orlenza?password=SeCrEt&sslmode=require"
            << "postgresql://db1/orlenza?password=*****&sslmode=require";
        QTest::newRow("URI, percent-encoded keyword")
            << "postgresql://db1/orlenza?user=orlenza&pass%77ord=SeCrEt"
            << "postgresql://db1/orlenza?user=orlenza&pass%77ord=*****";
        for (const char* kept :
             {"postgresql://orlenza@db1:5432/orlenza", "postgresql://db1:5432/orlenza",
              "host=db1 passfile=/home/o/.pgpass user=orlenza",
              "Contact support@orlenza.example: the server db1:5432 is down."})
            QTest::newRow(kept) << kept << kept;
    }
    void mask()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(ConnectionString::mask(text), masked);
        QCOMPARE(ConnectionString::mask(masked), masked);
    }

    // Refused before any connection is tried, and the reason holds no secret.
    void openServerRefusesWithoutShowingTheSecret_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("said");
        const int password = int(Database::Refusal::PasswordInConnection);
        const QString passwordText = Database::refusalText(Database::Refusal::PasswordInConnection);
        QTest::newRow("pairs") << "host=db1 password=SeCrEt" << password << passwordText;
        QTest::newRow("URI user:password@")
            << "postgresql://orlenza:SeCrEt@db1/orlenza" << password << passwordText;
        QTest::newRow("URI ?password=")
            << "postgres://db1/orlenza?password=SeCrEt" << password << passwordText;
        QTest::newRow("unreadable URI with a password")
            << "postgresql://orlenza:SeCrEt@[::1/orlenza" << password << passwordText;
        QTest::newRow("unreadable pairs")
            << "host=db1 dbname" << int(Database::Refusal::UnreadableConnection)
            << R"(missing "=" after "dbname")";
    }
    void openServerRefusesWithoutShowingTheSecret()
    {
        QFETCH(QString, connection);
        QFETCH(int, refusal);
        QFETCH(QString, said);
        Database db;
        QCOMPARE(db.openServer(connection), Database::OpenStatus::Refused);
        QCOMPARE(int(db.refusal()), refusal);
        QVERIFY(!db.isOpen());
        QVERIFY2(db.lastOpenError().contains(said), qPrintable(db.lastOpenError()));
        QVERIFY(!db.lastOpenError().contains(kSecret));
    }

    // The test server's own string written as a URI opens the book there.
    void uriOpensTheServerBook()
    {
        if (testServer().isEmpty())
            QSKIP("ORLENZA_TEST_SERVER is not set");
        struct Scratch {
            QString name = createServerDatabase();
            ~Scratch() { dropServerDatabase(name); }
        } scratch;
        QMap<QString, QString> options = ConnectionString::parse(testServer()).options;
        options.insert(QStringLiteral("dbname"), scratch.name);
        const QString uri = asUri(options);

        Database db;
        QCOMPARE(db.openServer(uri), Database::OpenStatus::Created);
        QVERIFY(db.isServer());
        QCOMPARE(db.filePath(), uri);
        QCOMPARE(db.scalar(QStringLiteral("SELECT current_database()")).toString(), scratch.name);
        db.close();
        QCOMPARE(db.openServer(uri), Database::OpenStatus::Opened);
    }
};

QTEST_GUILESS_MAIN(TestConnectionString)
#include "tst_connectionstring.moc"
