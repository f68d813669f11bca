/*
 * Reads and writes the floor plan kept in the book: the `visuallayoutsettings` row that names or
 * holds the picture, and the `visuallayout` rectangles bound to tables. `Scale` converts between
 * screen pixels and twips so rectangles keep one position whatever the screen. `tableEntries`
 * joins each table's state for a stay with its rectangles from `readOutlines`, and `entryAt`
 * hit-tests a point against those entries. `savePlan` replaces the settings and every rectangle in
 * one transaction.
 */
#include "floorplan/core/FloorPlan.h"

#include "base/core/Settings.h"
#include "data/core/Values.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <cmath>

namespace FloorPlan
{

namespace
{

// Rounds to the nearest integer, halves away from zero. For example, 25 twips at 96 dpi give 25 *
// 96 / 1440 = 1.67, which rounds to 2 pixels.
int scaled(int value, double numerator, double denominator)
{
    return static_cast<int>(std::lround(value * numerator / denominator));
}

} // namespace

// X and y use their own resolutions. At 144 dpi the pixel point (144, 72) becomes (1440, 720)
// twips.
QPoint Scale::toTwips(const QPoint& pixels) const
{
    return {scaled(pixels.x(), TwipsPerInch, m_dpiX), scaled(pixels.y(), TwipsPerInch, m_dpiY)};
}

QPoint Scale::toPixels(const QPoint& twips) const
{
    return {scaled(twips.x(), m_dpiX, TwipsPerInch), scaled(twips.y(), m_dpiY, TwipsPerInch)};
}

// Uses the fixed picture resolution, not the screen's. An 800 x 600 picture is always 12000 x 9000
// twips.
QSize Scale::pictureTwips(const QSize& pixels)
{
    return {scaled(pixels.width(), TwipsPerInch, PictureDpi),
            scaled(pixels.height(), TwipsPerInch, PictureDpi)};
}

// A 96 dpi screen shows the picture pixel for pixel. At 144 dpi, 800 pixels take 1200.
QSize Scale::picturePixels(const QSize& pixels) const
{
    return {scaled(pixels.width(), m_dpiX, PictureDpi),
            scaled(pixels.height(), m_dpiY, PictureDpi)};
}

// Only the first row returned is read. No row gives nullopt, a null file name gives empty text,
// and a null picture gives empty bytes.
std::optional<StoredPlan> readStoredPlan(const Database& db)
{
    QSqlQuery q = db.query(QStringLiteral("SELECT filename, picture FROM visuallayoutsettings"));
    if (!q.next())
        return std::nullopt;
    return StoredPlan{NullToText(q.value(0)), q.value(1).toByteArray()};
}

// Stored bytes win over the file name, so once a picture is in the book the named file is no
// longer read.
QByteArray pictureBytes(const StoredPlan& plan, const QString& programFolder)
{
    if (!plan.picture.isEmpty())
        return plan.picture;
    if (plan.fileName.isEmpty())
        return {};
    // A relative name resolves against the program folder, while `QDir::filePath` returns an
    // absolute name unchanged.
    QFile file(QDir(programFolder).filePath(plan.fileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QVector<Outline> readOutlines(const Database& db)
{
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT tableid, [top], [left], [bottom], [right] FROM visuallayout ORDER BY ID"));
    QVector<Outline> outlines;
    while (q.next()) {
        Outline o;
        o.tableId = q.value(0).toLongLong();
        // The columns are selected as top, left, bottom, right, which matches the member order of
        // `Rect`. Reordering either side swaps the bounds silently.
        o.rect = {q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()};
        outlines.push_back(o);
    }
    return outlines;
}

QVector<TableEntry> tableEntries(const Database& db, qint64 reservationId, qint64 venueId,
                                 const Availability::Stay& stay)
{
    // A table of another venue is never free for this reservation.
    QVariantList binds;
    // `conflictCondition` appends its own bound values first, because its placeholders come first
    // in the text. Then come the venue, for `t.VenueID IS ?`, and the reservation, for
    // `h.ReservationID = ?`, in that order.
    const QString booked = Availability::conflictCondition(reservationId, stay, binds);
    binds << venueId << reservationId;
    QSqlQuery q = db.query(
        QStringLiteral("WITH booked(TableID) AS (SELECT rt.TableID FROM Reservation r JOIN "
                       "ReservationTable rt ON rt.ReservationID = r.ID WHERE ") +
            booked +
            QStringLiteral(
                ") SELECT t.ID, t.Name, t.VenueID IS ? AND t.ID NOT IN (SELECT "
                "TableID FROM booked), EXISTS (SELECT 1 FROM ReservationTable h "
                "WHERE h.ReservationID = ? AND h.TableID = t.ID), t.TotalCovers FROM [table] t "
                "ORDER BY t.ID"),
        binds);
    QVector<TableEntry> entries;
    QHash<qint64, int> byTable;
    while (q.next()) {
        TableEntry e;
        e.tableId = q.value(0).toLongLong();
        e.name = NullToText(q.value(1));
        e.available = q.value(2).toBool();
        // A table the reservation already holds, but which now clashes with another booking, comes
        // back unselected.
        e.selected = e.available && q.value(3).toBool();
        e.totalCovers = StoredValue::integer(q.value(4), 0, 9999, 0);
        // Maps each table id to its index, so each outline finds its entry without scanning the
        // list.
        byTable.insert(e.tableId, static_cast<int>(entries.size()));
        entries.push_back(std::move(e));
    }
    // The first statement is finished before `readOutlines` runs the second one on the same
    // database.
    q.finish();
    // An outline whose table is not in the result is ignored. A table with several outlines gets
    // all of them, in stored order.
    for (const Outline& o : readOutlines(db)) {
        const auto at = byTable.constFind(o.tableId);
        if (at != byTable.constEnd())
            entries[*at].rects.push_back(o.rect);
    }
    return entries;
}

// The first hit goes by entry order, which is table id, not by drawing order. Unavailable entries
// are skipped, so a free table can still be hit where its rectangle lies under a booked table's
// rectangle. `Rect::contains` rejects rectangles stored upside down.
int entryAt(const QVector<TableEntry>& entries, const QPoint& twips)
{
    for (int i = 0; i < entries.size(); ++i) {
        const TableEntry& e = entries[i];
        if (!e.available)
            continue;
        for (const Rect& r : e.rects) {
            if (r.contains(twips))
                return i;
        }
    }
    return -1;
}

QVector<PlanTable> listTables(const Database& db)
{
    // The venue name is compared case-insensitively first and then exactly as a tiebreak, and
    // table names the same way, with the id last, so the order is fixed even for equal names. The
    // LEFT JOIN keeps tables without a venue, and their entry reads "T1 ()".
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT t.ID, t.Name, v.Name FROM [table] t LEFT JOIN Venue v ON v.ID = t.VenueID "
        "ORDER BY v.Name COLLATE NOCASE, v.Name, t.Name COLLATE NOCASE, t.Name, t.ID"));
    QVector<PlanTable> tables;
    while (q.next()) {
        const QString name = NullToText(q.value(1));
        tables.push_back(
            {q.value(0).toLongLong(),
             name + QStringLiteral(" (") + NullToText(q.value(2)) + QStringLiteral(")"), name});
    }
    return tables;
}

void savePlan(const Database& db, const StoredPlan& plan, const QVector<Outline>& outlines)
{
    // An empty picture is stored as NULL, as a plan installed by hand has it.
    const QVariant picture = plan.picture.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray))
                                                    : QVariant(plan.picture);
    // Updating first and inserting only when no row changed keeps a single settings row. Because
    // the delete and the inserts share the transaction, a failed insert cannot leave the plan with
    // no rectangles.
    db.transaction([&] {
        const int updated =
            db.execute(QStringLiteral("UPDATE visuallayoutsettings SET filename = ?, picture = ?"),
                       {plan.fileName, picture});
        if (updated == 0)
            db.insert(QStringLiteral("visuallayoutsettings"),
                      {{QStringLiteral("filename"), plan.fileName},
                       {QStringLiteral("picture"), picture}});
        // Every stored rectangle is replaced by the given list, not merged with it.
        db.execute(QStringLiteral("DELETE FROM visuallayout"));
        for (const Outline& o : outlines) {
            db.insert(QStringLiteral("visuallayout"), {{QStringLiteral("tableid"), o.tableId},
                                                       {QStringLiteral("top"), o.rect.top},
                                                       {QStringLiteral("left"), o.rect.left},
                                                       {QStringLiteral("bottom"), o.rect.bottom},
                                                       {QStringLiteral("right"), o.rect.right}});
        }
    });
}

} // namespace FloorPlan
