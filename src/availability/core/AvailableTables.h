#pragma once

#include "availability/core/TableAvailability.h"
#include "base/core/Database.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>
#include <optional>

// The tables offered for a reservation: the venue's tables in the applying table blocks, free
// for the stay, cut to a percentage, plus every table the reservation already holds.
namespace AvailableTables
{

// Sort keys of the list's header cells, by column.
inline const QString SortByName = QStringLiteral("table.name");
inline const QString SortByCovers = QStringLiteral("table.totalcovers");
inline const QString SortByNotes = QStringLiteral("comments");
inline const QString SortByBlock = QStringLiteral("tableblock.name");
QString sortKeyForColumn(int column);

struct Request {
    qint64 reservationId = -1;
    qint64 venueId = -1;
    QDate date;
    QString period;
    Availability::Stay stay;
    // Empty for the list's own order (by total covers).
    QString sortKey;
};

// One table in one applying block.
struct Candidate {
    qint64 tableId = 0;
    QString name;
    int totalCovers = 0;
    QString comments;
    QString blockName;
    bool held = false;
    bool booked = false;
};

// One statement, whatever the number of tables: a table in several applying blocks comes
// back once per block.
QVector<Candidate> candidates(const Database& db, const Request& request);

// The saved setting as the list applies it: one of the list's entries (100 down to 5 in steps
// of 5), else none, which shows every free table.
std::optional<int> listedPercentage(int setting);

// The percentage of the candidate count, halves rounded to the even neighbour.
int tableLimit(int percentage, int candidateCount);

struct Row {
    qint64 tableId = 0;
    QString name;
    int totalCovers = 0;
    QString comments;
    QString blockName;
    bool chosen = false;
};

// Booked tables are left out and do not count against the limit; held tables are always
// shown and marked on their first row only. No percentage shows every free table.
QVector<Row> visibleRows(const QVector<Candidate>& candidates, std::optional<int> percentage);

// Replaces the reservation's table assignments with the given tables, all or nothing.
// Returns how many were stored.
int replaceAssignments(const Database& db, qint64 reservationId, const QVector<qint64>& tableIds);

} // namespace AvailableTables
