/*
 * Finds the tables of a venue that a reservation could take, and rewrites its table links.
 * candidates() reads, in one query, each table under each block that applies on the request's date
 * and period. It flags a table as held when this reservation already has it and as booked when a
 * conflicting reservation does. visibleRows() turns these into list rows, dropping booked tables
 * and capping the rest by a percentage while keeping held ones, and replaceAssignments() swaps a
 * reservation's links in one transaction.
 */
#include "availability/core/AvailableTables.h"

#include "availability/core/TableBlocks.h"
#include "base/core/SortKey.h"
#include "data/core/Values.h"

#include <QSet>
#include <algorithm>

namespace AvailableTables
{

namespace
{

// The text a text sort orders by; nothing for the covers.
const QString Candidate::*sortedText(const QString& sortKey)
{
    // A member pointer lets one comparator serve all three text sorts. Any other key, such as the
    // covers sort, gives null and leaves the order to SQL.
    if (sortKey == SortByName)
        return &Candidate::name;
    if (sortKey == SortByNotes)
        return &Candidate::comments;
    if (sortKey == SortByBlock)
        return &Candidate::blockName;
    return nullptr;
}

// Ties keep the tables' own order, then the blocks' order. Texts are sorted after reading, as
// people read them (SortKey.h); the statement gives their ties that order.
QString orderBy(const QString& sortKey)
{
    const QString ties = QStringLiteral("t.ID, tb.ID");
    // A table linked to several applying blocks comes back once per block, so the two IDs settle
    // ties fully. For a text sort, the IDs only set the order that the stable sort later keeps
    // among equal texts.
    return sortedText(sortKey) ? ties : QStringLiteral("t.TotalCovers, ") + ties;
}

QString blockCaption(const QString& name)
{
    return name == QLatin1String("None") ? QStringLiteral("Default") : name;
}

} // namespace

QString sortKeyForColumn(int column)
{
    switch (column) {
    case 0:
        return SortByName;
    case 1:
        return SortByCovers;
    case 2:
        return SortByNotes;
    case 3:
        return SortByBlock;
    default:
        return {};
    }
}

QVector<Candidate> candidates(const Database& db, const Request& request)
{
    // Placeholders are bound in text order. The conflict condition's values come first because the
    // WITH clause leads, then the reservation and venue for the two ? in the select and the WHERE,
    // then the block condition's values.
    QVariantList binds;
    const QString booked =
        Availability::conflictCondition(request.reservationId, request.stay, binds);
    binds << request.reservationId << request.venueId;
    const QString applies =
        TableBlocks::appliesCondition(QStringLiteral("tb"), request.date, request.period, binds);
    const QString sql =
        QStringLiteral("WITH booked(TableID) AS (SELECT rt.TableID FROM Reservation r JOIN "
                       "ReservationTable rt ON rt.ReservationID = r.ID WHERE ") +
        booked +
        QStringLiteral(") SELECT t.ID, t.Name, t.TotalCovers, t.Comments, tb.Name, "
                       "EXISTS (SELECT 1 FROM ReservationTable h WHERE h.ReservationID = ? AND "
                       "h.TableID = t.ID), t.ID IN (SELECT TableID FROM booked) "
                       "FROM [table] t JOIN Table_TableBlock ttb ON ttb.TableID = t.ID "
                       "JOIN TableBlock tb ON tb.ID = ttb.TableBlockID "
                       "WHERE t.VenueID = ? AND ") +
        applies + QStringLiteral(" ORDER BY ") + orderBy(request.sortKey);

    QVector<Candidate> rows;
    QSqlQuery q = db.query(sql, binds);
    while (q.next()) {
        Candidate c;
        c.tableId = q.value(0).toLongLong();
        c.name = NullToText(q.value(1));
        c.totalCovers = q.value(2).toInt();
        c.comments = NullToText(q.value(3));
        c.blockName = NullToText(q.value(4));
        c.held = q.value(5).toBool();
        c.booked = q.value(6).toBool();
        rows.push_back(std::move(c));
    }
    if (const auto text = sortedText(request.sortKey))
        std::stable_sort(rows.begin(), rows.end(), [text](const Candidate& a, const Candidate& b) {
            return sortsBefore(a.*text, b.*text);
        });
    return rows;
}

std::optional<int> listedPercentage(int setting)
{
    if (setting >= 5 && setting <= 100 && setting % 5 == 0)
        return setting;
    return std::nullopt;
}

int tableLimit(int percentage, int candidateCount)
{
    const qint64 hundredths = static_cast<qint64>(percentage) * candidateCount;
    // Rounds percentage × count / 100 half to even, in 64 bits. For example, 50% of 5 gives 250,
    // which is whole 2 with rest 50, kept at 2; 50% of 7 gives 350, whole 3 is odd, so it is
    // raised to 4.
    qint64 whole = hundredths / 100;
    const qint64 rest = hundredths % 100;
    if (rest > 50 || (rest == 50 && whole % 2 != 0))
        ++whole;
    return static_cast<int>(whole);
}

QVector<Row> visibleRows(const QVector<Candidate>& candidates, std::optional<int> percentage)
{
    const int count = static_cast<int>(candidates.size());
    // limit counts unbooked rows down and goes below zero once the cap is passed; after that, only
    // held tables stay. With 50% of 4 free tables the cap is 2, so the third unbooked row is
    // dropped unless it is held.
    int limit = percentage ? tableLimit(*percentage, count) : count;
    QVector<Row> rows;
    QSet<qint64> marked;
    for (const Candidate& c : candidates) {
        if (c.booked)
            continue;
        --limit;
        if (limit < 0 && !c.held)
            continue;
        Row row{c.tableId, c.name, c.totalCovers, c.comments, blockCaption(c.blockName), false};
        // Only a table's first row is ticked, since the same table can come once per block.
        if (c.held && !marked.contains(c.tableId)) {
            row.chosen = true;
            marked.insert(c.tableId);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

int replaceAssignments(const Database& db, qint64 reservationId, const QVector<qint64>& tableIds)
{
    // In ascending order, as every terminal takes the guards' table locks, so that two
    // terminals assigning the same tables wait for each other instead of deadlocking.
    QVector<qint64> ordered = tableIds;
    std::sort(ordered.begin(), ordered.end());
    int added = 0;
    db.transaction([&] {
        // Reset at the start of the body so the count covers only this run of it. An empty list
        // just removes every link and returns 0.
        added = 0;
        db.execute(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID = ?"),
                   {reservationId});
        for (const qint64 tableId : ordered) {
            db.insert(QStringLiteral("ReservationTable"),
                      {{QStringLiteral("ReservationID"), reservationId},
                       {QStringLiteral("TableID"), tableId}});
            ++added;
        }
    });
    return added;
}

} // namespace AvailableTables
