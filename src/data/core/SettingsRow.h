#pragma once

#include "base/core/Database.h"

#include <QTime>
#include <optional>

// The single row of the settings table: guest word, default dine length, period boundaries.
struct SettingsRow {
    QString coverName;
    int dineLength = 0;
    QTime endBreakfastAt;
    QTime endLunchAt;
};

// Nothing when the table holds no row; only the first row counts.
std::optional<SettingsRow> readSettingsRow(const Database& db);
