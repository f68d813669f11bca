/*
 * Converts between database values, text and display forms: null-safe text, date and time text in
 * fixed formats, wall-clock date-times, money in cents, and cover counts. parseMoney strips format
 * marks and maps the locale's digits to 0 to 9. It then takes off brackets, one sign and one
 * currency mark, matches a grouped or plain number in the locale's format and then in the C
 * format, and rounds the result to cents.
 */
#include "data/core/Values.h"

#include "base/core/MealPeriods.h"

#include <QRegularExpression>
#include <cmath>

QString NullToText(const QVariant& value)
{
    // Both null and invalid variants give an empty string.
    if (value.isNull() || !value.isValid())
        return QString();
    return value.toString();
}

// Only date and date-time variants give a date; text or any other type gives an empty string. The
// parts are not zero-padded, so month 3 and day 5 end the text with "-3-5".
QString SqlDateText(const QVariant& value)
{
    QDate d;
    if (value.typeId() == QMetaType::QDate)
        d = value.toDate();
    else if (value.typeId() == QMetaType::QDateTime)
        d = value.toDateTime().date();
    if (!d.isValid())
        return QString();
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
}

QString QuoteText(const QVariant& value)
{
    return QLatin1Char('"') + value.toString() + QLatin1Char('"');
}

// Each line ends with a carriage return and line feed.
void AppendLine(QString& text, const QString& line)
{
    text += line;
    text += QStringLiteral("\r\n");
}

QString CutAtNul(const QString& text)
{
    // Keeps the text before the first NUL character, or all of it when there is none.
    const qsizetype at = text.indexOf(QChar(0));
    return at < 0 ? text : text.left(at);
}

