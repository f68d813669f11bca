#pragma once

#include "base/core/Database.h"

#include <QVector>

// A row of a lookup table, as the drop-down lists show it.
struct IdName {
    qint64 id = 0;
    QString name;
};

QVector<IdName> listVenues(const Database& db);
QVector<IdName> listMealPlans(const Database& db);
// Referrals by name, ignoring case and accents.
QVector<IdName> listReferrals(const Database& db);
QVector<IdName> listCustomerTypes(const Database& db);
QVector<IdName> listSpecialOccasions(const Database& db);
