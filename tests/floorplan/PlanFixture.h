#pragma once

#include "base/core/Database.h"

#include <QFile>
#include <QRect>

// Floor plans as a restaurant installs them: the picture's row and rectangles in twips.
namespace PlanFixture
{

// The sample plan shipped with the program: 720 x 480 pixels.
inline QByteArray sampleBytes()
{
    QFile file(QStringLiteral(":/floorplan/sample-floor-plan.png"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Tables of the sample picture, in its pixels (15 twips each at its natural size).
inline const QRect T1Pixels(160, 60, 61, 51);
inline const QRect T2Pixels(270, 60, 61, 51);
inline const QRect T3Pixels(380, 60, 61, 51);
inline const QRect T4Pixels(160, 190, 91, 57);

inline void storePicture(Database& db, const QString& fileName, const QVariant& picture)
{
    db.execute(QStringLiteral("UPDATE visuallayoutsettings SET filename = ?, picture = ?"),
               {fileName, picture});
}

// A rectangle row written by hand, bounds inclusive.
inline void addOutline(Database& db, qint64 tableId, int top, int left, int bottom, int right)
{
    db.insert(QStringLiteral("visuallayout"), {{QStringLiteral("tableid"), tableId},
                                               {QStringLiteral("top"), top},
                                               {QStringLiteral("left"), left},
                                               {QStringLiteral("bottom"), bottom},
                                               {QStringLiteral("right"), right}});
}

inline void addOutline(Database& db, qint64 tableId, const QRect& pixels)
{
    addOutline(db, tableId, pixels.top() * 15, pixels.left() * 15, pixels.bottom() * 15,
               pixels.right() * 15);
}

} // namespace PlanFixture
