#include "base/ui/ListHelpers.h"
#include "data/core/Values.h"

#include <QComboBox>
#include <QtTest>

class TestValues : public QObject
{
    Q_OBJECT

private slots:
    void sqlDateText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("single digits") << QVariant(QDate(2002, 9, 5)) << QStringLiteral("2002-9-5");
        QTest::newRow("two digits")
            << QVariant(QDate(2002, 12, 25)) << QStringLiteral("2002-12-25");
        QTest::newRow("date-time")
            << QVariant(QDateTime(QDate(2026, 1, 2), QTime(23, 0))) << QStringLiteral("2026-1-2");
        QTest::newRow("not a date") << QVariant(QStringLiteral("soon")) << QString();
        QTest::newRow("null") << QVariant() << QString();
    }

    void sqlDateText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(SqlDateText(value), expected);
    }

    void textHelpers()
    {
        QCOMPARE(NullToText(QVariant()), QString());
        QCOMPARE(NullToText(QVariant(7)), QStringLiteral("7"));
        QCOMPARE(QuoteText(QStringLiteral("12 Main St")), QStringLiteral("\"12 Main St\""));
        QCOMPARE(QuoteText(QStringLiteral("a \"b\"")), QStringLiteral("\"a \"b\"\""));
        QString text = QStringLiteral("one");
        AppendLine(text, QStringLiteral("two"));
        QCOMPARE(text, QStringLiteral("onetwo\r\n"));
        QCOMPARE(CutAtNul(QStringLiteral("abc") + QChar(0) + QStringLiteral("def")),
                 QStringLiteral("abc"));
        QCOMPARE(CutAtNul(QStringLiteral("whole")), QStringLiteral("whole"));
    }

    void storageForms()
    {
        const QDateTime dt(QDate(2026, 12, 31), QTime(23, 45));
        QCOMPARE(toDbDateTime(dt), QStringLiteral("2026-12-31 23:45:00"));
        // Read back as the same wall-clock date and time, with no zone.
        const QDateTime back = fromDbDateTime(toDbDateTime(dt));
        QCOMPARE(back.date(), dt.date());
        QCOMPARE(back.time(), dt.time());
        QCOMPARE(back.timeSpec(), Qt::UTC);
        QCOMPARE(toDbTime(QTime(9, 5)), QStringLiteral("09:05:00"));
        QCOMPARE(fromDbTime(QStringLiteral("1899-12-30 14:00:00")), QTime(14, 0));
        QCOMPARE(fromDbTime(QStringLiteral("11:00:00")), QTime(11, 0));
    }

    void moneyRoundTrips_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("en_US") << QStringLiteral("en_US") << qint64(1250);
        QTest::newRow("en_GB thousands") << QStringLiteral("en_GB") << qint64(123456789);
        QTest::newRow("de_DE") << QStringLiteral("de_DE") << qint64(99);
        QTest::newRow("fr_FR negative") << QStringLiteral("fr_FR") << qint64(-500);
        QTest::newRow("zero") << QStringLiteral("en_US") << qint64(0);
    }

    void moneyRoundTrips()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, cents);
        const QLocale l(locale);
        const auto back = parseMoney(formatMoney(cents, l), l);
        QVERIFY2(back.has_value(), qPrintable(formatMoney(cents, l)));
        QCOMPARE(*back, cents);
    }

    void moneyRejectsText()
    {
        const QLocale us(QStringLiteral("en_US"));
        QCOMPARE(parseMoney(QStringLiteral("12.5"), us), std::optional<qint64>(1250));
        QVERIFY(!parseMoney(QStringLiteral("twelve"), us));
        QVERIFY(!parseMoney(QString(), us));
    }

    void listSelection()
    {
        QComboBox list;
        list.addItem(QStringLiteral("Lunch"), 30);
        list.addItem(QStringLiteral("Dinner"), 60);
        list.addItem(QStringLiteral("Dinner"), 90);
        SelectListItemByText(&list, QStringLiteral("Dinner"));
        QCOMPARE(list.currentIndex(), 1);
        SelectListItemByText(&list, QStringLiteral("Supper"));
        QCOMPARE(list.currentIndex(), 1);
        SelectListItemByData(&list, QStringLiteral("90"));
        QCOMPARE(list.currentIndex(), 2);
        SelectListItemByData(&list, QStringLiteral("45"));
        QCOMPARE(list.currentIndex(), 2);
        QCOMPARE(selectedItemData(&list), 90);
        QComboBox empty;
        SelectListItemByText(&empty, QStringLiteral("Lunch"));
        SelectListItemByData(&empty, 1);
        QCOMPARE(empty.currentIndex(), -1);
        QCOMPARE(selectedItemData(&empty, 3), 3);
    }
};

QTEST_MAIN(TestValues)
#include "tst_values.moc"
