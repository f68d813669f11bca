#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

class Database;

// The two text reports handed to the desktop's text editor: a booking confirmation and the
// reservations the day view shows. Lines end in CR LF.
namespace TextReports
{

// The heading alone when there is no such reservation (or it has no customer row).
QString bookingConfirmation(const Database& db, qint64 reservationId,
                            const QLocale& locale = QLocale());

// What the day view shows: its date, meal period ("All Day" or a period's name) and venue.
struct Shown {
    QDate date;
    QString period;
    qint64 venueId = -1; // -1: all venues
    QString venueText;
};

// Cancelled reservations are left out whatever the day view shows. Nothing when the book has
// no settings row.
std::optional<QString> displayedReservations(const Database& db, const Shown& shown,
                                             const QLocale& locale = QLocale());

} // namespace TextReports
