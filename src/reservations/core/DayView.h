#pragma once

#include "base/core/Database.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVector>
#include <optional>

// The data of the day view: the reservations of one date, meal period and venue, ready to
// show, read with a fixed number of statements whatever the number of rows.
namespace DayView
{

inline constexpr int Columns = 6;
inline const QString NoReservations = QStringLiteral("No reservations exist for this date.");
inline const QString AllVenues = QStringLiteral("All Venues");

struct Filter {
    QDate date;
    // "All Day", "Breakfast/Brunch", "Lunch" or "Dinner"; any other text means the whole day.
    QString period;
    // -1 for all venues.
    qint64 venueId = -1;
    bool showCancelled = false;
    // Adds the special occasion under the guest's name.
    bool showOccasion = false;
};

struct Row {
    qint64 id = 0;
    // Time, name, covers, tables, status, preferences.
    QStringList cells;
    // Another live reservation holds one of its tables over a clashing stay: a clash the book
    // held before its guards, which the staff must see to settle.
    bool doubleBooked = false;
    // Booked by the guest on the web page.
    bool fromWeb = false;
};

struct Listing {
    // Reservations in the window, including any whose customer or status row is missing.
    int count = 0;
    // Table assignments held by the reservations in the window.
    int tablesAllocated = 0;
    // Listed reservations in start order; never more than count.
    QVector<Row> rows;
};

// Nothing when the book has no settings row.
std::optional<Listing> load(const Database& db, const Filter& filter,
                            const QLocale& locale = QLocale());

// Names of the tables assigned to a reservation, joined with ", "; empty when none.
QString reservedTableList(const Database& db, qint64 reservationId);

// Instruction line above the list.
QString instructions(const QString& period, const QDate& date, const QLocale& locale = QLocale());

} // namespace DayView
