#pragma once

#include "base/core/Database.h"
#include "base/core/SqlDialect.h"

#include <QStringList>

struct FirstRow {
    QString table;
    FieldList fields;
};

// Statements that create the book as version 1 was, and the rows it must hold from the start.
// A new book then takes every upgrade step, so it ends equal to an upgraded one.
QStringList schemaStatements(Engine engine = Engine::Sqlite);
QVector<FirstRow> firstRows();
// How many rows a new book holds in the table: its first rows and those its steps add.
int newBookRowCount(const QString& table);
// The tables whose ids the database gives out, in a book of that version.
QStringList tablesWithIds(int version = Database::SchemaVersion);
// Statements that take the book from the version before to this one.
QStringList upgradeStatements(int version, Engine engine = Engine::Sqlite);

// A customer column the customer list sorts by, and the column holding its sort key
// (SortKey.h). Whoever writes the one writes the other.
struct KeyedColumn {
    QString column;
    QString key;
};
const QVector<KeyedColumn>& customerKeyedColumns();
// The fields with the sort key of each keyed column among them added.
FieldList withCustomerSortKeys(FieldList fields);
// Gives the sort keys to customers written without them (a book from before the keys, or a
// row another tool added); customers whose keys are there are left as they are.
void fillCustomerSortKeys(const Database& db, Progress& progress);

// The guards against double booking: in the writing statement's own transaction, they refuse
// any write that would leave two live reservations (neither cancelled nor departed) holding one
// table over stays that touch or overlap. On the book file they are triggers; on the server an
// exclusion constraint over each table assignment and the stay it carries, kept by triggers.
// A clash the book held before them is kept, and no new one can be added.
QStringList bookingGuardStatements(Engine engine = Engine::Sqlite);
QStringList bookingGuardNames();

// The totals the reports read, per day (reservations, guests, and those of live ones) and per
// customer (reservations), kept by triggers in the transaction of every write, so that the
// reports read as many rows as the period they show, whatever the size of the book.
QStringList reportTotalsStatements(Engine engine = Engine::Sqlite);
// Table combinations, dine lengths by party size and covers per quarter hour.
QStringList seatingStatements(Engine engine = Engine::Sqlite);
// Online booking: its settings, the venues it leaves out, and the bookings guests made on the
// page with the hash of each one's cancel token. On the server, the guest's match in the
// customer file runs as the book's owner, so the page's login never reads the file.
QStringList onlineBookingStatements(Engine engine = Engine::Sqlite);
// The live reservations that share a table with another over clashing stays, among those whose
// stays reach into the span from `from` to `to` (stored times, from <= to): what a screen that
// lists the span marks. Appends its values to binds in order.
// Each row names one such reservation or more.
QString clashingReservationsNear(Engine engine, const QString& from, const QString& to,
                                 QVariantList& binds);
// The refusal text the guards raise.
inline const QString DoubleBookingRefusal =
    QStringLiteral("The table is already booked for that time; nothing was changed.");
