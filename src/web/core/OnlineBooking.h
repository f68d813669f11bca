#pragma once

#include "base/core/Database.h"

#include <QSet>
#include <QString>

// What guests may book on the web page: open or closed, how soon and how far ahead, the
// largest party, and the venues and meal periods offered. Kept in the book, so every terminal
// and the page read the same.
namespace OnlineBooking
{

struct Settings {
    bool open = true;
    // The least time between the booking and the stay.
    int noticeMinutes = 120;
    int daysAhead = 60;
    int maxCovers = 8;
    bool breakfast = true;
    bool lunch = true;
    bool dinner = true;
    // Venues left out; every other venue is offered, one added later too.
    QSet<qint64> closedVenues;
};

constexpr int MaxNoticeMinutes = 30 * 24 * 60;
constexpr int MaxDaysAhead = 730;
constexpr int MaxCovers = 99;

// Values that are not whole numbers in range read as the defaults; a missing row reads as the
// defaults. Nothing is written back.
Settings read(const Database& db);
// Writes the settings in one transaction.
void write(const Database& db, const Settings& settings);
// Why the settings cannot be saved, in one sentence; empty when they can.
QString refusal(const Settings& settings);

// Whether the meal period, by its name, is offered.
bool offersPeriod(const Settings& settings, const QString& period);

} // namespace OnlineBooking
