#pragma once

#include "base/core/Database.h"

#include <QTime>
#include <QVector>
#include <optional>

// What the configuration wizard collects before it writes anything.
namespace ConfigWizard
{

struct TableEntry {
    qint64 id = -1; // -1: added in this run
    bool removed = false;
    QString name;
    int covers = 0;
    qint64 venueId = 0;
};

struct Choices {
    QVector<TableEntry> tables;
    // Where the tables added in this run stand: the first venue.
    qint64 venueId = 0;
    QString venueName;
    int dineLength = 0;
    QTime endBreakfastAt;
    QTime endLunchAt;
};

// The settings row's values and the tables, by name; nothing without a settings row.
std::optional<Choices> load(const Database& db);

// "Window 1 (4 covers)".
QString tableEntryText(const TableEntry& entry);
// Covers as typed: a whole number from 1 to 999, else nothing.
std::optional<int> parseCovers(const QString& text);
// Why a table of this name may not be added to the choices, checked against the tables of the
// first venue still listed and those added in this run; nothing when it may.
std::optional<QString> addRefusal(const Choices& choices, const QString& name);

// Writes everything in one transaction: the cover name, the tables removed (with every
// reservation that used them) and added (in the first venue and the default block), the dine
// length and the two boundaries. A failure leaves the book as it was; so does a table name
// refused against the book as it is then, and the refusal is returned.
std::optional<QString> finish(const Database& db, const QString& coverName, const Choices& choices);

} // namespace ConfigWizard
