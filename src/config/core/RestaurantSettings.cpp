/*
 * Supplies the fixed lists the settings dialog offers, writes the four restaurant-wide values of
 * the settings row together, and tells whether a floor plan is set up. The four UPDATE statements
 * run in one transaction.
 */
#include "config/core/RestaurantSettings.h"

#include "data/core/Values.h"
#include "floorplan/core/FloorPlan.h"

namespace RestaurantSettings
{

QStringList coverNames()
{
    return {QStringLiteral("Cover"),   QStringLiteral("Setting"), QStringLiteral("Place"),
            QStringLiteral("Chair"),   QStringLiteral("Seat"),    QStringLiteral("Client"),
            QStringLiteral("Customer")};
}

QVector<QTime> boundaryTimes()
{
    QVector<QTime> times;
    // 96 times; at minutes = 135 this gives QTime(2, 15).
    for (int minutes = 0; minutes < 24 * 60; minutes += 15)
        times << QTime(minutes / 60, minutes % 60);
    return times;
}

QVector<int> dineLengths()
{
    return {30, 60, 90, 120};
}

QVector<int> percentages()
{
    QVector<int> values;
    // 20 values: 100, 95, and so on down to 5.
    for (int p = 100; p >= 5; p -= 5)
        values << p;
    return values;
}

void write(const Database& db, const Values& values)
{
    db.transaction([&] {
        // No WHERE clause: every settings row gets the values.
        db.execute(QStringLiteral("UPDATE settings SET covername = ?"), {values.coverName});
        db.execute(QStringLiteral("UPDATE settings SET dinelength = ?"), {values.dineLength});
        db.execute(QStringLiteral("UPDATE settings SET endbreakfastat = ?"),
                   {toDbTime(values.endBreakfastAt)});
        db.execute(QStringLiteral("UPDATE settings SET endlunchat = ?"),
                   {toDbTime(values.endLunchAt)});
    });
}

bool hasFloorPlan(const Database& db)
{
    const auto plan = FloorPlan::readStoredPlan(db);
    // A plan that is stored but not installed counts as none.
    return plan && plan->isInstalled();
}

} // namespace RestaurantSettings
