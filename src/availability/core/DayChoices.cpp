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

namespace DayChoices
{

namespace
{

struct HeldStay {
    qint64 tableId = 0;
    // As stored: the conflict rule compares the stored texts.
    QString start;
    QString end;
};

// The venue's tables in the blocks that apply, with their covers.
QHash<qint64, int> tablesInBlocks(const Database& db, const Request& request)
{
    QVariantList binds{request.venueId};
    const QString applies =
        TableBlocks::appliesCondition(QStringLiteral("tb"), request.date, request.period, binds);
    QSqlQuery q = db.query(QStringLiteral("SELECT t.ID, t.TotalCovers FROM [table] t JOIN "
                                          "Table_TableBlock ttb ON ttb.TableID = t.ID JOIN "
                                          "TableBlock tb ON tb.ID = ttb.TableBlockID WHERE "
                                          "t.VenueID = ? AND ") +
                               applies,
                           binds);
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
    return (start >= held.start && start <= held.end) || (end >= held.start && end <= held.end) ||
           (held.start >= start && held.end <= end);
}

// Covers of live reservations starting in each quarter hour of the span, by the quarter
// hour's start as stored.
QHash<QString, int> coversByQuarterHour(const Database& db, const QDateTime& from,
                                        const QDateTime& to)
{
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

} // namespace

QVector<QTime> seatable(const Database& db, const Request& request)
{
    QVector<QTime> found;
    if (request.covers < 1 || request.starts.isEmpty())
        return found;
    const QHash<qint64, int> tables = tablesInBlocks(db, request);
    if (tables.isEmpty())
        return found;
    QVector<TableCombinations::Combination> combinations;
    for (const auto& combination : TableCombinations::forVenue(db, request.venueId)) {
        if (request.covers >= combination.minCovers && request.covers <= combination.maxCovers)
            combinations.push_back(combination);
    }

    const auto stayOf = [&request](const QTime& start) {
        return Availability::proposedStay(request.date, start, request.stayMinutes);
    };
    const Availability::Stay span{stayOf(request.starts.first()).start,
                                  stayOf(request.starts.last()).end};
    QVector<HeldStay> stays = staysOver(db, span);
    // Only the tables that could seat the party matter.
    QSet<qint64> wanted;
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        if (it.value() >= request.covers)
            wanted.insert(it.key());
    }
    for (const auto& combination : combinations) {
        for (const qint64 id : combination.tableIds())
            wanted.insert(id);
    }
    stays.erase(
        std::remove_if(stays.begin(), stays.end(),
                       [&wanted](const HeldStay& s) { return !wanted.contains(s.tableId); }),
        stays.end());

    int limit = 0;
    QHash<QString, int> slotCovers;
    if (request.automatic) {
        limit = SeatingRules::slotLimit(SeatingRules::read(db), request.period);
        if (limit > 0)
            slotCovers = coversByQuarterHour(db, span.start, stayOf(request.starts.last()).start);
    }

    for (const QTime& start : request.starts) {
        const Availability::Stay stay = stayOf(start);
        if (limit > 0 &&
            slotCovers.value(toDbDateTime(SeatingRules::slotStart(stay.start))) + request.covers >
                limit)
            continue;
        const QString from = toDbDateTime(stay.start);
        const QString to = toDbDateTime(stay.end);
        QSet<qint64> busy;
        for (const HeldStay& held : stays) {
            if (clashes(held, from, to))
                busy.insert(held.tableId);
        }
        bool seats = false;
        for (auto it = tables.cbegin(); it != tables.cend() && !seats; ++it)
            seats = it.value() >= request.covers && !busy.contains(it.key());
        for (int i = 0; i < combinations.size() && !seats; ++i) {
            const QVector<qint64> ids = combinations[i].tableIds();
            seats = std::all_of(ids.begin(), ids.end(), [&](qint64 id) {
                return tables.contains(id) && !busy.contains(id);
            });
        }
        if (seats)
            found.push_back(start);
    }
    return found;
}

} // namespace DayChoices
