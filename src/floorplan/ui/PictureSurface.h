#pragma once

#include "floorplan/core/FloorPlan.h"

#include <QImage>
#include <QWidget>

// The picture a floor plan is drawn on; null when the bytes are not a picture Qt can read.
QImage readPicture(const QByteArray& bytes);

// Shows a floor-plan picture at its natural size on this screen, with outlines painted over it
// by the subclass. Positions on it convert to twips of the picture with the screen's real
// resolution.
class PictureSurface : public QWidget
{
    Q_OBJECT
public:
    explicit PictureSurface(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    QSize pictureTwips() const { return FloorPlan::Scale::pictureTwips(m_picture.size()); }

    QPoint toTwips(const QPoint& pixels) const { return scale().toTwips(pixels); }
    QPoint toPixels(const QPoint& twips) const { return scale().toPixels(twips); }
    // The rectangle's corners on this surface, right and bottom edges included.
    QRect pixelRect(const FloorPlan::Rect& r) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void paintOver(QPainter& painter) = 0;

private:
    FloorPlan::Scale scale() const { return {double(logicalDpiX()), double(logicalDpiY())}; }

    QImage m_picture;
};
