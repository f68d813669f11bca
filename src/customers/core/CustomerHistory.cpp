#include "customers/core/CustomerHistory.h"

#include "data/core/Values.h"

#include <QHash>

namespace CustomerHistory
{

namespace
{

constexpr int Cancelled = 5;

// Names of the tables of each of the customer's reservations, in the order they were given.
QHash<qint64, QStringList> tableNames(const Database& db, qint64 customerId)
{
    QHash<qint64, QStringList> names;
    QSqlQuery q =
        db.query(QStringLiteral("SELECT rt.reservationid, t.name FROM reservationtable AS rt "
                                "JOIN [table] AS t ON rt.tableid = t.id "
                                "JOIN reservation AS r ON rt.reservationid = r.id "
                                "WHERE r.customerid = ? ORDER BY rt.reservationid, rt.id"),
                 {customerId});
    while (q.next())
        names[q.value(0).toLongLong()] << NullToText(q.value(1));
    return names;
}

QString joined(const QHash<qint64, QStringList>& names, qint64 reservationId)
{
    return names.value(reservationId).join(QStringLiteral(", "));
}

} // namespace

QString title(const Database& db, qint64 customerId)
{
    QSqlQuery q = db.query(QStringLiteral("SELECT firstname, lastname FROM customer WHERE id = ?"),
                           {customerId});
    if (!q.next())
        return QStringLiteral("Booking history for ...");
    return QStringLiteral("Booking history for ") + NullToText(q.value(0)) + QLatin1Char(' ') +
           NullToText(q.value(1)) + QLatin1Char('.');
}

QVector<Entry> entries(const Database& db, qint64 customerId, const QLocale& locale)
{
    const QHash<qint64, QStringList> names = tableNames(db, customerId);
    const QString format = QStringLiteral("d-MMM-yyyy h:mm AP");
    QVector<Entry> rows;
    QSqlQuery q = db.query(
        QStringLiteral("SELECT reservation.id, reservationdate, reservationtodate, "
                       "reservationstatus.name FROM reservation "
                       "JOIN reservationstatus ON reservation.reservationstatusid = "
                       "reservationstatus.id "
                       "WHERE reservation.customerid = ? ORDER BY reservationdate, reservation.id"),
        {customerId});
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        rows.push_back(
            {id,
             {joined(names, id), locale.toString(fromDbDateTime(q.value(1)), format),
              locale.toString(fromDbDateTime(q.value(2)), format), NullToText(q.value(3))}});
    }
    return rows;
}

QString exportText(const Database& db, qint64 customerId, const QLocale& locale)
{
    const QHash<qint64, QStringList> names = tableNames(db, customerId);
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString time = QStringLiteral("hh:mm AP");
    QString text;
    AppendLine(text, QStringLiteral("Customer's Reservations."));
    AppendLine(text, QString());
    QSqlQuery q =
        db.query(QStringLiteral("SELECT reservation.id, firstname, lastname, reservationdate, "
                                "reservationtodate, noguests FROM reservation "
                                "JOIN customer ON reservation.customerid = customer.id "
                                "WHERE customer.id = ? AND reservationstatusid <> ? "
                                "ORDER BY reservationdate, reservation.id"),
                 {customerId, Cancelled});
    while (q.next()) {
        const QDateTime start = fromDbDateTime(q.value(3));
        const QDateTime end = fromDbDateTime(q.value(4));
        AppendLine(text,
                   QStringLiteral("Reservation on ") + locale.toString(start.date(), shortDate));
        AppendLine(text, QStringLiteral("From ") + locale.toString(start.time(), time) +
                             QStringLiteral(" until approx ") + locale.toString(end.time(), time));
        AppendLine(text, QStringLiteral("Guests ") + NullToText(q.value(5)));
        AppendLine(text, QStringLiteral("Under name ") + NullToText(q.value(1)) + QLatin1Char(' ') +
                             NullToText(q.value(2)));
        AppendLine(text, QString());
        AppendLine(text, QStringLiteral("Tables: ") + joined(names, q.value(0).toLongLong()));
        AppendLine(text, QStringLiteral("---"));
    }
    return text;
}

} // namespace CustomerHistory
