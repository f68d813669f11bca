/*
 * Tests the meal-period rules in MealPeriods and the reservation forms built on them. Data-driven
 * cases pin down how a time maps to breakfast, lunch or dinner, which quarter-hour slots each
 * period offers, how slot text round-trips, the dine lengths, and rounding up to the next quarter
 * hour. The form tests load a main window over a TestSession database. They check that choosing a
 * period, time or dine length rewrites the open reservation, and that the default period comes
 * from the settings or the session clock.
 */
#include "TestSupport.h"

#include "app/ui/frmMain.h"
#include "base/core/MealPeriods.h"
#include "base/ui/ListHelpers.h"
#include "data/core/Values.h"
#include "reservations/ui/DayViewPanel.h"
#include "reservations/ui/ReservationPanel.h"
#include "reservations/ui/frmDefaultTimeOfDay.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace MealPeriods;

namespace
{

// Collects every item text of a combo box in order, so whole lists can be compared at once.
QStringList texts(const QComboBox* list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->itemText(i);
    return t;
}

} // namespace

class TestMealPeriods : public QObject
{
    Q_OBJECT

private slots:
    void classifiesByWholeHours_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("period");
        QTest::newRow("10:45 AM") << QTime(10, 45) << Breakfast;
        QTest::newRow("10:59 AM") << QTime(10, 59) << Breakfast;
        // With breakfast ending at 11:00 and lunch at 14:00, breakfast stops exactly at 11:00, yet
        // every time in the 14 o'clock hour, 14:30 and 14:59 included, still counts as lunch;
        // dinner starts at 15:00.
        QTest::newRow("11:00 AM") << QTime(11, 0) << Lunch;
        QTest::newRow("2:30 PM") << QTime(14, 30) << Lunch;
        QTest::newRow("2:59 PM") << QTime(14, 59) << Lunch;
        QTest::newRow("3:00 PM") << QTime(15, 0) << Dinner;
        QTest::newRow("midnight") << QTime(0, 0) << Breakfast;
        QTest::newRow("11:59 PM") << QTime(23, 59) << Dinner;
    }

    void classifiesByWholeHours()
    {
        QFETCH(QTime, time);
        QFETCH(QString, period);
        QCOMPARE(periodOf(time, QTime(11, 0), QTime(14, 0)), period);
    }

    void slotLists_data()
    {
        QTest::addColumn<QTime>("endBreakfast");
        QTest::addColumn<QTime>("endLunch");
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("count");
        QTest::addColumn<QTime>("first");
        QTest::addColumn<QTime>("last");
        // Slots run every 15 minutes from a period's start up to, but not including, its end:
        // breakfast 00:00–10:45 gives 44, lunch 11:00–13:45 gives 12 and dinner 14:00–23:45 gives
        // 40.
        QTest::newRow("breakfast")
            << QTime(11, 0) << QTime(14, 0) << Breakfast << 44 << QTime(0, 0) << QTime(10, 45);
        QTest::newRow("lunch") << QTime(11, 0) << QTime(14, 0) << Lunch << 12 << QTime(11, 0)
                               << QTime(13, 45);
        QTest::newRow("dinner") << QTime(11, 0) << QTime(14, 0) << Dinner << 40 << QTime(14, 0)
                                << QTime(23, 45);
        // A breakfast that ends at midnight still yields the single slot 00:00, and lunch then
        // starts at 00:00, giving 14 hours of quarters, or 56 slots.
        QTest::newRow("breakfast ends at midnight")
            << QTime(0, 0) << QTime(14, 0) << Breakfast << 1 << QTime(0, 0) << QTime(0, 0);
        QTest::newRow("lunch from midnight")
            << QTime(0, 0) << QTime(14, 0) << Lunch << 56 << QTime(0, 0) << QTime(13, 45);
        // A 00:30 breakfast end makes lunch run from 00:30 to 13:45, which is (825 − 30) / 15 + 1
        // = 54 slots.
        QTest::newRow("early breakfast end, no shift")
            << QTime(0, 30) << QTime(14, 0) << Lunch << 54 << QTime(0, 30) << QTime(13, 45);
        // A lunch that ends at midnight leaves dinner with no slots, so first and last are left
        // unchecked.
        QTest::newRow("lunch ends at midnight")
            << QTime(11, 0) << QTime(0, 0) << Dinner << 0 << QTime() << QTime();
        // Stepping from 11:07 never lands on 14:00, so the list wraps through midnight and stops
        // after 96 entries, one day of quarter hours: 11:07 + 95 × 15 minutes = 10:52.
        QTest::newRow("off-grid boundary stays bounded")
            << QTime(11, 7) << QTime(14, 0) << Lunch << 96 << QTime(11, 7) << QTime(10, 52);
    }

    void slotLists()
    {
        QFETCH(QTime, endBreakfast);
        QFETCH(QTime, endLunch);
        QFETCH(QString, period);
        QFETCH(int, count);
        QFETCH(QTime, first);
        QFETCH(QTime, last);
        const auto list = slotsFor(period, endBreakfast, endLunch);
        QCOMPARE(list.size(), count);
        if (count > 0) {
            QCOMPARE(list.first(), first);
            QCOMPARE(list.last(), last);
        }
    }

    void slotTextReadsBack()
    {
        for (const QString& name :
             {QStringLiteral("en_US"), QStringLiteral("de_DE"), QStringLiteral("ja_JP")}) {
            const QLocale locale(name);
            // Every dinner slot printed in each locale must parse back to the same time.
            for (const QTime& t : slotsFor(Dinner, QTime(11, 0), QTime(14, 0)))
                QCOMPARE(parseSlotText(slotText(t, locale), locale), t);
        }
        QCOMPARE(slotText(QTime(18, 15), QLocale(QStringLiteral("en_US"))),
                 QStringLiteral("6:15 PM"));
    }

    void dineLengthChoices()
    {
        QStringList names;
        for (const auto& d : dineLengths())
            names << d.text;
        QCOMPARE(names, QStringList({"30 minutes", "60 minutes", "90 minutes", "120 minutes",
                                     "240 minutes"}));
        QCOMPARE(dineLengthIndex(240), 4);
        // 45 is not among the choices, so the index falls back to 0, the 30-minute entry.
        QCOMPARE(dineLengthIndex(45), 0);
        // A 120-minute stay starting at 23:00 ends at 01:00 on the following day, so the end
        // carries its own date.
        QCOMPARE(toDbDateTime(stayEnd(QDate(2026, 3, 1), QTime(23, 0), 120)),
                 QStringLiteral("2026-03-02 01:00:00"));
    }

    void nextQuarter_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QTime>("slot");
        // A time already on a quarter stays put, and any later time rounds up; 23:50 wraps round
        // to 00:00.
        QTest::newRow("on the hour") << QTime(19, 0) << QTime(19, 0);
        QTest::newRow("one past") << QTime(19, 1) << QTime(19, 15);
        QTest::newRow("sixteen past") << QTime(19, 16) << QTime(19, 30);
        QTest::newRow("quarter to") << QTime(19, 45) << QTime(19, 45);
        QTest::newRow("46 past") << QTime(19, 46) << QTime(20, 0);
        QTest::newRow("before midnight") << QTime(23, 50) << QTime(0, 0);
    }

    void nextQuarter()
    {
        QFETCH(QTime, now);
        QFETCH(QTime, slot);
        QCOMPARE(nextQuarterHour(now), slot);
    }

    // The form's lists and the write of the open reservation's times.
    void formWritesStartAndEndWithTheirOwnDates()
    {
        TestSession t;
        frmMain window(t.session());
        QCOMPARE(window.Load(), frmMain::LoadResult::Loaded);
        // The period ends are stored before the form builds its time lists from them.
        Fixture::setPeriods(t.db(), QTime(11, 0), QTime(14, 0));
        ReservationPanel* form = window.reservationForm();
        const QDate day(2026, 3, 1);
        const qint64 id = Fixture::addReservation(t.db(), QDateTime(day, QTime(12, 0)),
                                                  QDateTime(day, QTime(13, 0)), 2);
        t.session().CurrentReservationId = id;
        form->dtResDate->setDate(day);
        form->FillDineLengths(120);
        // Lunch is picked first so that picking Dinner is a real change whatever period was
        // current, which refills the time list with the 40 dinner slots.
        SelectListItemByText(form->cboResTimeOfDay, Lunch);
        SelectListItemByText(form->cboResTimeOfDay, Dinner);
        QCOMPARE(form->cboResTime->count(), 40);
        QCOMPARE(form->cboResTime->currentIndex(), 0);
        form->cboResTime->setCurrentIndex(form->cboResTime->count() - 5); // 10:45 PM
        // Each time change writes to the reservation, and the last one, 23:00, is what the query
        // below reads back.
        form->cboResTime->setCurrentIndex(form->cboResTime->findData(QTime(23, 0)));
        QSqlQuery q = t.db().query(
            "SELECT reservationdate, reservationtodate FROM reservation WHERE id = ?", {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("2026-03-01 23:00:00"));
        // With 120 minutes chosen by FillDineLengths, the end falls at 01:00 on the next day,
        // while the start keeps the reservation's day.
        QCOMPARE(q.value(1).toString(), QStringLiteral("2026-03-02 01:00:00"));

        // A dine length change writes again.
        form->cboResDineLength->setCurrentIndex(0);
        // Index 0 is 30 minutes, which moves the end to 23:30 on the start's day.
        QCOMPARE(t.db()
                     .scalar("SELECT reservationtodate FROM reservation WHERE id = ?", {id})
                     .toString(),
                 QStringLiteral("2026-03-01 23:30:00"));
        // With no reservation open nothing is written.
        t.session().CurrentReservationId = -1;
        // Had this change been written, the start would now be the first dinner slot, 14:00.
        form->cboResTime->setCurrentIndex(0);
        QCOMPARE(
            t.db().scalar("SELECT reservationdate FROM reservation WHERE id = ?", {id}).toString(),
            QStringLiteral("2026-03-01 23:00:00"));
    }

    void storedDurationOffTheListSelectsThirty()
    {
        TestSession t;
        frmMain window(t.session());
        QCOMPARE(window.Load(), frmMain::LoadResult::Loaded);
        // A stored length of 45 is not one of the five choices, so the list selects its first
        // entry and adds no sixth.
        window.reservationForm()->FillDineLengths(45);
        QCOMPARE(window.reservationForm()->cboResDineLength->currentText(),
                 QStringLiteral("30 minutes"));
        QCOMPARE(window.reservationForm()->cboResDineLength->count(), 5);
    }

    void hiddenBreakfastLeavesSelection()
    {
        // The session clock reads 8:30, a breakfast time, while new reservations are set to hide
        // breakfast.
        TestSession t(QDateTime(QDate(2026, 6, 15), QTime(8, 30)));
        t.session().settings().setHideBreakfastOnNew(true);
        frmMain window(t.session());
        QCOMPARE(window.Load(), frmMain::LoadResult::Loaded);
        ReservationPanel* form = window.reservationForm();
        SelectListItemByText(form->cboResTimeOfDay, Dinner);
        // The clock points at breakfast, which is hidden, so the Dinner chosen just before stays
        // selected.
        form->SelectResTimeOfDay(t.clock->now());
        QCOMPARE(form->cboResTimeOfDay->currentText(), Dinner);
        // The default period from the setting; a fixed period ignores the clock.
        t.session().settings().setTimeOfDay(Lunch);
        form->ApplyDefaultTimeOfDay();
        QCOMPARE(form->cboResTimeOfDay->currentText(), Lunch);
    }

    void defaultPeriodFollowsTheClock()
    {
        TestSession t(QDateTime(QDate(2026, 6, 15), QTime(12, 10)));
        frmMain window(t.session());
        QCOMPARE(window.Load(), frmMain::LoadResult::Loaded);
        ReservationPanel* form = window.reservationForm();
        SelectListItemByText(form->cboResTimeOfDay, Dinner);
        // With no fixed period stored, the 12:10 clock resolves to Lunch; the time list refills
        // from 11:00, and the day view follows the same period.
        form->ApplyDefaultTimeOfDay();
        QCOMPARE(form->cboResTimeOfDay->currentText(), Lunch);
        QCOMPARE(form->cboResTime->itemText(0), MealPeriods::slotText(QTime(11, 0)));
        QCOMPARE(window.dayView()->cboTimeOfDay->currentText(), Lunch);
    }

    void noSettingsRowDoesNothing()
    {
        TestSession t;
        frmMain window(t.session());
        QCOMPARE(window.Load(), frmMain::LoadResult::Loaded);
        ReservationPanel* form = window.reservationForm();
        const QStringList before = texts(form->cboResTime);
        t.db().execute("DELETE FROM settings");
        // Switching to whichever period is not current forces a change, yet with the settings rows
        // gone the time list keeps its old entries and no prompt appears.
        SelectListItemByText(form->cboResTimeOfDay,
                             form->cboResTimeOfDay->currentText() == Lunch ? Dinner : Lunch);
        QCOMPARE(texts(form->cboResTime), before);
        QVERIFY(t.prompter->shown.isEmpty());
    }

    void defaultTimeOfDayDialog()
    {
        TestSession t;
        t.session().settings().setTimeOfDay(Dinner);
        {
            frmDefaultTimeOfDay dialog(t.session().settings());
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Set Default Time Of Day"));
            auto* list = dialog.findChild<QComboBox*>("cboResTimeOfDay");
            QCOMPARE(texts(list), QStringList({UseSystemClock, Breakfast, Lunch, Dinner}));
            QCOMPARE(list->currentText(), Dinner);
            QVERIFY(dialog.findChild<QLabel*>("lblInstructions")
                        ->text()
                        .startsWith("Instructions - choose the Time Of Day to use when creating "
                                    "a new reservation."));
            // Index 1 is Breakfast; Cancel must leave the stored Dinner in place.
            list->setCurrentIndex(1);
            dialog.findChild<QPushButton*>("cmdCancel")->click();
        }
        QCOMPARE(t.session().settings().timeOfDay(), Dinner);
        {
            frmDefaultTimeOfDay dialog(t.session().settings());
            auto* ok = dialog.findChild<QPushButton*>("cmdOK");
            QVERIFY(ok->isDefault());
            // Picking index 1 and pressing OK stores Breakfast.
            dialog.findChild<QComboBox*>("cboResTimeOfDay")->setCurrentIndex(1);
            ok->click();
        }
        QCOMPARE(t.session().settings().timeOfDay(), Breakfast);
    }
};

QTEST_MAIN(TestMealPeriods)
#include "tst_mealperiods.moc"
