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

// The longest cover name and dine length (a day) taken from the book.
constexpr int MaxCoverNameLength = 50;
constexpr int MaxDineLength = 24 * 60;

// Nothing when the table holds no row; only the first row counts. A cover name or dine length
// that is empty, of the wrong type or out of range reads as a new book's; a time that cannot
// be read as midnight. Nothing is written back: the book changes only when the user saves.
std::optional<SettingsRow> readSettingsRow(const Database& db);
