#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

// Meal periods, quarter-hour slots and dine lengths, as plain rules of the two boundary times.
namespace MealPeriods
{

inline const QString Breakfast = QStringLiteral("Breakfast/Brunch");
inline const QString Lunch = QStringLiteral("Lunch");
inline const QString Dinner = QStringLiteral("Dinner");
inline const QString AllDay = QStringLiteral("All Day");
inline const QString UseSystemClock = QStringLiteral("Use system clock");

constexpr int MaxSlots = 96;

// Whole hours decide: the hour of the end of lunch still counts as Lunch. The day view and the
// default period of a new reservation use this.
QString periodOf(const QTime& time, const QTime& endBreakfast, const QTime& endLunch);

// The period whose span holds the time by hour and minute, so whose slot list holds a slot at
// that time: a stored start or a walk-in shows in the period it was booked in.
QString periodHolding(const QTime& time, const QTime& endBreakfast, const QTime& endLunch);

// Bookable starts of a period, a quarter hour apart; the period's end is never one of them.
QVector<QTime> slotsFor(const QString& period, const QTime& endBreakfast, const QTime& endLunch);

// "h:mm AP" in the given locale, and back.
QString slotText(const QTime& time, const QLocale& locale = QLocale());
QTime parseSlotText(const QString& text, const QLocale& locale = QLocale());

struct DineLength {
    QString text;
    int minutes;
};
const QVector<DineLength>& dineLengths();
// Index of the choice with these minutes, else 0 ("30 minutes").
int dineLengthIndex(int minutes);
// Whether the minutes are one of the choices.
bool isDineLength(int minutes);
// "45 minutes": the text of a stored length that is not one of the choices.
QString dineLengthText(int minutes);

// Stored times are the restaurant's wall clock and carry no zone. They are held as Qt UTC
// times, which have no daylight saving: an hour is never skipped, repeated or added to a stay.
QDateTime wallClock(const QDate& date, const QTime& time);
// Whole minutes from start to end, without any zone conversion.
qint64 minutesBetween(const QDateTime& start, const QDateTime& end);

// Start on the date at the slot; end minutes later, on its own date.
QDateTime stayStart(const QDate& date, const QTime& slot);
QDateTime stayEnd(const QDate& date, const QTime& slot, int minutes);

// The present time rounded up to the next quarter hour (minutes 0, 15, 30, 45 stay).
QTime nextQuarterHour(const QTime& time);
// The same on a date: after 11:45 PM it is 12:00 AM of the next day.
QDateTime nextQuarterHour(const QDateTime& when);

// The day view's window of a period on a date, both ends included.
struct Window {
    QDateTime from;
    QDateTime to;
};
Window windowOf(const QString& period, const QDate& date, const QTime& endBreakfast,
                const QTime& endLunch);

} // namespace MealPeriods
