#include "data/core/Values.h"

#include "base/core/MealPeriods.h"

#include <QRegularExpression>
#include <cmath>

QString NullToText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    return value.toString();
}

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

void AppendLine(QString& text, const QString& line)
{
    text += line;
    text += QStringLiteral("\r\n");
}

QString CutAtNul(const QString& text)
{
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
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return MealPeriods::wallClock(dt.date(), dt.time());
    }
    // Date and time are read apart: read as one local moment, a time in the hour skipped by
    // daylight saving would not exist.
    const QString text = value.toString().trimmed();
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
    if (text.size() > 8 && text.contains(QLatin1Char(' ')))
        text = text.section(QLatin1Char(' '), -1);
    QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(text, QStringLiteral("H:mm"));
    return t;
}

QString formatMoney(qint64 cents, const QLocale& locale)
{
    return locale.toCurrencyString(static_cast<double>(cents) / 100.0);
}

std::optional<qint64> parseMoney(const QString& text, const QLocale& locale)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) {
        negative = true;
        s = s.mid(1, s.size() - 2).trimmed();
    }
    const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    if (!symbol.isEmpty())
        s.remove(symbol);
    s.remove(locale.currencySymbol(QLocale::CurrencyIsoCode));
    s = s.trimmed();
    if (s.startsWith(locale.negativeSign()) || s.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        s = s.mid(1).trimmed();
    }
    bool ok = false;
    double amount = locale.toDouble(s, &ok);
    if (!ok)
        amount = QLocale::c().toDouble(s, &ok);
    if (!ok || !std::isfinite(amount) || std::fabs(amount) > 9e13)
        return std::nullopt;
    const auto cents = static_cast<qint64>(std::llround(amount * 100.0));
    return negative ? -cents : cents;
}
