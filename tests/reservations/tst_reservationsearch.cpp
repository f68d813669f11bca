/*
 * Drives the reservation search dialog and the ReservationSearch reader against a fresh test
 * database. fill seeds five reservations around day boundaries and returns their ids in a Book,
 * and setRange types a date range into the dialog and presses search. Each test then compares grid
 * row ids, cell texts or the session's FoundReservationId with those ids. One test changes the
 * default locale and must put it back, since later tests read dates and times in it.
 */
#include "TestSupport.h"

#include "base/ui/Grid.h"
#include "reservations/core/ReservationSearch.h"
#include "reservations/ui/frmReservationSearch.h"

#include <QDateEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

class TestReservationSearch : public QObject
{
    Q_OBJECT

    struct Book {
        // Ids returned for the seeded reservations; rows are matched against them through
        // Grid::rowData rather than fixed numbers.
        qint64 first = 0;
        qint64 lastMinute = 0;
        qint64 nextMidnight = 0;
        qint64 cancelled = 0;
        qint64 placeholder = 0;
    };

    // Adds one customer and five reservations: midnight on day 1, 11:59 PM on day 3 ending 1 AM
    // the next day, midnight on day 4, status 5 at 7 PM on day 1, and status 4 with no customer at
    // 8 PM on day 1. The 11:59 PM and midnight pair sit on either side of a range's last day.
    Book fill(TestSession& t)
    {
        t.openDatabase();
        Database& db = t.db();
        const qint64 smith = Fixture::addCustomer(db, "John", "Smith");
        const QDate d1(2026, 5, 1);
        const QDate d3(2026, 5, 3);
        Book b;
        b.first = Fixture::addReservation(db, QDateTime(d1, QTime(0, 0)),
                                          QDateTime(d1, QTime(1, 0)), 2, 1, smith);
        b.lastMinute = Fixture::addReservation(db, QDateTime(d3, QTime(23, 59)),
                                               QDateTime(d3.addDays(1), QTime(1, 0)), 2, 1, smith);
        b.nextMidnight =
            Fixture::addReservation(db, QDateTime(d3.addDays(1), QTime(0, 0)),
                                    QDateTime(d3.addDays(1), QTime(2, 0)), 2, 1, smith);
        b.cancelled = Fixture::addReservation(db, QDateTime(d1, QTime(19, 0)),
                                              QDateTime(d1, QTime(21, 0)), 5, 1, smith);
        b.placeholder = Fixture::addReservation(db, QDateTime(d1, QTime(20, 0)),
                                                QDateTime(d1, QTime(22, 0)), 4);
        return b;
    }

    // Both date edits are set before the click because the search reads the range the dialog shows
    // at that moment.
    static void setRange(frmReservationSearch& dialog, const QDate& from, const QDate& to)
    {
        dialog.findChild<QDateEdit*>("dtStart")->setDate(from);
        dialog.findChild<QDateEdit*>("dtEnd")->setDate(to);
        dialog.findChild<QPushButton*>("cmdSearch")->click();
    }

private slots:
    // Searching day 1 to day 3 must keep the 11:59 PM stay of day 3 and drop the one at midnight
    // on day 4, so the range covers whole days and its end is inclusive; status 5 and the
    // customerless reservation are listed too.
    void findsWholeDaysWithEveryStatus()
    {
        TestSession t;
        const Book b = fill(t);
        frmReservationSearch dialog(t.session());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Reservation Search"));
        auto* grid = dialog.findChild<Grid*>("g");
        QCOMPARE(grid->gridModel()->headers(),
                 QStringList({"Name", "Reservation Date", "Arrival Time", "Est. Departure Time"}));
        setRange(dialog, QDate(2026, 5, 1), QDate(2026, 5, 3));
        QList<qint64> ids;
        for (int r = 1; r <= grid->dataRows(); ++r)
            ids << grid->rowData(r);
        // In order of start.
        QCOMPARE(ids, QList<qint64>({b.first, b.cancelled, b.placeholder, b.lastMinute}));
        QCOMPARE(grid->cellText(4, 0), QStringLiteral("Mr John Smith"));
        QCOMPARE(grid->cellText(4, 1), QStringLiteral("03-May-2026"));
        QCOMPARE(grid->cellText(4, 2), QStringLiteral("11:59 PM"));
        // The departure shows only the clock time, 01:00 AM, with nothing to mark that it falls on
        // the next day.
        QCOMPARE(grid->cellText(4, 3), QStringLiteral("01:00 AM"));
        // The placeholder guest of a reservation still being made has no name at all.
        QCOMPARE(grid->cellText(3, 0).trimmed(), QString());

        // A narrower search drops the rows of the earlier one.
        setRange(dialog, QDate(2026, 5, 4), QDate(2026, 5, 4));
        QCOMPARE(grid->dataRows(), 1);
        QCOMPARE(grid->rowData(1), b.nextMidnight);
        // A start after the end gives no rows and leaves none of the previous result behind.
        setRange(dialog, QDate(2026, 5, 4), QDate(2026, 5, 1));
        QCOMPARE(grid->dataRows(), 0);
    }

