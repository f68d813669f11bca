#pragma once

#include "base/core/Database.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The four charts of the reports screen: their values read with one or two grouped statements
// each, whatever the number of days, months or referrals.
namespace ReportCharts
{

enum Chart {
    ReservationsThisMonth = 0,
    ReferralsThisMonth = 1,
    ReservationsPerMonth = 2,
    GuestsThisMonth = 3,
};

// The entries of "View Graph:" and "Graph Style:", by list index.
const QStringList& chartNames();
const QStringList& styleNames();

// A style index split into its kind of chart and whether it is drawn with depth.
enum class Kind { Bar, Line, Area, Step };
Kind kindOf(int style);
bool hasDepth(int style);

struct Series {
    QString label;
    // One value per category.
    QVector<qint64> values;
};

struct ChartData {
    int chart = -1;
    bool legend = false;
    QStringList categories;
    QVector<Series> series;
};

// The chart's values for the month (or the twelve months) of today; cancelled reservations are
// left out and a day or month without reservations is 0. Nothing for a number that is not a
// chart.
std::optional<ChartData> load(const Database& db, int chart, const QDate& today,
                              const QLocale& locale = QLocale());

} // namespace ReportCharts
