#pragma once

#include "base/core/Database.h"
#include "base/core/Schema.h"
#include "base/core/SqlDialect.h"

#include <QDate>
#include <QHash>
#include <QVector>

// Generated books are loaded in bulk with the double-booking guards lifted, since testing
// every generated row against the book would take minutes. Assignments that would book a
// table twice are then dropped and the guards put back, so the book is one the program
// could have written. On a server book the triggers are switched off instead: the
// assignments get their stays after, and the report totals, which a trigger would rewrite on
// one customer's row for every generated reservation, are counted anew in bulk.
template <typename Fill> void loadWithoutGuards(const Database& db, Fill&& fill)
{
    db.transaction([&] {
        if (db.isServer()) {
            db.execute(QStringLiteral("ALTER TABLE reservation DISABLE TRIGGER USER"));
            db.execute(QStringLiteral("ALTER TABLE reservationtable DISABLE TRIGGER USER"));
        } else {
            for (const QString& name : bookingGuardNames())
                db.execute(QStringLiteral("DROP TRIGGER %1").arg(name));
        }
        fill();
        // Per table, in order of start: an assignment whose stay begins before the latest end
        // kept so far would clash with a kept one.
        QSqlQuery q = db.query(QStringLiteral(
            "SELECT rt.ID, rt.TableID, r.ReservationDate, r.ReservationToDate FROM "
            "ReservationTable rt JOIN Reservation r ON r.ID = rt.ReservationID WHERE "
            "r.ReservationStatusID NOT IN (5, 6) ORDER BY rt.TableID, r.ReservationDate, r.ID"));
        QHash<qint64, QString> latestEnd;
        QVector<qint64> clashing;
        while (q.next()) {
            const qint64 table = q.value(1).toLongLong();
            const QString start = q.value(2).toString();
            const QString end = q.value(3).toString();
            const auto kept = latestEnd.constFind(table);
            if (kept != latestEnd.constEnd() && start <= *kept) {
                clashing << q.value(0).toLongLong();
                continue;
            }
            if (kept == latestEnd.constEnd() || end > *kept)
                latestEnd.insert(table, end);
        }
        q.finish();
        for (const qint64 id : clashing)
            db.execute(QStringLiteral("DELETE FROM ReservationTable WHERE ID = ?"), {id});
        if (db.isServer()) {
            db.execute(SqlDialect::serverHeldStays());
            db.execute(QStringLiteral("ALTER TABLE reservationtable ENABLE TRIGGER USER"));
            db.execute(QStringLiteral("ALTER TABLE reservation ENABLE TRIGGER USER"));
            for (const QString& statement : reportTotalsStatements(Engine::Postgres))
                db.execute(statement);
        } else {
            for (const QString& statement : bookingGuardStatements())
                db.execute(statement);
        }
    });
}

// A combination of the venue's tables seating from minCovers to maxCovers.
inline void addCombination(const Database& db, const QString& name, const QVector<qint64>& tables,
                           int minCovers, int maxCovers)
{
    const qint64 id =
        db.insert(QStringLiteral("TableCombination"), {{QStringLiteral("Name"), name},
                                                       {QStringLiteral("VenueID"), 1},
                                                       {QStringLiteral("MinCovers"), minCovers},
                                                       {QStringLiteral("MaxCovers"), maxCovers}});
    for (const qint64 table : tables)
        db.insert(QStringLiteral("TableCombinationTable"),
                  {{QStringLiteral("CombinationID"), id}, {QStringLiteral("TableID"), table}});
}

// A table of venue 1 in table block 1, which applies on every date and in every period.
inline qint64 addTable(const Database& db, const QString& name, int covers)
{
    const qint64 id = db.insert(QStringLiteral("table"), {{QStringLiteral("Name"), name},
                                                          {QStringLiteral("TotalCovers"), covers},
                                                          {QStringLiteral("VenueID"), 1}});
    db.insert(QStringLiteral("Table_TableBlock"),
              {{QStringLiteral("TableID"), id}, {QStringLiteral("TableBlockID"), 1}});
    return id;
}

