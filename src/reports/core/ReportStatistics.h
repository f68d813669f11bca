#pragma once

#include "base/core/Database.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <array>

// The thirteen figures of the reports screen, computed with three statements whatever the size
// of the book.
namespace ReportStatistics
{

// Shown by a figure that has nothing to show (an empty book, no table in use).
inline const QString NotAvailable = QStringLiteral("n/a");
// Shown by the days of this week after today.
inline const QString NotYet = QStringLiteral("-");

// The number of days of the date's month.
int DaysInMonth(const QDate& date);
// 1 to 12 give "Jan" to "Dec"; anything else the empty text.
QString MonthAbbreviation(int month);
// Held tables as a share of all tables, "33.3%" or "50%"; "n/a" when none is held or there
// are no tables.
QString capacityText(qint64 held, qint64 tables, const QLocale& locale = QLocale());

struct Figures {
    QString capacity;
    QString totalToday;
    QString mostReservationsOn;
    QString leastReservationsOn;
    QString mostPopularMonth;
    QString leastPopularMonth;
    QString mostGuestsOn;
    QString leastGuestsOn;
    QString mostRecurringCustomer;
    QString reservationsThisMonth;
    QString reservationsThisMonthLastYear;
    QString totalReservations;
    // Monday to Sunday of this week.
    std::array<QString, 7> guestsThisWeek;
};

// Cancelled reservations are left out of the counts and the guests of the week, but take part
// in the busiest and quietest days and months and in the most recurring customer. "now" is the
// restaurant's wall clock.
Figures compute(const Database& db, const QDateTime& now, const QLocale& locale = QLocale());

} // namespace ReportStatistics
