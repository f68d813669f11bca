#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class Database;

// Every row of the Reservation or Customer table as comma-separated text for spreadsheets:
// a heading of the quoted column names, then one line of quoted values per row, each line
// ended by CR LF. A double quote inside a value is doubled, so every value reads back exactly.
namespace CsvExport
{

const QStringList& reservationColumns();
const QStringList& customerColumns();

QString reservations(const Database& db, const QLocale& locale = QLocale());
QString customers(const Database& db, const QLocale& locale = QLocale());

// A value between double quotes, inner double quotes doubled.
QString field(const QString& value);
// A stored date-time as the general date form: the short date, and the long time unless it is
// midnight. Text that is not a date-time is kept as it is.
QString generalDate(const QVariant& stored, const QLocale& locale = QLocale());

} // namespace CsvExport
