/*
 * Checks the helpers that turn dates, times, money, cover counts and list selections to and from
 * text. Each private slot is one test, and a slot with a _data partner runs once per table row,
 * with QFETCH reading that row's columns. In the money and covers tables, -1 marks input the
 * parser must refuse, and it is compared with std::nullopt. Money is also sent through formatMoney
 * and then parseMoney in several locales, so that whatever is shown can be read back to the same
 * cents.
 */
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
        // Month and day are not zero-padded: 5 September 2002 gives "2002-9-5".
        QTest::newRow("single digits") << QVariant(QDate(2002, 9, 5)) << QStringLiteral("2002-9-5");
        QTest::newRow("two digits")
            << QVariant(QDate(2002, 12, 25)) << QStringLiteral("2002-12-25");
        // Only the date part is kept; the 23:00 time does not roll the value into the next day.
        QTest::newRow("date-time")
            << QVariant(QDateTime(QDate(2026, 1, 2), QTime(23, 0))) << QStringLiteral("2026-1-2");
        // Text that is not a date and a null value both give an empty string.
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
        // Inner quotes stay as they are rather than being doubled; only the outer pair is added.
        QCOMPARE(QuoteText(QStringLiteral("a \"b\"")), QStringLiteral("\"a \"b\"\""));
        QString text = QStringLiteral("one");
        // The CR LF break goes after the appended text, not before it.
        AppendLine(text, QStringLiteral("two"));
        QCOMPARE(text, QStringLiteral("onetwo\r\n"));
        // The text stops at the first NUL character; text without one comes back whole.
        QCOMPARE(CutAtNul(QStringLiteral("abc") + QChar(0) + QStringLiteral("def")),
                 QStringLiteral("abc"));
        QCOMPARE(CutAtNul(QStringLiteral("whole")), QStringLiteral("whole"));
    }

    void storageForms()
    {
        const QDateTime dt(QDate(2026, 12, 31), QTime(23, 45));
        // The stored form is year-month-day, a space, then 24-hour time with seconds, all
        // zero-padded.
        QCOMPARE(toDbDateTime(dt), QStringLiteral("2026-12-31 23:45:00"));
        // Read back as the same wall-clock date and time, with no zone.
        const QDateTime back = fromDbDateTime(toDbDateTime(dt));
        QCOMPARE(back.date(), dt.date());
        QCOMPARE(back.time(), dt.time());
        QCOMPARE(back.timeSpec(), Qt::UTC);
        QCOMPARE(toDbTime(QTime(9, 5)), QStringLiteral("09:05:00"));
        // A full date-time is accepted and only its time is kept; a bare time is accepted as well.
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
        // -12345650 cents is -123,456.50, big enough to need group separators; the rows after it
        // try the same size of amount with other minus signs, groupings, separators and digits.
        QTest::newRow("en_US negative") << QStringLiteral("en_US") << qint64(-12345650);
        QTest::newRow("sv_SE minus sign") << QStringLiteral("sv_SE") << qint64(-12345650);
        QTest::newRow("hi_IN grouping") << QStringLiteral("hi_IN") << qint64(-12345650);
        QTest::newRow("de_CH apostrophe") << QStringLiteral("de_CH") << qint64(12345650);
        QTest::newRow("ar_EG digits") << QStringLiteral("ar_EG") << qint64(-12345650);
    }

    void moneyRoundTrips()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, cents);
        const QLocale l(locale);
        const auto back = parseMoney(formatMoney(cents, l), l);
        // On failure, the formatted text is printed, so the locale's output can be seen.
        QVERIFY2(back.has_value(), qPrintable(formatMoney(cents, l)));
        QCOMPARE(*back, cents);
    }

    void moneyTakesOnlyPlainAmounts_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents"); // -1: refused
        const QLocale us(QStringLiteral("en_US"));
        const QLocale de(QStringLiteral("de_DE"));
        const QLocale fr(QStringLiteral("fr_FR"));
        // A single fraction digit counts as tens of cents: 12.5 gives 1250.
        QTest::newRow("plain") << us << QStringLiteral("12.5") << qint64(1250);
        QTest::newRow("grouped") << us << QStringLiteral("1,234.50") << qint64(123450);
        QTest::newRow("symbol") << us << QStringLiteral("$7") << qint64(700);
        QTest::newRow("one sign") << us << QStringLiteral("-5") << qint64(-500);
        QTest::newRow("locale form") << de << QStringLiteral("1.234,5") << qint64(123450);
        // In de_DE the point-decimal form is also taken, so 12.50 gives 1250.
        QTest::newRow("C form elsewhere") << de << QStringLiteral("12.50") << qint64(1250);
        // A plain typed space is accepted as the French group separator.
        QTest::newRow("typed space for a group")
            << fr << QStringLiteral("1 234,50") << qint64(123450);
        // Every row from here on is refused: a second sign, a sign inside brackets, an exponent, a
        // group of fewer than three digits, a symbol between digits, two decimal points, words, a
        // bare symbol and empty text.
        QTest::newRow("two signs") << us << QStringLiteral("--5") << qint64(-1);
        QTest::newRow("sign and brackets") << us << QStringLiteral("(-5)") << qint64(-1);
        QTest::newRow("exponent") << us << QStringLiteral("1e3") << qint64(-1);
        QTest::newRow("bad grouping") << us << QStringLiteral("1,2") << qint64(-1);
        QTest::newRow("symbol inside") << us << QStringLiteral("5$5") << qint64(-1);
        QTest::newRow("two points") << us << QStringLiteral("1.2.3") << qint64(-1);
        QTest::newRow("words") << us << QStringLiteral("twelve") << qint64(-1);
        QTest::newRow("symbol alone") << us << QStringLiteral("$") << qint64(-1);
        QTest::newRow("empty") << us << QString() << qint64(-1);
    }

    void moneyTakesOnlyPlainAmounts()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        QCOMPARE(parseMoney(text, locale),
                 cents == -1 ? std::nullopt : std::optional<qint64>(cents));
    }

    void coversAreWholeNumbersUpToTheLimit_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("covers"); // -1: refused
        const QLocale us(QStringLiteral("en_US"));
        QTest::newRow("zero") << us << QStringLiteral("0") << 0;
        // Spaces around the number are trimmed.
        QTest::newRow("spaces around") << us << QStringLiteral(" 12 ") << 12;
        // 9999 is accepted and equals MaxCovers, while 10000 below is refused.
        QTest::newRow("largest") << us << QStringLiteral("9999") << MaxCovers;
        // Digits written in the locale's own script are read too.
        QTest::newRow("locale's digits")
            << QLocale(QStringLiteral("ar_EG")) << QStringLiteral("\u0661\u0662") << 12;
        QTest::newRow("too many") << us << QStringLiteral("10000") << -1;
        // Values past the limit are refused both at int's maximum and beyond what an int can hold.
        QTest::newRow("int max") << us << QStringLiteral("2147483647") << -1;
        QTest::newRow("beyond int") << us << QStringLiteral("99999999999") << -1;
        QTest::newRow("negative") << us << QStringLiteral("-1") << -1;
        // A leading plus is refused, as are fractions, exponents and words.
        QTest::newRow("plus sign") << us << QStringLiteral("+4") << -1;
        QTest::newRow("fraction") << us << QStringLiteral("2.5") << -1;
        QTest::newRow("exponent") << us << QStringLiteral("1e3") << -1;
        QTest::newRow("word") << us << QStringLiteral("four") << -1;
        QTest::newRow("empty") << us << QString() << -1;
    }

    void coversAreWholeNumbersUpToTheLimit()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QFETCH(int, covers);
        QCOMPARE(parseCovers(text, locale),
                 covers == -1 ? std::nullopt : std::optional<int>(covers));
    }

    void listSelection()
    {
        QComboBox list;
        list.addItem(QStringLiteral("Lunch"), 30);
        list.addItem(QStringLiteral("Dinner"), 60);
        list.addItem(QStringLiteral("Dinner"), 90);
        // With two items titled "Dinner", the first one, index 1, is selected.
        SelectListItemByText(&list, QStringLiteral("Dinner"));
        QCOMPARE(list.currentIndex(), 1);
        // An unknown text leaves the current item as it was.
        SelectListItemByText(&list, QStringLiteral("Supper"));
        QCOMPARE(list.currentIndex(), 1);
        // The string "90" finds the item whose data is the integer 90.
        SelectListItemByData(&list, QStringLiteral("90"));
        QCOMPARE(list.currentIndex(), 2);
        // Unknown data also leaves the selection unchanged.
        SelectListItemByData(&list, QStringLiteral("45"));
        QCOMPARE(list.currentIndex(), 2);
        QCOMPARE(selectedItemData(&list), 90);
        QComboBox empty;
        // On an empty list both selectors do nothing, so currentIndex stays -1, and
        // selectedItemData then returns the fallback it was given, 3.
        SelectListItemByText(&empty, QStringLiteral("Lunch"));
        SelectListItemByData(&empty, 1);
        QCOMPARE(empty.currentIndex(), -1);
        QCOMPARE(selectedItemData(&empty, 3), 3);
    }
};

QTEST_MAIN(TestValues)
#include "tst_values.moc"
