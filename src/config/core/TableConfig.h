#pragma once

#include "base/core/Database.h"
#include "config/core/NameLists.h"
#include "data/core/Lookups.h"

#include <QDate>
#include <QVector>

// The restaurant's tables as the tables dialog keeps them.
namespace TableConfig
{

constexpr int MinCovers = 1;
constexpr int MaxCovers = 999;

// Every table whose venue exists, as "name (venue)", by venue then table name.
QVector<IdName> listTables(const Database& db);
// "12 (Terrace)".
QString tableEntry(const QString& table, const QString& venue);

// The covers as typed: a whole number from MinCovers to MaxCovers, else nothing.
std::optional<int> parseCovers(const QString& text);

// Adds the table to the default table block, so that it is offered at once. A name too long,
// or one another table of the venue has, is refused.
NameLists::Saved addTable(const Database& db, const QString& name, const QString& notes, int covers,
                          qint64 venueId);
// The venue's tables, for checking a name against them.
QVector<IdName> venueTables(const Database& db, qint64 venueId);

struct Use {
    int fromToday = 0; // reservations of any status on or after today
    int beforeToday = 0;
};
Use tableUse(const Database& db, qint64 tableId, const QDate& today);

// Removes the table with every reservation that held it, in one transaction: their table
// links, the reservations, its block memberships, its floor-plan outline and the table.
void removeTable(const Database& db, qint64 tableId);

} // namespace TableConfig
