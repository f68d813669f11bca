/*
 * Pages through reservations by start time within a whole-day range. The constructor turns the
 * dates into half-open bounds in database text. next reads the window after the remembered start
 * and id pair, and findReservations calls next until a window comes back empty. An invalid or
 * reversed range marks the search done from the start, so next returns nothing.
 */
#include "reservations/core/ReservationSearch.h"

#include "base/core/MealPeriods.h"
#include "data/core/Values.h"

ReservationSearch::ReservationSearch(const Database& db, const QDate& from, const QDate& to)
    : m_db(db), m_done(!from.isValid() || !to.isValid() || from > to)
{
    if (m_done)
        return;
    // Up to, not including, the midnight after the last day.
    m_from = toDbDateTime(MealPeriods::wallClock(from, QTime(0, 0)));
    // If from and to are the same day D, the bounds are D at 00:00 and D+1 at 00:00, and the query
    // compares with >= and <.
    m_until = toDbDateTime(MealPeriods::wallClock(to.addDays(1), QTime(0, 0)));
}

QVector<FoundReservation> ReservationSearch::next(int count)
{
    QVector<FoundReservation> rows;
    if (m_done || count <= 0)
        return rows;
    QString sql = QStringLiteral("SELECT reservation.id, reservationdate, reservationtodate, "
                                 "salutation, firstname, lastname FROM reservation "
                                 "JOIN customer ON customer.id = reservation.customerid "
                                 "WHERE reservationdate >= ? AND reservationdate < ? ");
    QVariantList binds{m_from, m_until};
    // On the first call m_afterStart is null, so no seek is added. Later calls compare the row
    // value, so reservations that share a start time are split by id and none is skipped or
    // repeated.
    if (!m_afterStart.isNull()) {
        sql += QStringLiteral("AND (reservationdate, reservation.id) > (?, ?) ");
        binds << m_afterStart << m_afterId;
    }
    sql += QStringLiteral("ORDER BY reservationdate, reservation.id LIMIT ?");
    binds << count;
    QSqlQuery q = m_db.query(sql, binds);
    while (q.next()) {
        rows.push_back({q.value(0).toLongLong(), fromDbDateTime(q.value(1)),
                        fromDbDateTime(q.value(2)), NullToText(q.value(3)), NullToText(q.value(4)),
                        NullToText(q.value(5))});
        // The raw column value is kept, so the next seek compares in the same form as the stored
        // column.
        m_afterStart = q.value(1);
        m_afterId = rows.back().id;
    }
    // A short window means the rows ran out. With exactly 512 matches, the first call returns 512
    // with m_done still false, and the second returns an empty window.
    m_done = rows.size() < count;
    return rows;
}

QVector<FoundReservation> findReservations(const Database& db, const QDate& from, const QDate& to)
{
    constexpr int Window = 512;
    ReservationSearch search(db, from, to);
    QVector<FoundReservation> rows;
    for (QVector<FoundReservation> window = search.next(Window); !window.isEmpty();
         window = search.next(Window))
        rows += window;
    return rows;
}
