/*
 * Takes a new reservation from its first row to its end. create inserts a full row with
 * placeholder values and returns its id, and blockDuration looks up a dine length that a table
 * block of the date and period asks for. The row then either goes through discard, which removes
 * it with its table assignments, or through complete, which stores the guest, books it and writes
 * its final times. discard and complete each run inside one db.transaction, so the header's
 * all-or-nothing rule applies to both.
 */
#include "reservations/core/NewReservation.h"

#include "availability/core/TableBlocks.h"
#include "base/core/MealPeriods.h"
#include "data/core/Values.h"
#include "reservations/core/ServiceStatus.h"

#include <algorithm>

namespace NewReservation
{

qint64 create(const Database& db, qint64 userId, qint64 venueId, const QDateTime& start,
              const QDateTime& end, int status)
{
    // One empty string is bound to every text column that starts blank, so those columns hold
    // empty text from the first insert.
    const QString none = QStringLiteral("");
    // Customer 1 and the ids of 1 for occasion and meal plan are the placeholder values the header
    // names. Covers start at 2 and price at 0 until later writes replace them.
    return db.insert(QStringLiteral("Reservation"),
                     {{QStringLiteral("ReservationDate"), toDbDateTime(start)},
                      {QStringLiteral("ReservationToDate"), toDbDateTime(end)},
                      {QStringLiteral("BookedUserID"), userId},
                      {QStringLiteral("CustomerID"), 1},
                      {QStringLiteral("Notes"), none},
                      {QStringLiteral("NoGuests"), 2},
                      {QStringLiteral("PaymentMethod"), none},
                      {QStringLiteral("CreditCardNo"), none},
                      {QStringLiteral("CreditCardExpiry"), none},
                      {QStringLiteral("CreditCardType"), none},
                      {QStringLiteral("ReservationStatusID"), status},
                      {QStringLiteral("SpecialOccassionID"), 1},
                      {QStringLiteral("MealPlanID"), 1},
                      {QStringLiteral("price"), 0},
                      {QStringLiteral("takenby"), none},
                      {QStringLiteral("VenueID"), venueId}});
}

std::optional<int> blockDuration(const Database& db, const QDate& date, const QString& period)
{
    QVariantList binds;
    // appliesCondition appends its bind values to binds while it builds the condition text, so
    // binds must go to the query unchanged and in the same order.
    const QString applies =
        TableBlocks::appliesCondition(QStringLiteral("tb"), date, period, binds);
    // The rows come in id order, so the "last" block in the header means the qualifying block with
    // the highest id.
    QSqlQuery q = db.query(QStringLiteral("SELECT tb.Duration FROM TableBlock tb WHERE ") +
                               applies + QStringLiteral(" ORDER BY tb.ID"),
                           binds);
    std::optional<int> minutes;
    const auto& choices = MealPeriods::dineLengths();
    while (q.next()) {
        const int duration = q.value(0).toInt();
        const bool offered = std::any_of(choices.begin(), choices.end(),
                                         [&](const auto& c) { return c.minutes == duration; });
        // Each qualifying row overwrites minutes, so the last one wins. For example, if blocks 3
        // and 7 ask for 90 and 120 minutes and both lengths are dine length choices, the result is
        // 120. A zero duration, or one that is not a choice, is skipped. With no qualifying row
        // the result is nullopt.
        if (duration != 0 && offered)
            minutes = duration;
    }
    return minutes;
}

void discard(const Database& db, qint64 reservationId)
{
    db.transaction([&] {
        // The assignments go before the reservation row, so no ReservationTable row is left
        // pointing at a deleted reservation.
        db.execute(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID = ?"),
                   {reservationId});
        db.execute(QStringLiteral("DELETE FROM Reservation WHERE ID = ?"), {reservationId});
    });
}

void complete(const Database& db, qint64 reservationId, qint64 customerId,
              const std::optional<CustomerRecord>& shown, const CustomerRecord& guest,
              const QDateTime& start, const QDateTime& end)
{
    db.transaction([&] {
        // With the shown record, updateEdited gets both records and stores only the differences;
        // without it, every guest detail is written.
        if (shown)
            CustomerStore::updateEdited(db, customerId, *shown, guest);
        else
            CustomerStore::update(db, customerId, guest);
        // The extra status condition turns this into a no-op for any status other than BeingMade,
        // so completing an already booked or seated reservation leaves its status alone.
        db.execute(QStringLiteral("UPDATE Reservation SET ReservationStatusID = ? WHERE ID = ? "
                                  "AND ReservationStatusID = ?"),
                   {int(ServiceStatus::Booked), reservationId, int(ServiceStatus::BeingMade)});
        // An invalid start skips the time write entirely, and end is then ignored even if it is
        // valid.
        if (start.isValid())
            db.execute(QStringLiteral("UPDATE Reservation SET ReservationDate = ?, "
                                      "ReservationToDate = ? WHERE ID = ?"),
                       {toDbDateTime(start), toDbDateTime(end), reservationId});
    });
}

} // namespace NewReservation
