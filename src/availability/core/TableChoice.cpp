/*
 * Ranks the single tables and combinations that can seat a party for one stay, drawing on the same
 * free tables the available-tables list shows. ranked makes one entry per shown table large enough
 * for the party. It adds one per combination whose cover range holds the party and whose members
 * are all shown. Each entry gains the free minutes around the stay on its tables, then ranksBefore
 * sorts them. An automatic request first checks the quarter-hour limit and, if the party would
 * exceed it, returns only that flag.
 */
#include "availability/core/TableChoice.h"

#include "availability/core/SeatingRules.h"
#include "availability/core/TableCombinations.h"
#include "base/core/MealPeriods.h"
#include "base/core/SortKey.h"
#include "data/core/Values.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace TableChoice
{

namespace
{

// How far around the stay the other bookings of a table are looked at; a gap is never counted
// as longer.
constexpr qint64 GapWindowMinutes = 180;

struct Ranked {
    Choice choice;
    int joins = 0;
    // The covers of the shown tables a choice uses; for a combination this is the sum of its
    // members, which can differ from its seats.
    int seatsTaken = 0;
    qint64 gap = 0;
    QString name;
    // Computed once: a comparison would compute it again for every pair.
    QString nameKey;
};

struct FreeTable {
    QString name;
    int covers = 0;
};

// Free minutes before and after the stay on each table, each at most the window.
QHash<qint64, qint64> gapsAround(const Database& db, const Request& request,
                                 const QSet<qint64>& tables)
{
    const QDateTime from = request.stay.start.addSecs(-GapWindowMinutes * 60);
    const QDateTime to = request.stay.end.addSecs(GapWindowMinutes * 60);
    QHash<qint64, QDateTime> lastEnd;
    QHash<qint64, QDateTime> nextStart;
    QSqlQuery q = db.query(
        // Read from the start index alone: the few stays of the window, of any venue; the
        // tables are picked out here.
        QStringLiteral("SELECT rt.TableID, r.ReservationDate, r.ReservationToDate FROM "
                       "Reservation r JOIN ReservationTable rt ON rt.ReservationID = r.ID WHERE "
                       "r.ReservationDate BETWEEN ? AND ? AND r.ID <> ? AND "
                       "r.ReservationStatusID <> 5 AND r.ReservationStatusID <> 6"),
        {toDbDateTime(from), toDbDateTime(to), request.reservationId});
    while (q.next()) {
        const qint64 table = q.value(0).toLongLong();
        if (!tables.contains(table))
            continue;
        const QDateTime start = fromDbDateTime(q.value(1));
        const QDateTime end = fromDbDateTime(q.value(2));
        if (!start.isValid() || !end.isValid())
            continue;
        // Keeps the latest end at or before the stay's start and the earliest start at or after
        // its end; bookings that overlap the stay feed neither.
        if (end <= request.stay.start && (!lastEnd.contains(table) || lastEnd[table] < end))
            lastEnd[table] = end;
        if (start >= request.stay.end && (!nextStart.contains(table) || nextStart[table] > start))
            nextStart[table] = start;
    }
    QHash<qint64, qint64> gaps;
    for (const qint64 table : tables) {
        // Each side starts at the window and shrinks to the real gap. Around a stay from 19:00 to
        // 21:00, a booking ending at 18:30 and another starting at 21:45 give 30 plus 45, which is
        // 75. A table with neither gets 360.
        qint64 before = GapWindowMinutes;
        qint64 after = GapWindowMinutes;
        if (lastEnd.contains(table))
            before = std::min<qint64>(
                before, MealPeriods::minutesBetween(lastEnd[table], request.stay.start));
        if (nextStart.contains(table))
            after = std::min<qint64>(
                after, MealPeriods::minutesBetween(request.stay.end, nextStart[table]));
        gaps.insert(table, std::max<qint64>(0, before) + std::max<qint64>(0, after));
    }
    return gaps;
}

bool ranksBefore(const Ranked& a, const Ranked& b)
{
    // A single table comes before a joined choice. Ties then go to fewest empty seats, then fewest
    // combination memberships, then fewest seats taken, then the smallest gap around the stay.
    // Last come the name's sort key and then its plain text, so no two distinct names tie.
    if (a.choice.joined() != b.choice.joined())
        return !a.choice.joined();
    if (a.choice.emptySeats != b.choice.emptySeats)
        return a.choice.emptySeats < b.choice.emptySeats;
    if (a.joins != b.joins)
        return a.joins < b.joins;
    if (a.seatsTaken != b.seatsTaken)
        return a.seatsTaken < b.seatsTaken;
    if (a.gap != b.gap)
        return a.gap < b.gap;
    const int byKey = a.nameKey.compare(b.nameKey);
    return byKey != 0 ? byKey < 0 : a.name < b.name;
}

} // namespace

// sortKey stays empty, so the list keeps its own order; ranked re-sorts the choices anyway.
AvailableTables::Request listRequest(const Request& request)
{
    AvailableTables::Request list;
    list.reservationId = request.reservationId;
    list.venueId = request.venueId;
    list.date = request.date;
    list.period = request.period;
    list.stay = request.stay;
    return list;
}

Request forList(const AvailableTables::Request& list, int covers)
{
    Request request;
    request.reservationId = list.reservationId;
    request.venueId = list.venueId;
    request.date = list.date;
    request.period = list.period;
    request.stay = list.stay;
    request.covers = covers;
    return request;
}

Result ranked(const Database& db, const Request& request)
{
    // Ranks only among the rows the list shows for the request's percentage, so a suggestion never
    // names a table the list hides.
    return ranked(db, request,
                  AvailableTables::visibleRows(
                      AvailableTables::candidates(db, listRequest(request)), request.percentage));
}

Result ranked(const Database& db, const Request& request,
              const QVector<AvailableTables::Row>& shown)
{
    Result result;
    if (request.covers < 1)
        return result;
    if (request.automatic) {
        const SeatingRules::Rules rules = SeatingRules::read(db);
        const SeatingRules::SlotCheck slot = SeatingRules::checkSlot(
            db, rules, request.period, request.stay.start, request.reservationId);
        // passes is true when the party would take the slot over its limit; the result then
        // carries the flag and no choices.
        if (slot.passes(request.covers)) {
            result.slotFull = true;
            return result;
        }
    }

    // Keyed by table id, so a table shown once per applying block becomes a single entry.
    QHash<qint64, FreeTable> free;
    for (const AvailableTables::Row& row : shown)
        free.insert(row.tableId, {row.name, row.totalCovers});
    if (free.isEmpty())
        return result;

    const QVector<TableCombinations::Combination> combinations =
        TableCombinations::forVenue(db, request.venueId);
    // Counts how many of the venue's combinations each table belongs to, whatever their cover
    // range.
    QHash<qint64, int> joinsOf;
    for (const auto& combination : combinations) {
        for (const auto& member : combination.members)
            ++joinsOf[member.tableId];
    }

    QVector<Ranked> choices;
    QSet<qint64> taken;
    for (auto it = free.cbegin(); it != free.cend(); ++it) {
        // A table too small for the party is no single choice, but it can still be part of a
        // combination below.
        if (it->covers < request.covers)
            continue;
        Ranked r;
        r.choice.tableIds = {it.key()};
        r.choice.names = {it->name};
        r.choice.seats = it->covers;
        r.choice.emptySeats = it->covers - request.covers;
        r.joins = joinsOf.value(it.key());
        r.seatsTaken = it->covers;
        r.name = it->name;
        choices.push_back(std::move(r));
        taken.insert(it.key());
    }
    for (const auto& combination : combinations) {
        if (request.covers < combination.minCovers || request.covers > combination.maxCovers)
            continue;
        const QVector<qint64> ids = combination.tableIds();
        if (!std::all_of(ids.begin(), ids.end(), [&free](qint64 id) { return free.contains(id); }))
            continue;
        Ranked r;
        r.choice.tableIds = ids;
        r.choice.names = combination.tableNames();
        // A combination offers its maxCovers as seats, so empty seats come from that; its members'
        // own covers go into seatsTaken.
        r.choice.seats = combination.maxCovers;
        r.choice.emptySeats = combination.maxCovers - request.covers;
        r.choice.combination = combination.name;
        for (const qint64 id : ids) {
            r.seatsTaken += free.value(id).covers;
            r.joins += joinsOf.value(id);
            taken.insert(id);
        }
        r.name = r.choice.names.join(QStringLiteral(" + "));
        choices.push_back(std::move(r));
    }
    if (choices.isEmpty())
        return result;

    // Gaps are read only for tables that some choice uses.
    const QHash<qint64, qint64> gaps = gapsAround(db, request, taken);
    for (Ranked& r : choices) {
        for (const qint64 id : r.choice.tableIds)
            r.gap += gaps.value(id);
        r.nameKey = sortKey(r.name);
    }
    std::sort(choices.begin(), choices.end(), ranksBefore);
    for (Ranked& r : choices)
        result.choices.push_back(std::move(r.choice));
    return result;
}

QString suggestionText(const Choice& choice, const QString& coverName)
{
    return QStringLiteral("Best fit: %1 (%2 %3s)")
        .arg(choice.names.join(QStringLiteral(" + ")), QString::number(choice.seats),
             coverName.toLower());
}

QString suggestionLine(const Result& result, int covers, const QString& coverName)
{
    if (const Choice* best = result.best())
        return suggestionText(*best, coverName);
    // For 6 covers and a cover name of "Cover": "No free table or combination seats 6 covers at
    // this time."
    return QStringLiteral("No free table or combination seats %1 %2s at this time.")
        .arg(QString::number(covers), coverName.toLower());
}

int coversFrom(const QString& typed)
{
    bool ok = false;
    const int covers = typed.trimmed().toInt(&ok);
    // Surrounding spaces are ignored; zero, negatives and text that is not a whole number give 0.
    // " 12 " gives 12, while "-3" and "12a" both give 0.
    return ok && covers > 0 ? covers : 0;
}

} // namespace TableChoice
