#include "reports/core/ReportStatistics.h"

#include "data/core/Values.h"

#include <QVector>
#include <functional>

namespace ReportStatistics
{

namespace
{

constexpr int CancelledStatus = 5;
constexpr int DepartedStatus = 6;
constexpr qint64 PlaceholderCustomer = 1;
const QString DayFormat = QStringLiteral("dd-MMM-yyyy");

// One calendar day of the book: every reservation, and the live (not cancelled) ones.
struct Day {
    QDate date;
    qint64 reservations = 0;
    qint64 guests = 0;
    qint64 liveReservations = 0;
    qint64 liveGuests = 0;
};

// Every day that has reservations, oldest first, with its totals, as the book keeps them per
// day: as many rows as the book has days, whatever its number of reservations. A day is the
// first ten characters of a start, where the day view places it; one that is no date is left
// out below.
QVector<Day> readDays(const Database& db)
{
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT Day, Reservations, Guests, LiveReservations, LiveGuests FROM ReservationDayTotal "
        "ORDER BY Day"));
    QVector<Day> days;
    while (q.next()) {
        Day d;
        d.date = QDate::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd"));
        if (!d.date.isValid())
            continue;
        d.reservations = q.value(1).toLongLong();
        d.guests = q.value(2).toLongLong();
        d.liveReservations = q.value(3).toLongLong();
        d.liveGuests = q.value(4).toLongLong();
        days.push_back(d);
    }
    return days;
}

// The day whose value wins the comparison; on a tie the earliest, as the days come oldest first.
QString winningDay(const QVector<Day>& days, qint64 Day::*value,
                   const std::function<bool(qint64, qint64)>& beats, const QLocale& locale)
{
    const Day* best = nullptr;
    for (const Day& d : days) {
        if (!best || beats(d.*value, best->*value))
            best = &d;
    }
    return best ? locale.toString(best->date, DayFormat) : NotAvailable;
}

// Months of all years pooled; months without reservations do not take part. On a tie the
// earlier month of the year.
QString winningMonth(const QVector<Day>& days, const std::function<bool(qint64, qint64)>& beats)
{
    std::array<qint64, 13> perMonth{};
    for (const Day& d : days)
        perMonth[d.date.month()] += d.reservations;
    int best = 0;
    for (int m = 1; m <= 12; ++m) {
        if (perMonth[m] > 0 && (best == 0 || beats(perMonth[m], perMonth[best])))
            best = m;
    }
    return best == 0 ? NotAvailable : MonthAbbreviation(best);
}

qint64 liveReservationsBetween(const QVector<Day>& days, const QDate& from, const QDate& to)
{
    qint64 total = 0;
    for (const Day& d : days) {
        if (d.date >= from && d.date <= to)
            total += d.liveReservations;
    }
    return total;
}

qint64 liveReservationsInMonthOf(const QVector<Day>& days, const QDate& date)
{
    const QDate first(date.year(), date.month(), 1);
    return liveReservationsBetween(days, first, first.addDays(DaysInMonth(date) - 1));
}

QDate mondayOf(const QDate& date)
{
    return date.addDays(1 - date.dayOfWeek());
}

std::array<QString, 7> guestsOfWeek(const QVector<Day>& days, const QDate& today)
{
    const QDate monday = mondayOf(today);
    std::array<qint64, 7> guests{};
    for (const Day& d : days) {
        const qint64 i = monday.daysTo(d.date);
        if (i >= 0 && i < 7)
            guests[i] = d.liveGuests;
    }
    std::array<QString, 7> texts;
    for (int i = 0; i < 7; ++i)
        texts[i] = monday.addDays(i) > today ? NotYet : QString::number(guests[i]);
    return texts;
}

