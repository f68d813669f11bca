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

// Every customer on file less the placeholder.
qint64 totalCustomers(const Database& db);
// Ids of every customer but the placeholder, ascending by the sort column (an unknown column
// sorts by name); ties keep the order in which the customers were added.
QVector<qint64> orderedIds(const Database& db, const QString& sortColumn);

// The list's cells for each id, in the order given: name, address (line 2 joined with ", "
// when present), postcode, phone. An id no longer on file gets empty cells.
QVector<QStringList> listCells(const Database& db, const QVector<qint64>& ids);
// The search dialog's cells: name, address line 1, postcode, phone.
QVector<QStringList> searchCells(const Database& db, const QVector<qint64>& ids);

// The two words a search text stands for: the text before its first space is looked for in
// first names, the rest in last names. A single word is looked for in both.
struct SearchWords {
    QString first;
    QString last;
};
SearchWords splitSearchText(const QString& text);
// Customers (never the placeholder) whose first name contains the first word or whose last
// name contains the last word, taken literally and ignoring case, ordered by last name, first
// name.
QVector<qint64> search(const Database& db, const QString& text);

} // namespace CustomerList
