#include "base/core/MealPeriods.h"

namespace MealPeriods
{

QString periodOf(const QTime& time, const QTime& endBreakfast, const QTime& endLunch)
{
    const int h = time.hour();
    if (h < endBreakfast.hour())
        return Breakfast;
    if (h <= endLunch.hour())
        return Lunch;
    return Dinner;
}

namespace
{

QVector<QTime> stepUntil(QTime start, const QTime& end)
{
    QVector<QTime> times;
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
        if (QTime(endBreakfast.hour(), endBreakfast.minute()) == midnight)
            return {midnight};
        return stepUntil(midnight, endBreakfast);
    }
    if (period == Lunch) {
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
    return 0;
}

QDateTime stayStart(const QDate& date, const QTime& slot)
{
    return QDateTime(date, QTime(slot.hour(), slot.minute()));
}

QDateTime stayEnd(const QDate& date, const QTime& slot, int minutes)
{
    return stayStart(date, slot).addSecs(static_cast<qint64>(minutes) * 60);
}

QTime nextQuarterHour(const QTime& time)
{
    const int minute = time.minute();
    const int up = (15 - minute % 15) % 15;
    return QTime(time.hour(), minute).addSecs(up * 60);
}

Window windowOf(const QString& period, const QDate& date, const QTime& endBreakfast,
                const QTime& endLunch)
{
    const QDateTime dayStart(date, QTime(0, 0));
    const QDateTime dayEnd(date, QTime(23, 59));
    if (period == Breakfast)
        return {dayStart, QDateTime(date, endBreakfast)};
    if (period == Lunch)
        return {QDateTime(date, endBreakfast), QDateTime(date, endLunch)};
    if (period == Dinner)
        return {QDateTime(date, endLunch), dayEnd};
    return {dayStart, dayEnd};
}

} // namespace MealPeriods
