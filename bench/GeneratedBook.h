#pragma once

#include "base/core/Database.h"
#include "base/core/Schema.h"

#include <QHash>
#include <QVector>
#include <utility>

// Generated books are loaded in bulk with the double-booking guards lifted, since testing
// every generated row against the book would take minutes. Assignments that would book a
// table twice are then dropped and the guards put back, so the book is one the program
// could have written.
template <typename Fill> void loadWithoutGuards(const Database& db, Fill&& fill)
{
    db.transaction([&] {
        for (const QString& name : bookingGuardNames())
            db.execute(QStringLiteral("DROP TRIGGER %1").arg(name));
        fill();
        // Per table and venue, in order of start: an assignment whose stay begins before the
        // latest end kept so far would clash with a kept one.
        QSqlQuery q = db.query(QStringLiteral(
            "SELECT rt.ID, rt.TableID, r.VenueID, r.ReservationDate, r.ReservationToDate FROM "
            "ReservationTable rt JOIN Reservation r ON r.ID = rt.ReservationID WHERE "
            "r.ReservationStatusID NOT IN (5, 6) ORDER BY rt.TableID, r.VenueID, "
            "r.ReservationDate, r.ID"));
        QHash<std::pair<qint64, qint64>, QString> latestEnd;
        QVector<qint64> clashing;
        while (q.next()) {
            const std::pair<qint64, qint64> key{q.value(1).toLongLong(), q.value(2).toLongLong()};
            const QString start = q.value(3).toString();
            const QString end = q.value(4).toString();
            const auto kept = latestEnd.constFind(key);
            if (kept != latestEnd.constEnd() && start <= *kept) {
                clashing << q.value(0).toLongLong();
                continue;
            }
            if (kept == latestEnd.constEnd() || end > *kept)
                latestEnd.insert(key, end);
        }
        q.finish();
        for (const qint64 id : clashing)
            db.execute(QStringLiteral("DELETE FROM ReservationTable WHERE ID = ?"), {id});
        for (const QString& statement : bookingGuardStatements())
            db.execute(statement);
    });
}
