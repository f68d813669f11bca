/*
 * Builds the data for the reports screen's charts from the per-day totals the database keeps, so
 * each chart costs one range query, plus the referral list for the referral chart. Each builder
 * first lays out every category with zeros, then places each returned row by its date. Rows with
 * an unreadable date, an unknown referral or a date outside the range are dropped. load() picks
 * the builder by chart number, and kindOf() and hasDepth() read a style index in the order of
 * styleNames().
 */
#include "reports/core/ReportCharts.h"

#include "data/core/Values.h"
#include "reports/core/ReportStatistics.h"

#include <QHash>

namespace ReportCharts
{

namespace
{

constexpr int CancelledStatus = 5;

struct Span {
    QDate first;
    QDate last;
    // Every start from the first day's date to the next day after the last, whatever follows
    // the date in it, as the kept totals count it.
    QVariantList binds() const
    {
        // For March 2024 this binds 2024-03-01 and 2024-04-01, compared as ISO text.
        return {first.toString(Qt::ISODate), last.addDays(1).toString(Qt::ISODate)};
    }
};

Span monthOf(const QDate& today)
{
    const QDate first(today.year(), today.month(), 1);
    // For any day of February 2024 this is 2024-02-01 to 2024-02-29.
    return {first, first.addDays(ReportStatistics::DaysInMonth(first) - 1)};
}

QStringList dayLabels(const Span& month, const QLocale& locale)
{
    QStringList labels;
    for (QDate d = month.first; d <= month.last; d = d.addDays(1))
        labels << locale.toString(d, QLocale::ShortFormat);
    return labels;
}

// Live reservations or their guests per day of the month.
ChartData perDay(const Database& db, const Span& month, bool guests, const QLocale& locale)
{
    ChartData data;
    data.categories = dayLabels(month, locale);
    Series series;
    series.values.fill(0, data.categories.size());
    // From the kept totals: a row per day of the month.
    QSqlQuery q = db.query(
        QStringLiteral("SELECT Day, %1 FROM ReservationDayTotal WHERE Day >= ? AND Day < ?")
            .arg(guests ? QStringLiteral("LiveGuests") : QStringLiteral("LiveReservations")),
        month.binds());
    while (q.next()) {
        const QDate day = QDate::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd"));
        const qint64 i = month.first.daysTo(day);
        // A day row maps to its offset from the first of the month, so 2024-03-05 fills slot 4;
        // days with no row stay 0.
        if (day.isValid() && i >= 0 && i < series.values.size())
            series.values[i] = q.value(1).toLongLong();
    }
    data.series << series;
    return data;
}

// One series per referral, in the referral list's order: the live reservations of each day
// whose customer came through it.
ChartData referralsPerDay(const Database& db, const Span& month, const QLocale& locale)
{
    ChartData data;
    data.legend = true;
    data.categories = dayLabels(month, locale);
    QHash<qint64, int> seriesOf;
    QSqlQuery referrals = db.query(QStringLiteral("SELECT ID, Name FROM Referral ORDER BY ID"));
    while (referrals.next()) {
        // Maps each referral ID to its series index, which follows the ID order of the query.
        seriesOf.insert(referrals.value(0).toLongLong(), data.series.size());
        Series s;
        s.label = NullToText(referrals.value(1));
        s.values.fill(0, data.categories.size());
        data.series << s;
    }
    // From the kept totals: a row per day of the month and referral.
    QSqlQuery q = db.query(QStringLiteral("SELECT ReferralID, Day, LiveReservations FROM "
                                          "ReferralDayTotal WHERE Day >= ? AND Day < ?"),
                           month.binds());
    while (q.next()) {
        const auto s = seriesOf.constFind(q.value(0).toLongLong());
        const QDate day = QDate::fromString(q.value(1).toString(), QStringLiteral("yyyy-MM-dd"));
        const qint64 i = month.first.daysTo(day);
        // Rows for a referral not in the list are dropped, along with those whose day falls
        // outside the month.
        if (s != seriesOf.constEnd() && day.isValid() && i >= 0 && i < data.categories.size())
            data.series[*s].values[i] = q.value(2).toLongLong();
    }
    return data;
}

// The twelve months that end with this one, from the kept totals: a row per day of the year.
ChartData perMonth(const Database& db, const QDate& today, const QLocale& locale)
{
    constexpr int Months = 12;
    // The first of the month eleven months back: for today 2024-03-10 this is 2023-04-01, and the
    // query runs up to 2024-04-01, exclusive.
    const QDate firstMonth = QDate(today.year(), today.month(), 1).addMonths(1 - Months);
    ChartData data;
    Series series;
    for (int i = 0; i < Months; ++i)
        data.categories << locale.toString(firstMonth.addMonths(i), QStringLiteral("MMM-yyyy"));
    series.values.fill(0, Months);
    QSqlQuery q = db.query(
        QStringLiteral("SELECT Day, LiveReservations FROM ReservationDayTotal "
                       "WHERE Day >= ? AND Day < ?"),
        {firstMonth.toString(Qt::ISODate), firstMonth.addMonths(Months).toString(Qt::ISODate)});
    while (q.next()) {
        const QDate day = QDate::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid())
            continue;
        // Month offset from the first month: 2024-01-05 gives (2024-2023)*12 + 1 - 4 = 9, the
        // Jan-2024 slot. Values are added, as each month gets a row per day.
        const int i = (day.year() - firstMonth.year()) * 12 + day.month() - firstMonth.month();
        if (i >= 0 && i < Months)
            series.values[i] += q.value(1).toLongLong();
    }
    data.series << series;
    return data;
}

} // namespace

const QStringList& chartNames()
{
    // Listed in the order of the Chart values, so a list index is the chart number.
    static const QStringList names = {
        QStringLiteral("Reservations this month"), QStringLiteral("Referrals this month"),
        QStringLiteral("Reservations per month"), QStringLiteral("Guests this month")};
    return names;
}

const QStringList& styleNames()
{
    static const QStringList names = {QStringLiteral("3D Bar"),  QStringLiteral("2D Bar"),
                                      QStringLiteral("3D Line"), QStringLiteral("2D Line"),
                                      QStringLiteral("3D Area"), QStringLiteral("2D Area"),
                                      QStringLiteral("3D Step"), QStringLiteral("2D Step")};
    return names;
}

Kind kindOf(int style)
{
    // Styles come in pairs, 3D then 2D: 0 and 1 are bars, 2 and 3 lines, 4 and 5 areas, 6 and 7
    // steps. Any other index also falls to bars.
    switch (style / 2) {
    case 1:
        return Kind::Line;
    case 2:
        return Kind::Area;
    case 3:
        return Kind::Step;
    default:
        return Kind::Bar;
    }
}

bool hasDepth(int style)
{
    // Even indices are the 3D entries of styleNames(), so 2 (3D Line) has depth and 3 (2D Line)
    // does not.
    return style % 2 == 0;
}

std::optional<ChartData> load(const Database& db, int chart, const QDate& today,
                              const QLocale& locale)
{
    std::optional<ChartData> data;
    switch (chart) {
    case ReservationsThisMonth:
        data = perDay(db, monthOf(today), false, locale);
        break;
    case ReferralsThisMonth:
        data = referralsPerDay(db, monthOf(today), locale);
        break;
    case ReservationsPerMonth:
        data = perMonth(db, today, locale);
        break;
    case GuestsThisMonth:
        data = perDay(db, monthOf(today), true, locale);
        break;
    default:
        return std::nullopt;
    }
    // Every case that reaches here has filled data, so the dereference has a value.
    data->chart = chart;
    return data;
}

} // namespace ReportCharts
