#include "customers/core/CustomerList.h"

#include "data/core/Values.h"

#include <QHash>

namespace CustomerList
{

namespace
{

// Columns read for a row of either grid.
struct Summary {
    QString salutation, firstName, lastName, address1, address2, postcode, phone;
};

QString orderClause(const QString& sortColumn)
{
    // Only these fixed texts ever reach the statement.
    if (sortColumn == SortByAddress)
        return QStringLiteral("ORDER BY address1, id");
    if (sortColumn == SortByPostcode)
        return QStringLiteral("ORDER BY postcode, id");
    if (sortColumn == SortByPhone)
        return QStringLiteral("ORDER BY phone, id");
    return QStringLiteral("ORDER BY lastname, firstname, id");
}

QHash<qint64, Summary> readSummaries(const Database& db, const QVector<qint64>& ids)
{
    QHash<qint64, Summary> found;
    if (ids.isEmpty())
        return found;
    found.reserve(ids.size());
    // The grids ask for a block of rows at a time, so the id list stays short.
    constexpr int Chunk = 500;
    for (int start = 0; start < ids.size(); start += Chunk) {
        const int n = std::min<int>(Chunk, ids.size() - start);
        QVariantList binds;
        binds.reserve(n);
        for (int i = start; i < start + n; ++i)
            binds << ids[i];
        QString marks = QStringLiteral("?,").repeated(n);
        marks.chop(1);
        QSqlQuery q = db.query(QStringLiteral("SELECT id, salutation, firstname, lastname, "
                                              "address1, address2, postcode, phone FROM customer "
                                              "WHERE id IN (") +
                                   marks + QLatin1Char(')'),
                               binds);
        while (q.next()) {
            found.insert(q.value(0).toLongLong(),
                         {NullToText(q.value(1)), NullToText(q.value(2)), NullToText(q.value(3)),
                          NullToText(q.value(4)), NullToText(q.value(5)), NullToText(q.value(6)),
                          NullToText(q.value(7))});
        }
    }
    return found;
}

QString nameCell(const Summary& s)
{
    return s.salutation + QLatin1Char(' ') + s.firstName + QLatin1Char(' ') + s.lastName;
}

QString addressCell(const Summary& s)
{
    return s.address2.isEmpty() ? s.address1 : s.address1 + QStringLiteral(", ") + s.address2;
}

template <typename MakeCells>
QVector<QStringList> cellsFor(const Database& db, const QVector<qint64>& ids, MakeCells make)
{
    const QHash<qint64, Summary> found = readSummaries(db, ids);
    QVector<QStringList> cells;
    cells.reserve(ids.size());
    for (const qint64 id : ids) {
        const auto it = found.constFind(id);
        cells << (it == found.cend() ? QStringList(4, QString()) : make(*it));
    }
    return cells;
}

QVector<qint64> readIds(QSqlQuery q)
{
    QVector<qint64> ids;
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    return ids;
}

} // namespace

QString sortColumnForHeading(int column)
{
    switch (column) {
    case 1:
        return SortByAddress;
    case 2:
        return SortByPostcode;
    case 3:
        return SortByPhone;
    default:
        return SortByName;
    }
}

QVector<qint64> orderedIds(const Database& db, const QString& sortColumn)
{
    return readIds(
        db.query(QStringLiteral("SELECT id FROM customer WHERE id<>? ") + orderClause(sortColumn),
                 {PlaceholderId}));
}

QVector<QStringList> listCells(const Database& db, const QVector<qint64>& ids)
{
    return cellsFor(db, ids, [](const Summary& s) {
        return QStringList{nameCell(s), addressCell(s), s.postcode, s.phone};
    });
}

QVector<QStringList> searchCells(const Database& db, const QVector<qint64>& ids)
{
    return cellsFor(db, ids, [](const Summary& s) {
        return QStringList{nameCell(s), s.address1, s.postcode, s.phone};
    });
}

} // namespace CustomerList
