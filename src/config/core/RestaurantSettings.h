#pragma once

#include "base/core/Database.h"

#include <QStringList>
#include <QTime>
#include <QVector>

// The restaurant-wide values of the settings row, as the settings dialog edits them.
namespace RestaurantSettings
{

QStringList coverNames();
// 12:00 AM to 11:45 PM, a quarter hour apart.
QVector<QTime> boundaryTimes();
QVector<int> dineLengths();
// 100 down to 5 in steps of 5.
QVector<int> percentages();

struct Values {
    QString coverName;
    int dineLength = 0;
    QTime endBreakfastAt;
    QTime endLunchAt;
};
// Writes the four values together.
void write(const Database& db, const Values& values);

// Whether a floor-plan picture has been set up.
bool hasFloorPlan(const Database& db);

} // namespace RestaurantSettings