// Tables held at this moment by live reservations (neither cancelled nor departed) whose stay
// holds it, and all tables. Only starts within the longest stay of the book can hold now.
QString capacityNow(const Database& db, const QDateTime& now, const QLocale& locale)
{
    const QString at = toDbDateTime(now);
    QSqlQuery q = db.query(
        QStringLiteral(
            "SELECT (SELECT count(*) FROM [table]), (SELECT count(DISTINCT rt.TableID) FROM "
            "Reservation r JOIN ReservationTable rt ON rt.ReservationID = r.ID JOIN [table] t ON "
            "t.ID = rt.TableID WHERE r.ReservationStatusID NOT IN (?, ?) AND r.ReservationDate "
            "BETWEEN datetime(julianday(?) - max(0, ifnull((SELECT max(julianday("
            "ReservationToDate) - julianday(ReservationDate)) FROM Reservation), 0)) - 0.0001) "
            "AND ? AND r.ReservationToDate >= ?)"),
        {CancelledStatus, DepartedStatus, at, at, at});
    if (!q.next())
        return NotAvailable;
    return capacityText(q.value(1).toLongLong(), q.value(0).toLongLong(), locale);
}

QString mostRecurringCustomer(const Database& db)
{
    // The most reservations, then the lowest id among those with as many: two seeks into the
    // kept totals' ranking, whatever the number of customers.
    QSqlQuery q = db.query(
        QStringLiteral("SELECT FirstName, LastName FROM Customer WHERE ID = (SELECT CustomerID "
                       "FROM CustomerReservationTotal WHERE CustomerID NOT IN (0, ?) AND "
                       "Reservations = (SELECT Reservations FROM CustomerReservationTotal WHERE "
                       "CustomerID NOT IN (0, ?) ORDER BY Reservations DESC LIMIT 1) ORDER BY "
                       "CustomerID LIMIT 1)"),
        {PlaceholderCustomer, PlaceholderCustomer});
    if (!q.next())
        return NotAvailable;
    return NullToText(q.value(0)) + QLatin1Char(' ') + NullToText(q.value(1));
}

} // namespace

int DaysInMonth(const QDate& date)
{
    return date.daysInMonth();
}

QString MonthAbbreviation(int month)
{
    static const std::array<QString, 12> names = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
        QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    return month >= 1 && month <= 12 ? names[month - 1] : QString();
}

QString capacityText(qint64 held, qint64 tables, const QLocale& locale)
{
    if (held <= 0 || tables <= 0)
        return NotAvailable;
    // Tenths of a percent in whole numbers, so that 50 reads "50" and 1/3 reads "33.3".
    const qint64 tenths = (held * 2000 + tables) / (tables * 2);
    return locale.toString(tenths / 10.0, 'f', tenths % 10 == 0 ? 0 : 1) + QLatin1Char('%');
}

Figures compute(const Database& db, const QDateTime& now, const QLocale& locale)
{
    const QDate today = now.date();
    Figures f;
    f.capacity = capacityNow(db, now, locale);

    const QVector<Day> days = readDays(db);
    const auto more = std::greater<qint64>();
    const auto fewer = std::less<qint64>();
    f.totalToday = QString::number(liveReservationsBetween(days, today, today));
    f.mostReservationsOn = winningDay(days, &Day::reservations, more, locale);
    f.leastReservationsOn = winningDay(days, &Day::reservations, fewer, locale);
    f.mostPopularMonth = winningMonth(days, more);
    f.leastPopularMonth = winningMonth(days, fewer);
    f.mostGuestsOn = winningDay(days, &Day::guests, more, locale);
    f.leastGuestsOn = winningDay(days, &Day::guests, fewer, locale);

    f.mostRecurringCustomer = mostRecurringCustomer(db);

    f.reservationsThisMonth = QString::number(liveReservationsInMonthOf(days, today));
    // On 29 February this is the whole February of the year before.
    f.reservationsThisMonthLastYear =
        QString::number(liveReservationsInMonthOf(days, today.addYears(-1)));
    qint64 total = 0;
    for (const Day& d : days)
        total += d.liveReservations;
    f.totalReservations = QString::number(total);
    f.guestsThisWeek = guestsOfWeek(days, today);
    return f;
}

} // namespace ReportStatistics
