#pragma once

#include "base/core/Database.h"

#include <QStringList>

struct FirstRow {
    QString table;
    FieldList fields;
};

// Statements that create the whole book, and the rows it must hold from the start.
QStringList schemaStatements();
QVector<FirstRow> firstRows();

// Statements that bring a book of the given version to the next one.
QStringList upgradeStatements(int fromVersion);
// The covering index of the reports' totals per day (version 3).
QString reservationTotalsIndex();

// The guards against double booking: triggers that refuse, in the writing statement's own
// transaction, any write that would leave two live reservations (neither cancelled nor
// departed) of one venue holding one table over stays that touch or overlap.
QStringList bookingGuardStatements();
QStringList bookingGuardNames();
// The refusal text the guards raise.
inline const QString DoubleBookingRefusal =
    QStringLiteral("The table is already booked for that time; nothing was changed.");
