/*
 * Decodes floor-plan picture bytes and shows the picture, scaled to the screen's resolution, under
 * outlines that a subclass paints via `paintOver`.
 */
#include "floorplan/ui/PictureSurface.h"

#include <QPaintEvent>
#include <QPainter>

// Empty bytes give a null image without calling `fromData`.
QImage readPicture(const QByteArray& bytes)
{
    return bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
}

PictureSurface::PictureSurface(QWidget* parent) : QWidget(parent)
{
    // `paintEvent` fills every exposed area itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureSurface::setPicture(const QImage& picture)
{
    m_picture = picture;
    // A null picture gives a 0 x 0 surface.
    setFixedSize(scale().picturePixels(m_picture.size()));
    update();
}

QRect PictureSurface::pixelRect(const FloorPlan::Rect& r) const
{
    // A `QRect` built from two points includes both, which matches the inclusive bounds of `Rect`.
    return QRect(toPixels({r.left, r.top}), toPixels({r.right, r.bottom}));
}

void PictureSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    if (!m_picture.isNull()) {
        // Only a screen of another resolution than the picture's scales it.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, size() != m_picture.size());
        painter.drawImage(rect(), m_picture);
    }
    // Painted last, so outlines lie over the picture.
    paintOver(painter);
}
