/*
 * Loads and stores the online-booking settings in two tables: one row of values and a list of
 * closed venue ids. Values are checked against the header's limits before they are saved. read
 * falls back field by field to the Settings defaults, write replaces both tables inside one
 * transaction, and refusal names the first limit a value breaks.
 */
#include "web/core/OnlineBooking.h"

#include "base/core/MealPeriods.h"
#include "base/core/Settings.h"

namespace OnlineBooking
{

Settings read(const Database& db)
{
    Settings settings;
    // A default-constructed Settings supplies the fallback for each column whose stored value is
    // not accepted.
    const Settings defaults;
    QSqlQuery q = db.query(QStringLiteral("SELECT IsOpen, NoticeMinutes, DaysAhead, MaxCovers, "
                                          "Breakfast, Lunch, Dinner FROM OnlineBookingSettings "
                                          "LIMIT 1"));
    // With no row the defaults stand, but the closed venues below are still read.
    if (q.next()) {
        settings.open = StoredValue::flag(q.value(0), defaults.open);
        // The limits are notice 0 to 43200 minutes (30 days), days ahead 0 to 730 and covers 1 to
        // 99.
        settings.noticeMinutes =
            StoredValue::integer(q.value(1), 0, MaxNoticeMinutes, defaults.noticeMinutes);
        settings.daysAhead = StoredValue::integer(q.value(2), 0, MaxDaysAhead, defaults.daysAhead);
        settings.maxCovers = StoredValue::integer(q.value(3), 1, MaxCovers, defaults.maxCovers);
        settings.breakfast = StoredValue::flag(q.value(4), defaults.breakfast);
        settings.lunch = StoredValue::flag(q.value(5), defaults.lunch);
        settings.dinner = StoredValue::flag(q.value(6), defaults.dinner);
    }
    QSqlQuery v = db.query(QStringLiteral("SELECT VenueID FROM OnlineBookingClosedVenue"));
    while (v.next())
        settings.closedVenues.insert(v.value(0).toLongLong());
    return settings;
}

void write(const Database& db, const Settings& settings)
{
    db.transaction([&] {
        // One row, whatever another tool left.
        db.execute(QStringLiteral("DELETE FROM OnlineBookingSettings"));
        db.execute(QStringLiteral("INSERT INTO OnlineBookingSettings (IsOpen, NoticeMinutes, "
                                  "DaysAhead, MaxCovers, Breakfast, Lunch, Dinner) VALUES (?, ?, "
                                  "?, ?, ?, ?, ?)"),
                   {settings.open ? 1 : 0, settings.noticeMinutes, settings.daysAhead,
                    settings.maxCovers, settings.breakfast ? 1 : 0, settings.lunch ? 1 : 0,
                    settings.dinner ? 1 : 0});
        db.execute(QStringLiteral("DELETE FROM OnlineBookingClosedVenue"));
        // INSERT ... SELECT copies an id only while Venue still has it, so an id no longer in
        // Venue inserts nothing and drops out of the list.
        for (const qint64 venue : settings.closedVenues)
            db.execute(QStringLiteral("INSERT INTO OnlineBookingClosedVenue (VenueID) SELECT ID "
                                      "FROM Venue WHERE ID = ?"),
                       {venue});
    });
}

QString refusal(const Settings& settings)
{
    // Checks run in order and only the first breach is reported. The notice limit is shown in
    // hours: 43200 / 60 = 720.
    if (settings.noticeMinutes < 0 || settings.noticeMinutes > MaxNoticeMinutes)
        return QStringLiteral("The least notice must be 0 to %1 hours.").arg(MaxNoticeMinutes / 60);
    if (settings.daysAhead < 0 || settings.daysAhead > MaxDaysAhead)
        return QStringLiteral("Days ahead must be 0 to %1.").arg(MaxDaysAhead);
    if (settings.maxCovers < 1 || settings.maxCovers > MaxCovers)
        return QStringLiteral("The most covers must be 1 to %1.").arg(MaxCovers);
    return {};
}

bool offersPeriod(const Settings& settings, const QString& period)
{
    if (period == MealPeriods::Breakfast)
        return settings.breakfast;
    if (period == MealPeriods::Lunch)
        return settings.lunch;
    if (period == MealPeriods::Dinner)
        return settings.dinner;
    // Names compare exactly, so UseSystemClock or any other text is never offered.
    return false;
}

} // namespace OnlineBooking
