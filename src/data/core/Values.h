#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

// Text forms of values shown on screens, and the forms in which the book stores them.

// Empty text for a null field, else the value as text.
QString NullToText(const QVariant& value);
// Year-month-day without leading zeros (2002-9-5); empty for a value that is not a date.
QString SqlDateText(const QVariant& value);
// The value between double quotes, inner quotes as they are.
QString QuoteText(const QVariant& value);
// Appends the line and CR LF.
void AppendLine(QString& text, const QString& line);
// The text up to its first NUL.
QString CutAtNul(const QString& text);

// Storage: date-times as "YYYY-MM-DD HH:MM:SS" wall-clock time, times of day as "HH:MM:SS".
// Date-times read back carry no zone (see MealPeriods::wallClock).
QString toDbDateTime(const QDateTime& value);
QString toDbTime(const QTime& value);
QDateTime fromDbDateTime(const QVariant& value);
// A time of day; a date part, if stored, is ignored.
QTime fromDbTime(const QVariant& value);

// Money is kept in whole cents.
QString formatMoney(qint64 cents, const QLocale& locale = QLocale());
// A plain amount in the locale's form or the C form: digits (grouped by threes or not), a
// fraction, one sign and the currency mark as formatMoney shows them. Nothing for anything
// else ("--5", "1e3").
std::optional<qint64> parseMoney(const QString& text, const QLocale& locale = QLocale());

// Covers are a whole number from 0 to MaxCovers, in plain digits or the locale's own.
constexpr int MaxCovers = 9999;
std::optional<int> parseCovers(const QString& text, const QLocale& locale = QLocale());