QString toDbDateTime(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString toDbTime(const QTime& value)
{
    return value.toString(QStringLiteral("HH:mm:ss"));
}

QDateTime fromDbDateTime(const QVariant& value)
{
    // A typed date-time is rebuilt from its date and time parts through MealPeriods::wallClock.
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return MealPeriods::wallClock(dt.date(), dt.time());
    }
    // Date and time are read apart: read as one local moment, a time in the hour skipped by
    // daylight saving would not exist.
    const QString text = value.toString().trimmed();
    // The first ten characters must be the date, and the rest, trimmed, is the time. A date alone
    // gives midnight. A time of "18:30" fails HH:mm:ss and is then read as HH:mm.
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return {};
    const QString clock = text.mid(10).trimmed();
    if (clock.isEmpty())
        return MealPeriods::wallClock(date, QTime(0, 0));
    QTime time = QTime::fromString(clock, QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(clock, QStringLiteral("HH:mm"));
    return time.isValid() ? MealPeriods::wallClock(date, time) : QDateTime();
}

QTime fromDbTime(const QVariant& value)
{
    if (value.typeId() == QMetaType::QTime)
        return value.toTime();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().time();
    QString text = value.toString().trimmed();
    // Text longer than eight characters that contains a space keeps its last space-separated part,
    // so a date followed by " 18:30:00" gives 18:30:00. The H:mm fallback accepts an hour written
    // with one digit, such as "9:05".
    if (text.size() > 8 && text.contains(QLatin1Char(' ')))
        text = text.section(QLatin1Char(' '), -1);
    QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(text, QStringLiteral("H:mm"));
    return t;
}

QString formatMoney(qint64 cents, const QLocale& locale)
{
    // Cents become units through a double, for example 12345 becomes 123.45, written in the
    // locale's currency format.
    return locale.toCurrencyString(static_cast<double>(cents) / 100.0);
}

namespace
{

// Without the invisible direction marks some locales put around numbers and signs.
QString withoutFormatMarks(QString text)
{
    // Removes every character of the Unicode format category, which includes the direction marks.
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    return text;
}

// The locale's own digits written as 0 to 9; other text is left as it is.
QString plainDigits(const QString& text, const QLocale& locale)
{
    const QString zero = locale.zeroDigit();
    // Nothing is mapped when the locale's zero is more than one code unit long or is already "0".
    if (zero.size() != 1 || zero == QLatin1String("0"))
        return text;
    QString result = text;
    for (QChar& c : result) {
        // Characters up to nine code units above the locale's zero become 0 to 9; characters below
        // it give a negative digit and are kept.
        const int digit = c.unicode() - zero[0].unicode();
        if (digit >= 0 && digit <= 9)
            c = QChar(u'0' + digit);
    }
    return result;
}

// Takes one sign off the front; false when there was none.
bool takeSign(QString& text, const QLocale& locale)
{
    // The locale's negative sign, without format marks, is tried first and the ASCII hyphen
    // second; the rest is trimmed afterwards.
    for (const QString& sign : {withoutFormatMarks(locale.negativeSign()), QStringLiteral("-")}) {
        if (!sign.isEmpty() && text.startsWith(sign)) {
            text = text.mid(sign.size()).trimmed();
            return true;
        }
    }
    return false;
}

// Takes the currency symbol or code off either end, once.
void takeCurrency(QString& text, const QLocale& locale)
{
    // The symbol is tried before the ISO code, and at each end, and only the first mark found is
    // removed.
    for (const auto format : {QLocale::CurrencySymbol, QLocale::CurrencyIsoCode}) {
        const QString mark = withoutFormatMarks(locale.currencySymbol(format));
        if (mark.isEmpty())
            continue;
        if (text.startsWith(mark)) {
            text = text.mid(mark.size()).trimmed();
            return;
        }
        if (text.endsWith(mark)) {
            text.chop(mark.size());
            text = text.trimmed();
            return;
        }
    }
}

// Digits, grouped by threes (Indian style allowed) or not at all, and a fraction: nothing
// else (no exponent, no second sign). Returns the number written with a plain point.
std::optional<QString> plainNumber(const QString& text, const QLocale& format)
{
    // When the group separator is whitespace, a typed plain space is accepted as well.
    const QString group = QRegularExpression::escape(format.groupSeparator());
    // A space typed for a space-like group separator counts as one.
    const QString groupPattern =
        format.groupSeparator().trimmed().isEmpty() ? QStringLiteral("(?:%1| )").arg(group) : group;
    // The whole part is either one to three digits, any groups of two, then at least one group of
    // three (so "12,34,567" fits), or digits with no grouping. In the en locale, "1,234.5" gives
    // "1234.5" and ".5" gives "0.5", while "1,23" matches neither form.
    const QRegularExpression pattern(
        QStringLiteral("^([0-9]{1,3}(?:%1[0-9]{2})*(?:%1[0-9]{3})+|[0-9]+)?(?:%2([0-9]+))?$")
            .arg(groupPattern, QRegularExpression::escape(format.decimalPoint())));
    const QRegularExpressionMatch m = pattern.match(text);
    // An empty text matches with both parts empty and is refused here.
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return std::nullopt;
    QString whole;
    // Only the digits are kept, so the group separators drop out.
    for (const QChar c : m.captured(1)) {
        if (c.isDigit())
            whole += c;
    }
    const QString fraction = m.captured(2);
    return (whole.isEmpty() ? QStringLiteral("0") : whole) +
           (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
}

} // namespace

std::optional<qint64> parseMoney(const QString& text, const QLocale& locale)
{
    QString s = plainDigits(withoutFormatMarks(text).trimmed(), locale);
    bool negative = false;
    // A bracketed amount such as "(5.00)" is negative. Length over two keeps "()" itself from
    // counting.
    if (s.size() > 2 && s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) {
        negative = true;
        s = s.mid(1, s.size() - 2).trimmed();
    }
    // At most one sign, before or after the currency mark ("-$5.00", "€ -5,00").
    if (!negative)
        negative = takeSign(s, locale);
    takeCurrency(s, locale);
    if (!negative)
        negative = takeSign(s, locale);
    // The locale format is tried first, then the C format. In a German locale, "1.250" reads as
    // 1250 units, a grouped number, while "5.25" fails there and reads as 525 cents through the C
    // format.
    std::optional<QString> number = plainNumber(s, locale);
    if (!number)
        number = plainNumber(s, QLocale::c());
    if (!number)
        return std::nullopt;
    bool ok = false;
    const double amount = QLocale::c().toDouble(*number, &ok);
    // Amounts above 9e13 are refused, which keeps amount times 100 within 9e15: below both the
    // qint64 limit and 2^53, the largest range in which a double holds every integer exactly.
    if (!ok || amount > 9e13)
        return std::nullopt;
    // Fractions finer than a cent are rounded to the nearest cent, halves away from zero.
    const auto cents = static_cast<qint64>(std::llround(amount * 100.0));
    return negative ? -cents : cents;
}

std::optional<int> parseCovers(const QString& text, const QLocale& locale)
{
    const QString s = plainDigits(withoutFormatMarks(text).trimmed(), locale);
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    // After the digit mapping, only ASCII digits are accepted, with no sign or separators. Empty
    // text gives -1 with ok false, and toInt also leaves ok false on overflow, so both come back
    // as nothing; "0" is accepted.
    const int covers = digits.match(s).hasMatch() ? s.toInt(&ok) : -1;
    if (!ok || covers > MaxCovers)
        return std::nullopt;
    return covers;
}
