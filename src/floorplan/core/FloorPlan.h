#pragma once

#include "availability/core/TableAvailability.h"
#include "base/core/Database.h"

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVector>
#include <optional>

// The drawn floor plan: a picture of the floor and one rectangle per table on it, in twips of
// the picture at its natural size, so that plans made by hand keep working.
namespace FloorPlan
{

constexpr int TwipsPerInch = 1440;
// A picture's natural size is its pixels at this resolution: 15 twips a pixel. On a screen of
// another resolution the picture is scaled with the twips, so outlines stay on their tables.
constexpr int PictureDpi = 96;

// Converts between a screen's pixels and twips, with that screen's resolution.
class Scale
{
public:
    Scale(double dpiX, double dpiY) : m_dpiX(dpiX), m_dpiY(dpiY) {}
    QPoint toTwips(const QPoint& pixels) const;
    QPoint toPixels(const QPoint& twips) const;
    // The picture's natural size in twips, from its size in pixels.
    static QSize pictureTwips(const QSize& pixels);
    // The size the picture takes on this screen.
    QSize picturePixels(const QSize& pixels) const;

private:
    double m_dpiX;
    double m_dpiY;
};

// Twips from the picture's top-left corner; all bounds inclusive.
struct Rect {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;

    // A rectangle stored upside down or inside out is drawn but can never be clicked.
    bool clickable() const { return top <= bottom && left <= right; }
    bool contains(const QPoint& twips) const
    {
        return clickable() && left <= twips.x() && twips.x() <= right && top <= twips.y() &&
               twips.y() <= bottom;
    }
    bool operator==(const Rect& o) const
    {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
};

struct Outline {
    qint64 tableId = 0;
    Rect rect;
};

// The `visuallayoutsettings` row: the picture's file name, and the picture itself once a plan
// has been made in the program (so a backup holds it and every terminal sees it).
struct StoredPlan {
    QString fileName;
    QByteArray picture;

    // A plan installed by hand names its file only.
    bool isInstalled() const { return !picture.isEmpty() || !fileName.isEmpty(); }
};

std::optional<StoredPlan> readStoredPlan(const Database& db);

// The picture's bytes: those stored in the book, else the named file in the program's folder.
// Empty when there is no plan or the file cannot be read.
QByteArray pictureBytes(const StoredPlan& plan, const QString& programFolder);

// Every rectangle, in the order stored.
QVector<Outline> readOutlines(const Database& db);

// One table on the plan for the reservation being booked.
struct TableEntry {
    qint64 tableId = 0;
    QString name;
    // Free for the stay: a table of the reservation's venue that no other live reservation
    // of that venue holds over a clashing span.
    bool available = false;
    // To be assigned on OK: held by the reservation already and still free.
    bool selected = false;
    // Drawn and clickable, in the order stored; none when the table is not on the plan.
    QVector<Rect> rects;
    int totalCovers = 0;
};

// Every table, in the order of its id, with its state and its rectangles: two statements
// whatever the number of tables.
QVector<TableEntry> tableEntries(const Database& db, qint64 reservationId, qint64 venueId,
                                 const Availability::Stay& stay);

// Index of the first available entry with a rectangle holding the point; -1 when none.
int entryAt(const QVector<TableEntry>& entries, const QPoint& twips);

// The tables a rectangle can be bound to, as "T1 (Restaurant)", ordered by venue and name.
struct PlanTable {
    qint64 id = 0;
    QString entry;
    QString name;
};
QVector<PlanTable> listTables(const Database& db);

// Stores the picture (file name and bytes) and replaces every rectangle, all or nothing.
void savePlan(const Database& db, const StoredPlan& plan, const QVector<Outline>& outlines);

} // namespace FloorPlan