// Tables T1..Tn of 2, 4, 6 and 8 covers in turn, and twenty pairs that join: ten of two
// twos (3-4 covers) and ten of a four and a six (7-10).
inline void addLargeVenue(const Database& db, int tables)
{
    QVector<qint64> ids;
    for (int t = 0; t < tables; ++t)
        ids << addTable(db, QStringLiteral("T%1").arg(t + 1), 2 + 2 * (t % 4));
    for (int k = 0; k < 10; ++k) {
        addCombination(db, QStringLiteral("Twos %1").arg(k + 1), {ids[8 * k], ids[8 * k + 4]}, 3,
                       4);
        addCombination(db, QStringLiteral("Four and six %1").arg(k + 1),
                       {ids[8 * k + 1], ids[8 * k + 2]}, 7, 10);
    }
}

// Lunch and dinner starts on every day of three years from 2024, one to two hours long; one in
// ten cancelled, one in ten departed; each on one of the venue's tables, a third on two.
inline void addThreeYearsOfReservations(const Database& db, int reservations, int tables)
{
    // The server has no datetime() with modifiers: the same stays in its own arithmetic.
    if (db.isServer())
        db.execute(
            QStringLiteral(
                "INSERT INTO Reservation (ReservationDate, ReservationToDate, "
                "ReservationStatusID, VenueID) SELECT to_char(st, 'YYYY-MM-DD HH24:MI:SS'), "
                "to_char(st + (60 + (i % 3) * 30) * interval '1 minute', 'YYYY-MM-DD "
                "HH24:MI:SS'), CASE i % 10 WHEN 0 THEN 5 WHEN 1 THEN 6 ELSE 2 END, 1 FROM "
                "(SELECT i, timestamp '2024-01-01' + (i::bigint * 1096 / %1) * interval '1 day' "
                "+ (11 + (i * 7) % 11) * interval '1 hour' + ((i * 13) % 4) * interval '15 "
                "minutes' AS st FROM generate_series(0, %2) i) g ORDER BY i")
                .arg(reservations)
                .arg(reservations - 1));
    else
        db.execute(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?), "
                "s(i, start) AS (SELECT i, datetime('2024-01-01', '+' || (i * 1096 / ?) || "
                "' days', '+' || (11 + (i * 7) % 11) || ' hours', '+' || (((i * 13) % 4) * 15) "
                "|| ' minutes') FROM n) "
                "INSERT INTO Reservation (ReservationDate, ReservationToDate, "
                "ReservationStatusID, VenueID) SELECT start, datetime(start, '+' || (60 + "
                "(i % 3) * 30) || ' minutes'), CASE i % 10 WHEN 0 THEN 5 WHEN 1 THEN 6 ELSE "
                "2 END, 1 FROM s"),
            {reservations - 1, reservations});
    const qint64 firstTable = db.scalar(QStringLiteral("SELECT min(ID) FROM [table]")).toLongLong();
    db.execute(QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) SELECT ID, "
                              "? + (ID * 37) % ? FROM Reservation"),
               {firstTable, tables});
    db.execute(QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) SELECT ID, "
                              "? + (ID * 91 + 7) % ? FROM Reservation WHERE ID % 3 = 0"),
               {firstTable, tables});
}

// The reservation on the form: 7:00 PM to 9:00 PM on the day, being made, holding the first
// table (whose other holders for that stay give it up). Returns its id.
inline qint64 addOpenReservation(const Database& db, const QDate& day)
{
    const qint64 firstTable = db.scalar(QStringLiteral("SELECT min(ID) FROM [table]")).toLongLong();
    const QString start = day.toString(QStringLiteral("yyyy-MM-dd 19:00:00"));
    const QString end = day.toString(QStringLiteral("yyyy-MM-dd 21:00:00"));
    db.execute(QStringLiteral("DELETE FROM ReservationTable WHERE TableID = ? AND "
                              "ReservationID IN (SELECT ID FROM Reservation WHERE "
                              "ReservationDate <= ? AND ReservationToDate >= ?)"),
               {firstTable, end, start});
    const qint64 open =
        db.insert(QStringLiteral("Reservation"), {{QStringLiteral("ReservationDate"), start},
                                                  {QStringLiteral("ReservationToDate"), end},
                                                  {QStringLiteral("ReservationStatusID"), 4},
                                                  {QStringLiteral("VenueID"), 1}});
    db.insert(QStringLiteral("ReservationTable"),
              {{QStringLiteral("ReservationID"), open}, {QStringLiteral("TableID"), firstTable}});
    return open;
}