    // The month name and the day-period marker follow the default locale, while the day-month-year
    // order and the 12-hour digits stay the same in each row.
    void writesDatesAndClockInTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("arrival");
        QTest::newRow("en_US") << QLocale(QStringLiteral("en_US")) << QStringLiteral("03-May-2026")
                               << QStringLiteral("11:59 PM");
        QTest::newRow("de_DE") << QLocale(QStringLiteral("de_DE")) << QStringLiteral("03-Mai-2026")
                               << QStringLiteral("11:59 PM");
        QTest::newRow("ja_JP") << QLocale(QStringLiteral("ja_JP")) << QStringLiteral("03-5月-2026")
                               << QStringLiteral("11:59 午後");
    }

    void writesDatesAndClockInTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, date);
        QFETCH(QString, arrival);
        const QLocale before;
        QLocale::setDefault(locale);
        // The guard puts the previous default back even when a failed QCOMPARE returns early, so
        // later test functions do not run in this locale.
        const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        // The session and dialog are built after setDefault, so the grid formats with the row's
        // locale.
        TestSession t;
        const Book b = fill(t);
        frmReservationSearch dialog(t.session());
        setRange(dialog, QDate(2026, 5, 3), QDate(2026, 5, 3));
        auto* grid = dialog.findChild<Grid*>("g");
        QCOMPARE(grid->rowData(1), b.lastMinute);
        QCOMPARE(grid->cellText(1, 1), date);
        QCOMPARE(grid->cellText(1, 2), arrival);
    }

    void okAnswersTheChosenOrFirstRow()
    {
        TestSession t;
        const Book b = fill(t);
        {
            frmReservationSearch dialog(t.session());
            // With no row picked, OK answers the first row, which on day 1 is the midnight
            // booking.
            setRange(dialog, QDate(2026, 5, 1), QDate(2026, 5, 1));
            dialog.findChild<QPushButton*>("cdmOk")->click();
            QCOMPARE(t.session().FoundReservationId, QString::number(b.first));
        }
        {
            // Reset to -1 so a value left by the first block cannot make this check pass; the loop
            // below does the same.
            t.session().FoundReservationId = "-1";
            frmReservationSearch dialog(t.session());
            setRange(dialog, QDate(2026, 5, 1), QDate(2026, 5, 1));
            // Row 2 on day 1 is the 7 PM reservation, between the midnight and 8 PM ones in start
            // order.
            dialog.findChild<Grid*>("g")->selectGridRow(2);
            dialog.findChild<QPushButton*>("cdmOk")->click();
            QCOMPARE(t.session().FoundReservationId, QString::number(b.cancelled));
        }
        for (const char* button : {"cdmOk", "cmdCancel"}) {
            t.session().FoundReservationId = "-1";
            frmReservationSearch dialog(t.session());
            // No reservations fall in this range, so neither OK nor Cancel may change the answer.
            setRange(dialog, QDate(2027, 1, 1), QDate(2027, 1, 2));
            dialog.findChild<QPushButton*>(button)->click();
            QCOMPARE(t.session().FoundReservationId, QStringLiteral("-1"));
        }
    }

    // With a window of one, each next call hands out one reservation and an empty vector at the
    // end; the test checks that no call runs more than one statement and that paging keeps start
    // order across two reservations with the same start.
    void readsAWindowAtATimeInOneStatement()
    {
        TestSession t;
        const Book b = fill(t);
        // A second reservation at the same start: the next window starts between the two.
        const QDateTime start(QDate(2026, 5, 1), QTime(19, 0));
        const qint64 twin = Fixture::addReservation(t.db(), start, start.addSecs(3600), 2, 1, 1);
        ReservationSearch search(t.db(), QDate(2026, 5, 1), QDate(2026, 5, 4));
        QList<qint64> ids;
        for (;;) {
            // Cleared before each call so statementCount measures that call alone.
            t.db().resetStatementCount();
            const QVector<FoundReservation> window = search.next(1);
            QVERIFY(t.db().statementCount() <= 1);
            if (window.isEmpty())
                break;
            ids << window[0].id;
        }
        QCOMPARE(ids, QList<qint64>({b.first, b.cancelled, twin, b.placeholder, b.lastMinute,
                                     b.nextMidnight}));
    }

    // Both ends of the range start on the test clock's today.
    void opensOnToday()
    {
        TestSession t;
        t.openDatabase();
        frmReservationSearch dialog(t.session());
        QCOMPARE(dialog.findChild<QDateEdit*>("dtStart")->date(), t.clock->today());
        QCOMPARE(dialog.findChild<QDateEdit*>("dtEnd")->date(), t.clock->today());
    }
};

QTEST_MAIN(TestReservationSearch)
#include "tst_reservationsearch.moc"
