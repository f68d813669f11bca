#pragma once

#include "data/core/Database.h"

#include <QStringList>
#include <QVector>

// The customer file as the list screen and the search dialog show it. Lists hand back ids in
// order; the cells of a row are read separately, for the rows actually shown.
namespace CustomerList
{

// The customer every unfinished reservation points to; never listed.
constexpr qint64 PlaceholderId = 1;

// The sort columns a heading click may choose; empty means last name, then first name.
inline const QString SortByName;
inline const QString SortByAddress = QStringLiteral("address1");
inline const QString SortByPostcode = QStringLiteral("postcode");
inline const QString SortByPhone = QStringLiteral("phone");
// The sort column chosen by a click on the heading of grid column 0 to 3.
QString sortColumnForHeading(int column);

// Ids of every customer but the placeholder, ascending by the sort column (an unknown column
// sorts by name); ties keep the order in which the customers were added. Their number is the
// list's total.
QVector<qint64> orderedIds(const Database& db, const QString& sortColumn);

// The list's cells for each id, in the order given: name, address (line 2 joined with ", "
// when present), postcode, phone. An id no longer on file gets empty cells.
QVector<QStringList> listCells(const Database& db, const QVector<qint64>& ids);
// The search dialog's cells: name, address line 1, postcode, phone.
QVector<QStringList> searchCells(const Database& db, const QVector<qint64>& ids);

} // namespace CustomerList
