/*
 * Works out, for one party on one day, which of many proposed starts can be seated, using a
 * handful of statements in all rather than testing each start on its own. seatable folds every
 * meal's starts into one span and reads the clashing held stays once for that span. For automatic
 * bookings it also reads the seating rules and the covers already starting in each quarter hour.
 * Each meal then reads its own applying tables, and each start is kept only if it passes the slot
 * limit and seatsAt. The starts of all meals come back sorted, without repeats.
 */
#include "availability/core/DayChoices.h"

#include "availability/core/SeatingRules.h"
#include "availability/core/TableAvailability.h"
#include "availability/core/TableBlocks.h"
#include "availability/core/TableCombinations.h"
#include "base/core/MealPeriods.h"
#include "data/core/Values.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

namespace DayChoices
{

namespace
{

// One table held by a live reservation, with the bounds of that reservation's stay.
struct HeldStay {
    qint64 tableId = 0;
    // As stored: the conflict rule compares the stored texts.
    QString start;
    QString end;
};

// The venue's tables in the blocks that apply, with their covers.
QHash<qint64, int> tablesInBlocks(const Database& db, qint64 venueId, const QDate& date,
                                  const QString& period)
{
    // The venue id goes first because its placeholder comes before the block condition, and
    // appliesCondition appends its dates after it in placeholder order.
    QVariantList binds{venueId};
    const QString applies =
        TableBlocks::appliesCondition(QStringLiteral("tb"), date, period, binds);
    QSqlQuery q = db.query(QStringLiteral("SELECT t.ID, t.TotalCovers FROM [table] t JOIN "
                                          "Table_TableBlock ttb ON ttb.TableID = t.ID JOIN "
                                          "TableBlock tb ON tb.ID = ttb.TableBlockID WHERE "
                                          "t.VenueID = ? AND ") +
                               applies,
                           binds);
    // Keyed by table id, so a table that lies in several applying blocks ends up here once.
    QHash<qint64, int> tables;
    while (q.next())
        tables.insert(q.value(0).toLongLong(), q.value(1).toInt());
    return tables;
}

// Live stays on any table that clash with the span from the first start to the last end:
// every stay that can clash with one of the starts.
QVector<HeldStay> staysOver(const Database& db, const Availability::Stay& span)
{
    QVariantList binds;
    const QString clash = Availability::conflictCondition(-1, span, binds);
    QSqlQuery q = db.query(QStringLiteral("SELECT rt.TableID, r.ReservationDate, "
                                          "r.ReservationToDate FROM Reservation r JOIN "
                                          "ReservationTable rt ON rt.ReservationID = r.ID WHERE ") +
                               clash,
                           binds);
    QVector<HeldStay> stays;
    while (q.next())
        stays.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return stays;
}

// The conflict rule on stored texts, every bound included.
bool clashes(const HeldStay& held, const QString& start, const QString& end)
{
    // Every bound is inclusive, compared in string order. A held stay from 19:00 to 21:00 clashes
    // with a proposed stay from 21:00 to 23:00, because the proposed start equals the held end.
    // The third clause catches a held stay that lies wholly inside the proposed one.
    return (start >= held.start && start <= held.end) || (end >= held.start && end <= held.end) ||
           (held.start >= start && held.end <= end);
}

// Covers of live reservations starting in each quarter hour of the span, by the quarter
// hour's start as stored.
QHash<QString, int> coversByQuarterHour(const Database& db, const QDateTime& from,
                                        const QDateTime& to)
{
    // Counts reservations of every venue from the quarter hour that holds the span's first start
    // to the end of the quarter hour that holds its last end, as a half-open range. Guest counts
    // outside 0 to MaxCovers add 0, and statuses 5 and 6 are left out, as in coversStartingInSlot.
    QSqlQuery q = db.query(
        QStringLiteral("SELECT ReservationDate, CASE WHEN NoGuests BETWEEN 0 AND ? THEN NoGuests "
                       "ELSE 0 END FROM Reservation WHERE ReservationDate >= ? AND "
                       "ReservationDate < ? AND ReservationStatusID <> 5 AND "
                       "ReservationStatusID <> 6"),
        {SeatingRules::MaxCovers, toDbDateTime(SeatingRules::slotStart(from)),
         toDbDateTime(SeatingRules::slotStart(to).addSecs(qint64(15) * 60))});
    QHash<QString, int> covers;
    while (q.next()) {
        const QDateTime start = fromDbDateTime(q.value(0));
        if (start.isValid())
            covers[toDbDateTime(SeatingRules::slotStart(start))] += q.value(1).toInt();
    }
    return covers;
}

// Whether a table that seats the party, or a combination of the party's size, is free over
// the stay: none of its tables held over a clashing stay.
bool seatsAt(const QHash<qint64, int>& tables,
             const QVector<TableCombinations::Combination>& combinations,
             const QVector<HeldStay>& stays, const Availability::Stay& stay, int covers)
{
    const QString from = toDbDateTime(stay.start);
    const QString to = toDbDateTime(stay.end);
    // Rebuilt for each stay, because which held stays clash depends on that stay's bounds.
    QSet<qint64> busy;
    for (const HeldStay& held : stays) {
        if (clashes(held, from, to))
            busy.insert(held.tableId);
    }
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        if (it.value() >= covers && !busy.contains(it.key()))
            return true;
    }
    // When no single table fits, a combination is enough if each of its members is an applying
    // table and none is busy. The caller has already dropped combinations whose cover range does
    // not hold the party.
    return std::any_of(combinations.begin(), combinations.end(), [&](const auto& combination) {
        const QVector<qint64> ids = combination.tableIds();
        return std::all_of(ids.begin(), ids.end(),
                           [&](qint64 id) { return tables.contains(id) && !busy.contains(id); });
    });
}

} // namespace

