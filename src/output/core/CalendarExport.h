#pragma once

#include "output/core/OutputFile.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

class Database;
class Progress;

// The live reservations of a date range as an iCalendar file (RFC 5545) for calendar programs:
// one event per reservation with its stay, guest, covers, tables and venue. Times are the
// restaurant's wall clock, written as floating local times. Each event's UID comes from the
// reservation's id alone, so that importing a later export updates the events already there.
namespace CalendarExport
{

// Live (neither cancelled nor departed) reservations starting on a date from `from` to `to`.
int count(const Database& db, const QDate& from, const QDate& to);

// The whole file, UTF-8, lines ended by CR LF and folded at 75 octets. `stamp` is the moment
// of the export; `coverName` is the word for one guest.
QByteArray calendar(const Database& db, const QDate& from, const QDate& to, const QDateTime& stamp,
                    const QString& coverName);
// The same file to `out` a piece at a time; false when `progress` asked to stop.
bool write(const Database& db, const QDate& from, const QDate& to, const QDateTime& stamp,
           const QString& coverName, const OutputFile::Sink& out, Progress& progress);

// TEXT value escaping: backslash, semicolon, comma and line breaks.
QString escapeText(const QString& text);
// One content line, folded so that no line exceeds 75 octets, a character never split.
QByteArray foldLine(const QString& line);
QString uid(qint64 reservationId);

} // namespace CalendarExport
