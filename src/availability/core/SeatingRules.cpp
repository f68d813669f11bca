/*
 * Reads, checks, stores and applies two seating rules: the length of a stay by party size, and the
 * most covers that may start in one quarter hour of a meal period. read takes the single settings
 * row and the bands, sorted by their first cover count. refusal judges rules before write replaces
 * both tables. checkSlot finds the period's limit and counts existing covers only when a limit
 * exists, and slotWarning turns that check into the form's question.
 */
#include "availability/core/SeatingRules.h"

#include "base/core/MealPeriods.h"
#include "base/core/Settings.h"
#include "data/core/Values.h"

#include <algorithm>

namespace SeatingRules
{

namespace
{

// Values outside 0 to MaxCovers fall back to 0, which slotLimit reports as no limit.
int limitOf(const QVariant& value)
{
    return StoredValue::integer(value, 0, MaxCovers, 0);
}

} // namespace

Rules read(const Database& db)
{
    Rules rules;
    QSqlQuery s = db.query(QStringLiteral("SELECT DineLengthByCovers, SlotCoversBreakfast, "
                                          "SlotCoversLunch, SlotCoversDinner FROM SeatingSettings "
                                          "LIMIT 1"));
    // With no settings row, the defaults stand: length by covers is off and no period has a slot
    // limit.
    if (s.next()) {
        rules.lengthByCovers = StoredValue::flag(s.value(0), false);
        rules.slotCoversBreakfast = limitOf(s.value(1));
        rules.slotCoversLunch = limitOf(s.value(2));
        rules.slotCoversDinner = limitOf(s.value(3));
    }
    QSqlQuery b = db.query(QStringLiteral("SELECT FromCovers, Minutes FROM DineLengthBand"));
    while (b.next()) {
        // -1 marks a value that cannot be read or is out of range, so the test below drops the
        // band instead of storing it.
        const int from = StoredValue::integer(b.value(0), 1, MaxCovers, -1);
        const int minutes = StoredValue::integer(b.value(1), 1, MaxBandMinutes, -1);
        if (from > 0 && minutes > 0)
            rules.bands.push_back({from, minutes});
    }
    // dineLengthFor depends on this order to find the last band that holds a party. Bands with
    // equal starts are all kept, in no set order among themselves.
    std::sort(rules.bands.begin(), rules.bands.end(),
              [](const Band& a, const Band& b) { return a.fromCovers < b.fromCovers; });
    return rules;
}

QString refusal(const Rules& rules)
{
    for (int i = 0; i < rules.bands.size(); ++i) {
        const Band& band = rules.bands[i];
        if (band.fromCovers < 1 || band.fromCovers > MaxCovers)
            return QStringLiteral("Each band must start at 1 to %1 covers.").arg(MaxCovers);
        if (band.minutes < 1 || band.minutes > MaxBandMinutes)
            return QStringLiteral("Each band's dine length must be 1 to %1 minutes.")
                .arg(MaxBandMinutes);
        // Starts must rise strictly: 1 followed by 1, or 5 followed by 3, is refused.
        if (i > 0 && band.fromCovers <= rules.bands[i - 1].fromCovers)
            return QStringLiteral("Each band must start above the one before it.");
    }
    // Only while the rule is on must some band start at 1, so every party size from one cover up
    // has a length.
    if (rules.lengthByCovers && (rules.bands.isEmpty() || rules.bands.first().fromCovers != 1))
        return QStringLiteral("The first band must start at 1 cover.");
    for (const int limit :
         {rules.slotCoversBreakfast, rules.slotCoversLunch, rules.slotCoversDinner}) {
        if (limit < 0 || limit > MaxCovers)
            return QStringLiteral("Covers per slot must be 0 (no limit) to %1.").arg(MaxCovers);
    }
    return {};
}

void write(const Database& db, const Rules& rules)
{
    db.transaction([&] {
        // One row, whatever another tool left.
        db.execute(QStringLiteral("DELETE FROM SeatingSettings"));
        db.execute(QStringLiteral("INSERT INTO SeatingSettings (DineLengthByCovers, "
                                  "SlotCoversBreakfast, SlotCoversLunch, SlotCoversDinner) "
                                  "VALUES (?, ?, ?, ?)"),
                   {rules.lengthByCovers ? 1 : 0, rules.slotCoversBreakfast, rules.slotCoversLunch,
                    rules.slotCoversDinner});
        db.execute(QStringLiteral("DELETE FROM DineLengthBand"));
        for (const Band& band : rules.bands)
            db.execute(
                QStringLiteral("INSERT INTO DineLengthBand (FromCovers, Minutes) VALUES (?, ?)"),
                {band.fromCovers, band.minutes});
    });
}

// Takes the last band that starts at or below the party size, which is the right one because read
// sorts the bands. Bands at 1, 5 and 9 covers with 90, 120 and 150 minutes give 120 minutes for 6
// covers.
std::optional<int> dineLengthFor(const Rules& rules, int covers)
{
    if (!rules.lengthByCovers || covers < 1)
        return std::nullopt;
    std::optional<int> minutes;
    for (const Band& band : rules.bands) {
        if (band.fromCovers <= covers)
            minutes = band.minutes;
    }
    return minutes;
}

// Any period name other than the three meals gets 0, which means no limit.
int slotLimit(const Rules& rules, const QString& period)
{
    if (period == MealPeriods::Breakfast)
        return rules.slotCoversBreakfast;
    if (period == MealPeriods::Lunch)
        return rules.slotCoversLunch;
    if (period == MealPeriods::Dinner)
        return rules.slotCoversDinner;
    return 0;
}

// Floors the minute to a multiple of 15 and drops the seconds: 19:44:50 gives 19:30.
QDateTime slotStart(const QDateTime& when)
{
    const QTime t = when.time();
    return MealPeriods::wallClock(when.date(), QTime(t.hour(), t.minute() / 15 * 15));
}

int coversStartingInSlot(const Database& db, const QDateTime& start, qint64 reservationId)
{
    // The slot is half open, so a reservation starting at 19:30 counts in the 19:30 slot and not
    // in 19:15.
    const QDateTime from = slotStart(start);
    const QDateTime to = from.addSecs(qint64(15) * 60);
    // Guests are summed as stored; a negative or absurd count another tool wrote counts as 0.
    const QVariant total = db.scalar(
        QStringLiteral("SELECT sum(CASE WHEN NoGuests BETWEEN 0 AND ? THEN NoGuests ELSE 0 END) "
                       "FROM Reservation WHERE ReservationDate >= ? AND ReservationDate < ? AND "
                       "ID <> ? AND ReservationStatusID <> 5 AND ReservationStatusID <> 6"),
        {MaxCovers, toDbDateTime(from), toDbDateTime(to), reservationId});
    // sum() over no rows is NULL, which reads here as 0 covers.
    return total.isNull() ? 0 : total.toInt();
}

SlotCheck checkSlot(const Database& db, const Rules& rules, const QString& period,
                    const QDateTime& start, qint64 reservationId)
{
    SlotCheck check;
    check.limit = slotLimit(rules, period);
    // With no limit, no count is read and already stays 0.
    if (check.limit > 0)
        check.already = coversStartingInSlot(db, start, reservationId);
    return check;
}

QString slotWarning(const SlotCheck& check, int covers, const QString& period,
                    const QDateTime& start, const QString& coverName)
{
    const QString word = coverName.toLower() + QStringLiteral("s");
    return QStringLiteral("%1 %2 already start at %3, and this booking adds %4; the most for "
                          "%5 is %6 in one quarter hour. Book it anyway?")
        .arg(QString::number(check.already), word, MealPeriods::slotText(slotStart(start).time()),
             QString::number(covers), period, QString::number(check.limit));
}

} // namespace SeatingRules
