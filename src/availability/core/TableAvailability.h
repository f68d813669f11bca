#pragma once

#include "base/core/Database.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QVector>

// The double-booking guard: a table is free for a stay when no other live reservation holds it
// for a span that touches or overlaps the stay. A table stands in one venue: a reservation that
// names another venue and holds it still holds it.
namespace Availability
{

inline const QString Available = QStringLiteral("Available");
inline const QString Booked = QStringLiteral("Booked");

// A proposed stay with the real dates of both ends, so a stay past midnight ends the next day.
struct Stay {
    QDateTime start;
    QDateTime end;
};

// The stay a reservation form proposes: the date at the slot, lasting the given minutes.
Stay proposedStay(const QDate& date, const QTime& slot, int minutes);

// True when the table is free. Cancelled and departed reservations hold no table; the
// reservation being booked never conflicts with its own assignments. `result` gets
// "Available" or "Booked". The venue is the reservation's; the table's clashes do not depend on
// it.
bool IsTableAvailable(const Database& db, qint64 reservationId, qint64 tableId, const Stay& stay,
                      qint64 venueId, QString* result = nullptr);

// Every table that IsTableAvailable would call booked, in one statement.
QSet<qint64> bookedTables(const Database& db, qint64 reservationId, const Stay& stay);

// The conflict condition over `Reservation r` joined to `ReservationTable rt`, for statements
// that test many tables at once; appends its values to binds in order.
QString conflictCondition(qint64 reservationId, const Stay& stay, QVariantList& binds);

// A table the reservation would share with another live reservation.
struct Clash {
    qint64 tableId = 0;
    QString tableName;
    qint64 reservationId = 0;
    QString guest;
    QDateTime start;
    QDateTime end;
};

// The tables the reservation holds that another live reservation holds over a
// span clashing with the stay, by table name; empty when the stay is free on all of them.
QVector<Clash> clashesOfHeldTables(const Database& db, qint64 reservationId, const Stay& stay);

// "Table T1 is already booked for Mr John Smith from 8:00 PM to 10:00 PM."
QString clashMessage(const Clash& clash, const QLocale& locale = QLocale());

// Whether a failed write is the book's own refusal of a double booking.
bool isDoubleBookingRefusal(const DbError& error);

} // namespace Availability
