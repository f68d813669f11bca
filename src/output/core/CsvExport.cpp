#include "output/core/CsvExport.h"

#include "base/core/Database.h"
#include "data/core/Values.h"

#include <QSet>

namespace CsvExport
{

namespace
{

const QString LineEnd = QStringLiteral("\r\n");

// The locale's long time without its zone: stored times are the restaurant's wall clock and
// have none.
QString longTimeFormat(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            kept += c;
    }
    return kept.trimmed();
}

QString table(const Database& db, const QString& from, const QStringList& columns,
              const QSet<QString>& dateColumns, const QLocale& locale)
{
    QStringList heading;
    for (const QString& c : columns)
        heading << field(c);
    QString text = heading.join(QStringLiteral(", ")) + LineEnd;

    QVector<bool> isDate;
    for (const QString& c : columns)
        isDate << dateColumns.contains(c);
    // No ORDER BY: the rows come in the order the book keeps them.
    QSqlQuery q = db.query(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                           QStringLiteral(" FROM ") + from);
    QStringList values;
    while (q.next()) {
        values.clear();
        for (int i = 0; i < columns.size(); ++i)
            values << field(isDate[i] ? generalDate(q.value(i), locale) : NullToText(q.value(i)));
        text += values.join(QLatin1Char(',')) + LineEnd;
    }
    return text;
}

} // namespace

const QStringList& reservationColumns()
{
    static const QStringList columns = {QStringLiteral("ReservationDate"),
                                        QStringLiteral("ReservationToDate"),
                                        QStringLiteral("BookedUserID"),
                                        QStringLiteral("CustomerID"),
                                        QStringLiteral("Notes"),
                                        QStringLiteral("NoGuests"),
                                        QStringLiteral("PaymentMethod"),
                                        QStringLiteral("CreditCardNo"),
                                        QStringLiteral("CreditCardExpiry"),
                                        QStringLiteral("CreditCardType"),
                                        QStringLiteral("ReservationStatusID")};
    return columns;
}

const QStringList& customerColumns()
{
    static const QStringList columns = {
        QStringLiteral("FirstName"),    QStringLiteral("LastName"),
        QStringLiteral("Address1"),     QStringLiteral("Address2"),
        QStringLiteral("City"),         QStringLiteral("State"),
        QStringLiteral("PostCode"),     QStringLiteral("Country"),
        QStringLiteral("Phone"),        QStringLiteral("Email"),
        QStringLiteral("BusinessName"), QStringLiteral("Salutation"),
        QStringLiteral("Preferences"),  QStringLiteral("ReferralID"),
        QStringLiteral("SubmittedDate")};
    return columns;
}

QString reservations(const Database& db, const QLocale& locale)
{
    return table(db, QStringLiteral("Reservation"), reservationColumns(),
                 {QStringLiteral("ReservationDate"), QStringLiteral("ReservationToDate")}, locale);
}

QString customers(const Database& db, const QLocale& locale)
{
    return table(db, QStringLiteral("Customer"), customerColumns(),
                 {QStringLiteral("SubmittedDate")}, locale);
}

QString field(const QString& value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString generalDate(const QVariant& stored, const QLocale& locale)
{
    const QDateTime when = fromDbDateTime(stored);
    if (!when.isValid())
        return NullToText(stored);
    QString text = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(when.time(), longTimeFormat(locale));
    return text;
}

} // namespace CsvExport
