/*
 * Turns the two boundary times (end of breakfast, end of lunch) into meal periods, quarter-hour
 * slot lists and day-view windows. Every date-time here is built through wallClock, so stay
 * starts, ends and minute differences never shift for daylight saving. Slot lists come from
 * stepping a quarter hour at a time from a period's start to its end, with midnight standing for
 * the end of the day. Dine lengths are a fixed list.
 */
#include "base/core/MealPeriods.h"

#include <algorithm>

namespace MealPeriods
{

QString periodOf(const QTime& time, const QTime& endBreakfast, const QTime& endLunch)
{
    // Minutes are ignored: with lunch ending at 15:00, 15:45 has hour 15 <= 15 and gives Lunch,
    // while periodHolding gives Dinner.
    const int h = time.hour();
    if (h < endBreakfast.hour())
        return Breakfast;
    if (h <= endLunch.hour())
        return Lunch;
    return Dinner;
}

QString periodHolding(const QTime& time, const QTime& endBreakfast, const QTime& endLunch)
{
    // Seconds are dropped, so 10:59:30 compares as 10:59.
    const QTime t(time.hour(), time.minute());
    const QTime breakfastEnd(endBreakfast.hour(), endBreakfast.minute());
    const QTime lunchEnd(endLunch.hour(), endLunch.minute());
    // A breakfast that ends at midnight still holds its single 12:00 AM slot.
    if (t < breakfastEnd || (breakfastEnd == QTime(0, 0) && t == breakfastEnd))
        return Breakfast;
    // A lunch ending at midnight runs to the end of the day, so no time falls in Dinner.
    if (t < lunchEnd || lunchEnd == QTime(0, 0))
        return Lunch;
    return Dinner;
}

namespace
{

QVector<QTime> stepUntil(QTime start, const QTime& end)
{
    QVector<QTime> times;
    // The do-while always takes the start. addSecs wraps 23:45 to 00:00, so a midnight end is
    // reached. The loop stops only on an exact match or at MaxSlots (96, one day of quarter
    // hours). From 11:00 to 15:00 it gives 16 slots, 11:00 to 14:45.
    QTime t(start.hour(), start.minute());
    const QTime stop(end.hour(), end.minute());
    do {
        times << t;
        t = t.addSecs(15 * 60);
    } while (t != stop && times.size() < MaxSlots);
    return times;
}

} // namespace

QVector<QTime> slotsFor(const QString& period, const QTime& endBreakfast, const QTime& endLunch)
{
    const QTime midnight(0, 0);
    if (period == Breakfast) {
        // This keeps the single midnight slot that periodHolding assigns to Breakfast.
        if (QTime(endBreakfast.hour(), endBreakfast.minute()) == midnight)
            return {midnight};
        return stepUntil(midnight, endBreakfast);
    }
    if (period == Lunch) {
        // Equal boundaries leave Lunch with no span and no slots.
        if (QTime(endBreakfast.hour(), endBreakfast.minute()) ==
            QTime(endLunch.hour(), endLunch.minute()))
            return {};
        return stepUntil(endBreakfast, endLunch);
    }
    if (period == Dinner) {
        if (QTime(endLunch.hour(), endLunch.minute()) == midnight)
            return {};
        return stepUntil(endLunch, midnight);
    }
    return {};
}

QString slotText(const QTime& time, const QLocale& locale)
{
    return locale.toString(time, QStringLiteral("h:mm AP"));
}

QTime parseSlotText(const QString& text, const QLocale& locale)
{
    return locale.toTime(text, QStringLiteral("h:mm AP"));
}

const QVector<DineLength>& dineLengths()
{
    static const QVector<DineLength> choices = {
        {QStringLiteral("30 minutes"), 30},   {QStringLiteral("60 minutes"), 60},
        {QStringLiteral("90 minutes"), 90},   {QStringLiteral("120 minutes"), 120},
        {QStringLiteral("240 minutes"), 240},
    };
    return choices;
}

int dineLengthIndex(int minutes)
{
    const auto& choices = dineLengths();
    for (int i = 0; i < choices.size(); ++i) {
        if (choices[i].minutes == minutes)
            return i;
    }
    // An unknown length falls back to the first choice.
    return 0;
}

bool isDineLength(int minutes)
{
    const auto& choices = dineLengths();
    return std::any_of(choices.begin(), choices.end(),
                       [minutes](const DineLength& c) { return c.minutes == minutes; });
}

QString dineLengthText(int minutes)
{
    return QStringLiteral("%1 minutes").arg(minutes);
}

QDateTime wallClock(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::UTC);
}

qint64 minutesBetween(const QDateTime& start, const QDateTime& end)
{
    const QDateTime s = wallClock(start.date(), start.time());
    const QDateTime e = wallClock(end.date(), end.time());
    // Integer division truncates, so 90 seconds count as 1 minute.
    return s.secsTo(e) / 60;
}

QDateTime stayStart(const QDate& date, const QTime& slot)
{
    return wallClock(date, QTime(slot.hour(), slot.minute()));
}

QDateTime stayEnd(const QDate& date, const QTime& slot, int minutes)
{
    // The cast widens before multiplying, and the end may fall on the next date.
    return stayStart(date, slot).addSecs(static_cast<qint64>(minutes) * 60);
}

QTime nextQuarterHour(const QTime& time)
{
    // The date is only a carrier: 23:50 gives the next day's 00:00, whose time is 0:00.
    return nextQuarterHour(wallClock(QDate(2000, 1, 1), time)).time();
}

QDateTime nextQuarterHour(const QDateTime& when)
{
    const QTime time = when.time();
    // At 10:07 this is (15 - 7) % 15 = 8, giving 10:15. At 10:30 it is 0, and seconds are dropped.
    const int up = (15 - time.minute() % 15) % 15;
    return wallClock(when.date(), QTime(time.hour(), time.minute())).addSecs(qint64(up) * 60);
}

Window windowOf(const QString& period, const QDate& date, const QTime& endBreakfast,
                const QTime& endLunch)
{
    const QDateTime dayStart = wallClock(date, QTime(0, 0));
    // The last minute stands for the day's end, since both window ends are included.
    const QDateTime dayEnd = wallClock(date, QTime(23, 59));
    if (period == Breakfast)
        return {dayStart, wallClock(date, endBreakfast)};
    if (period == Lunch)
        return {wallClock(date, endBreakfast), wallClock(date, endLunch)};
    if (period == Dinner)
        return {wallClock(date, endLunch), dayEnd};
    // Any other period name, such as AllDay, gets the whole day.
    return {dayStart, dayEnd};
}

} // namespace MealPeriods
