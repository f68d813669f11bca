/*
 * Writes whole tables as CSV text. writeReservations and writeCustomers pass a table, its fixed
 * column list and its date-time columns to writeTable. writeTable sends a heading, then one row
 * per line, through Pieces, so text leaves in pieces and progress is told as rows pass. Every
 * value goes through field, and date-time columns go through generalDate first; reservations and
 * customers gather the same output into one string.
 */
#include "output/core/CsvExport.h"

#include "base/core/Database.h"
#include "base/core/Progress.h"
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

bool writeTable(const Database& db, const QString& from, const QStringList& columns,
                const QSet<QString>& dateColumns, const QLocale& locale,
                const OutputFile::Sink& out, Progress& progress, const QString& label)
{
    progress.start(label, db.scalar(QStringLiteral("SELECT count(*) FROM ") + from).toLongLong());
    QStringList heading;
    for (const QString& c : columns)
        heading << field(c);
    OutputFile::Pieces pieces(out, progress);
    QString& text = pieces.text();
    text = heading.join(QStringLiteral(", ")) + LineEnd;

    // Looked up by position, so each value needs no set search.
    QVector<bool> isDate;
    for (const QString& c : columns)
        isDate << dateColumns.contains(c);
    // No ORDER BY: the rows come in the order the book keeps them.
    QSqlQuery q = db.query(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                           QStringLiteral(" FROM ") + from);
    while (q.next()) {
        for (int i = 0; i < columns.size(); ++i) {
            if (i > 0)
                text += QLatin1Char(',');
            text += field(isDate[i] ? generalDate(q.value(i), locale) : NullToText(q.value(i)));
        }
        text += LineEnd;
        // Each row is complete in the text before rowDone may send it, so a piece never ends
        // inside a row.
        if (!pieces.rowDone())
            return false;
    }
    return pieces.finish();
}

} // namespace

const QStringList& reservationColumns()
{
    // The order here is the order of the columns in the file and in the query; the list is built
    // once, at the first call.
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

bool writeReservations(const Database& db, const QLocale& locale, const OutputFile::Sink& out,
                       Progress& progress)
{
    return writeTable(db, QStringLiteral("Reservation"), reservationColumns(),
                      {QStringLiteral("ReservationDate"), QStringLiteral("ReservationToDate")},
                      locale, out, progress, QStringLiteral("Exporting reservations..."));
}

bool writeCustomers(const Database& db, const QLocale& locale, const OutputFile::Sink& out,
                    Progress& progress)
{
    return writeTable(db, QStringLiteral("Customer"), customerColumns(),
                      {QStringLiteral("SubmittedDate")}, locale, out, progress,
                      QStringLiteral("Exporting customers..."));
}

// Gathered without progress, then read back from UTF-8.
QString reservations(const Database& db, const QLocale& locale)
{
    return QString::fromUtf8(
        OutputFile::gathered([&](const OutputFile::Sink& out, Progress& progress) {
            return writeReservations(db, locale, out, progress);
        }));
}

QString customers(const Database& db, const QLocale& locale)
{
    return QString::fromUtf8(
        OutputFile::gathered([&](const OutputFile::Sink& out, Progress& progress) {
            return writeCustomers(db, locale, out, progress);
        }));
}

// "=1+1" and "-x" are formulas, while "-5", "-3.5" and "+44 20 7946 0000" are not. A lone "+" or
// "-" counts as one, and so does "-5+A1", since + is not among the allowed marks. An empty value
// is plain.
bool looksLikeFormula(const QString& value)
{
    if (value.isEmpty())
        return false;
    const QChar first = value.front();
    if (first == QLatin1Char('=') || first == QLatin1Char('@') || first == QLatin1Char('\t') ||
        first == QLatin1Char('\r'))
        return true;
    if (first != QLatin1Char('+') && first != QLatin1Char('-'))
        return false;
    // A signed number or a telephone number: digits after the sign, then only digits and the
    // marks people write between them. Nothing there can name a function or a cell.
    if (value.size() < 2 || !value.at(1).isDigit())
        return true;
    for (qsizetype i = 2; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (!c.isDigit() && !QStringLiteral(" .,()-/").contains(c))
            return true;
    }
    return false;
}

QString field(const QString& value)
{
    // The apostrophe goes in before quotes are doubled: a"b becomes "a""b", and =1 becomes "'=1".
    QString quoted = looksLikeFormula(value) ? QLatin1Char('\'') + value : value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString generalDate(const QVariant& stored, const QLocale& locale)
{
    // Midnight counts as no time: a stored 00:00:00 gives the short date alone, and 19:30 gives
    // the date, a space and the zone-free long time. Values that do not read as a date-time pass
    // through NullToText.
    const QDateTime when = fromDbDateTime(stored);
    if (!when.isValid())
        return NullToText(stored);
    QString text = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(when.time(), longTimeFormat(locale));
    return text;
}

} // namespace CsvExport