// Runs the one-meal request as a day with a single meal, so both forms take the same path and give
// the same answer.
QVector<QTime> seatable(const Database& db, const Request& request)
{
    DayRequest day;
    day.venueId = request.venueId;
    day.date = request.date;
    day.meals = {{request.period, request.starts, request.stayMinutes}};
    day.covers = request.covers;
    day.automatic = request.automatic;
    return seatable(db, day);
}

QVector<QTime> seatable(const Database& db, const DayRequest& request)
{
    QVector<QTime> found;
    const auto stayOf = [&request](const QTime& start, int minutes) {
        return Availability::proposedStay(request.date, start, minutes);
    };
    // The span from the first start to the last end of every meal.
    std::optional<Availability::Stay> span;
    for (const Meal& meal : request.meals) {
        for (const QTime& start : meal.starts) {
            const Availability::Stay stay = stayOf(start, meal.stayMinutes);
            // The first stay seeds the span and later stays widen it: starts at 18:00 and 20:30
            // with a 90-minute stay give a span from 18:00 to 22:00.
            if (!span)
                span = stay;
            span->start = std::min(span->start, stay.start);
            span->end = std::max(span->end, stay.end);
        }
    }
    if (request.covers < 1 || !span)
        return found;

    // Keeps only the combinations whose minimum and maximum covers bracket the party, once for all
    // meals.
    QVector<TableCombinations::Combination> combinations;
    for (const auto& combination : TableCombinations::forVenue(db, request.venueId)) {
        if (request.covers >= combination.minCovers && request.covers <= combination.maxCovers)
            combinations.push_back(combination);
    }
    // Filled lazily below and reused by every later meal; a day whose meals have no starts or no
    // applying tables reads none of them.
    std::optional<QVector<HeldStay>> stays;
    std::optional<SeatingRules::Rules> rules = request.rules;
    std::optional<QHash<QString, int>> slotCovers;

    for (const Meal& meal : request.meals) {
        if (meal.starts.isEmpty())
            continue;
        // Read per meal, because whether a block applies depends on the meal period.
        const QHash<qint64, int> tables =
            tablesInBlocks(db, request.venueId, request.date, meal.period);
        if (tables.isEmpty())
            continue;
        // Read once for the whole day, when a meal first needs them.
        if (!stays)
            stays = staysOver(db, *span);
        int limit = 0;
        if (request.automatic) {
            if (!rules)
                rules = SeatingRules::read(db);
            // A period with no limit leaves this at 0, as does a request that is not automatic;
            // the quarter-hour count and the check are then both skipped.
            limit = SeatingRules::slotLimit(*rules, meal.period);
            if (limit > 0 && !slotCovers)
                slotCovers = coversByQuarterHour(db, span->start, span->end);
        }
        for (const QTime& start : meal.starts) {
            const Availability::Stay stay = stayOf(start, meal.stayMinutes);
            // Drops a start when the covers already starting in its quarter hour plus the party
            // exceed the limit. With a limit of 10 and 7 covers already at 19:30, a party of 4 is
            // refused there and a party of 3 is kept. No reservation is left out of this count.
            if (limit > 0 && slotCovers->value(toDbDateTime(SeatingRules::slotStart(stay.start))) +
                                     request.covers >
                                 limit)
                continue;
            if (seatsAt(tables, combinations, *stays, stay, request.covers))
                found.push_back(start);
        }
    }
    // Meals can share a start and each adds its starts in its own order, so the list is sorted and
    // repeats are removed.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

} // namespace DayChoices
