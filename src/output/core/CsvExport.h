#pragma once

#include "output/core/OutputFile.h"

#include <QLocale>
#include <QString>
#include <QStringList>

class Database;
class Progress;

// Every row of the Reservation or Customer table as comma-separated text for spreadsheets:
// a heading of the quoted column names, then one line of quoted values per row, each line
// ended by CR LF. A double quote inside a value is doubled, so every value reads back exactly;
// text that a spreadsheet would run as a formula is kept as text.
namespace CsvExport
{

const QStringList& reservationColumns();
const QStringList& customerColumns();

// The rows go to `out` a piece at a time, never the whole file at once; false when `progress`
// asked to stop, in which case part of the file has gone out.
bool writeReservations(const Database& db, const QLocale& locale, const OutputFile::Sink& out,
                       Progress& progress);
bool writeCustomers(const Database& db, const QLocale& locale, const OutputFile::Sink& out,
                    Progress& progress);

QString reservations(const Database& db, const QLocale& locale = QLocale());
QString customers(const Database& db, const QLocale& locale = QLocale());

// A value between double quotes, inner double quotes doubled. One that starts as a formula
// would (=, +, -, @, tab, carriage return) gets a leading apostrophe, so spreadsheets show it
// as text; a plain number or telephone number (-5, +44 20 7946 0000) stays as it is.
QString field(const QString& value);
bool looksLikeFormula(const QString& value);
// A stored date-time as the general date form: the short date, and the long time unless it is
// midnight. Text that is not a date-time is kept as it is.
QString generalDate(const QVariant& stored, const QLocale& locale = QLocale());

} // namespace CsvExport
