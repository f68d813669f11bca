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
};

struct Choices {
    QVector<TableEntry> tables;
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

// Writes everything in one transaction: the cover name, the tables removed (with every
// reservation that used them) and added (in the first venue and the default block), the dine
// length and the two boundaries. A failure leaves the book as it was.
void finish(const Database& db, const QString& coverName, const Choices& choices);

} // namespace ConfigWizard
