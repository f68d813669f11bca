/*
 * Lets the user draw, move, resize, rebind and delete table rectangles over the floor-plan
 * picture. A press picks the mode: on a grip of the selected rectangle it resizes, on a rectangle
 * it selects and moves it, and on free picture it draws. Moves then go through `dragTo`, and the
 * release finishes the drag. Rectangles are stored in twips, while grips and the smallest size are
 * measured in pixels. Each change keeps one rectangle per table through `dropOthersOf` and signals
 * `edited`, which the editor uses to know whether to save.
 */
#include "floorplan/ui/PlanCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace
{

// How near a corner the pointer must be to resize, and the smallest rectangle kept, in pixels.
constexpr int Grip = 5;
// A drawn rectangle narrower or shorter than this many pixels is dropped by `finishDrawing`.
constexpr int Smallest = 4;

const QColor Placed(0, 0, 160);
const QColor Chosen(230, 120, 0);

// Orders any two corners into top, left, bottom, right. For example, (10, 50) and (30, 20) give
// top 20, left 10, bottom 50, right 30.
FloorPlan::Rect spanning(const QPoint& a, const QPoint& b)
{
    return {std::min(a.y(), b.y()), std::min(a.x(), b.x()), std::max(a.y(), b.y()),
            std::max(a.x(), b.x())};
}

// Corners go clockwise from top-left, so index (c + 2) % 4 is the corner opposite c, and even
// indices are top-left and bottom-right.
QVector<QPoint> cornersOf(const FloorPlan::Rect& r)
{
    return {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
}

} // namespace

PlanCanvas::PlanCanvas(QWidget* parent) : PictureSurface(parent)
{
    // Mouse tracking delivers moves without a button held, which lets `updateCursor` run. Strong
    // focus lets the Delete key reach `keyPressEvent`.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PlanCanvas::setOutlines(const QVector<FloorPlan::Outline>& outlines)
{
    // New outlines clear the selection. `select(-1)` signals only if something was selected.
    m_outlines = outlines;
    select(-1);
    update();
}

void PlanCanvas::setTableNames(const QHash<qint64, QString>& names)
{
    m_names = names;
    update();
}

qint64 PlanCanvas::selectedTable() const
{
    return m_selected >= 0 ? m_outlines[m_selected].tableId : 0;
}

void PlanCanvas::select(int index)
{
    // An out-of-range index counts as -1. Selecting the current index again emits nothing.
    const int next = index >= 0 && index < m_outlines.size() ? index : -1;
    if (next == m_selected)
        return;
    m_selected = next;
    update();
    emit selectionChanged(m_selected);
}

void PlanCanvas::bindSelected(qint64 tableId)
{
    // Nothing happens with no selection, a table id of 0 or below, or the table the rectangle
    // already has. This keeps a list row change echoed from `rectangleSelected` from counting as
    // an edit.
    if (m_selected < 0 || tableId <= 0 || m_outlines[m_selected].tableId == tableId)
        return;
    m_outlines[m_selected].tableId = tableId;
    dropOthersOf(tableId, m_selected);
    update();
    emit edited();
}

void PlanCanvas::deleteSelected()
{
    if (m_selected < 0)
        return;
    m_outlines.removeAt(m_selected);
    m_selected = -1;
    update();
    emit selectionChanged(-1);
    emit edited();
}

void PlanCanvas::dropOthersOf(qint64 tableId, int keep)
{
    // Walks backwards so removals do not shift indices still to be visited. Lowering `m_selected`
    // for each removal before it keeps it on the same rectangle: selected 3, with 1 removed,
    // becomes 2.
    for (int i = static_cast<int>(m_outlines.size()) - 1; i >= 0; --i) {
        if (i == keep || m_outlines[i].tableId != tableId)
            continue;
        m_outlines.removeAt(i);
        if (m_selected > i)
            --m_selected;
    }
}

void PlanCanvas::paintOver(QPainter& painter)
{
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    painter.setFont(small);
    for (int i = 0; i < m_outlines.size(); ++i) {
        // Normalized so a rectangle stored upside down or inside out is still drawn.
        const QRect r = pixelRect(m_outlines[i].rect).normalized();
        const bool chosen = i == m_selected;
        painter.setPen(QPen(chosen ? Chosen : Placed, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        // A table missing from the names gets empty text.
        const QString name = m_names.value(m_outlines[i].tableId);
        // The label sits 3 pixels inside the top-left corner. The ascent is added because
        // `boundingRect` is measured from the baseline.
        const QRect label =
            painter.fontMetrics()
                .boundingRect(name)
                .adjusted(-2, 0, 2, 0)
                .translated(r.topLeft() + QPoint(3, 3 + painter.fontMetrics().ascent()));
        painter.fillRect(label, QColor(255, 255, 255, 200));
        painter.drawText(label, Qt::AlignCenter, name);
        if (!chosen)
            continue;
        painter.setBrush(Chosen);
        // Each corner of the selected rectangle gets a filled 7-pixel square grip around it.
        for (const QPoint& c : cornersOf(m_outlines[i].rect))
            painter.drawRect(
                QRect(toPixels(c) - QPoint(Grip - 2, Grip - 2), QSize(2 * Grip - 3, 2 * Grip - 3)));
    }
    // The dashed outline shows the rectangle being drawn; it is not in `m_outlines` yet.
    if (m_drag == Drag::Draw) {
        painter.setPen(QPen(Chosen, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(pixelRect(m_drawing));
    }
}

// Only the selected rectangle has grips. The test is in pixels, within 5 on each axis, so grips
// feel the same on every screen.
int PlanCanvas::cornerAt(const QPoint& pixels) const
{
    if (m_selected < 0)
        return -1;
    const QVector<QPoint> corners = cornersOf(m_outlines[m_selected].rect);
    for (int c = 0; c < corners.size(); ++c) {
        const QPoint d = toPixels(corners[c]) - pixels;
        if (std::abs(d.x()) <= Grip && std::abs(d.y()) <= Grip)
            return c;
    }
    return -1;
}

int PlanCanvas::rectangleAt(const QPoint& twips) const
{
    // The one drawn last lies on top.
    for (int i = static_cast<int>(m_outlines.size()) - 1; i >= 0; --i) {
        const FloorPlan::Rect& r = m_outlines[i].rect;
        // Normalizing first lets a rectangle stored upside down still be selected and moved here,
        // although `Rect::contains` alone would reject it.
        if (spanning({r.left, r.top}, {r.right, r.bottom}).contains(twips))
            return i;
    }
    return -1;
}

QPoint PlanCanvas::clampToPicture(const QPoint& twips) const
{
    const QSize size = pictureTwips();
    // Keeps drawn and resized corners between 0 and the picture's size in twips.
    return {std::clamp(twips.x(), 0, size.width()), std::clamp(twips.y(), 0, size.height())};
}

void PlanCanvas::mousePressEvent(QMouseEvent* event)
{
    // With no picture, presses do nothing, so no rectangle can be drawn.
    if (event->button() != Qt::LeftButton || picture().isNull())
        return;
    const QPoint pixels = event->position().toPoint();
    const QPoint twips = toTwips(pixels);
    // Grips are tested before rectangles, so a grip wins over any rectangle beneath it.
    if (const int corner = cornerAt(pixels); corner >= 0) {
        m_drag = Drag::Resize;
        // The opposite corner stays fixed while the pointer carries the grabbed one. Grabbing
        // corner 0, top-left, anchors corner 2, bottom-right.
        m_anchor = cornersOf(m_outlines[m_selected].rect)[(corner + 2) % 4];
        return;
    }
    if (const int hit = rectangleAt(twips); hit >= 0) {
        select(hit);
        // Emitted on every press, even when the rectangle was already selected, so the table list
        // follows the rectangle.
        emit rectangleSelected(m_outlines[hit].tableId);
        m_drag = Drag::Move;
        // A move is computed from the press point and the rectangle as it was at the press, not
        // step by step, so clamping never accumulates.
        m_pressedAt = twips;
        m_original = m_outlines[hit].rect;
        return;
    }
    select(-1);
    m_drag = Drag::Draw;
    // A press on free picture clears the selection and starts a zero-size rectangle at the clamped
    // point.
    m_anchor = clampToPicture(twips);
    m_drawing = spanning(m_anchor, m_anchor);
}

void PlanCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pixels = event->position().toPoint();
    if (m_drag == Drag::None)
        updateCursor(pixels);
    else
        dragTo(toTwips(pixels));
}

void PlanCanvas::dragTo(const QPoint& twips)
{
    switch (m_drag) {
    case Drag::Draw:
        // Drawing only updates the dashed rectangle. `edited` waits for `finishDrawing` to keep
        // it.
        m_drawing = spanning(m_anchor, clampToPicture(twips));
        break;
    case Drag::Resize:
        m_outlines[m_selected].rect = spanning(m_anchor, clampToPicture(twips));
        emit edited();
        break;
    case Drag::Move: {
        // The whole rectangle stays on the picture.
        const QSize size = pictureTwips();
        const FloorPlan::Rect& o = m_original;
        const int left = std::min(o.left, o.right);
        const int top = std::min(o.top, o.bottom);
        // The offset is clamped so left stays at 0 or more and right at the picture's width or
        // less. With a 12000-twip picture, left 1000 and right 3000, a pointer moved 10000 right
        // moves the rectangle 9000. `max(0, ...)` keeps the upper bound no lower than 0 when the
        // rectangle already reaches past the edge.
        const int dx = std::clamp(twips.x() - m_pressedAt.x(), -left,
                                  std::max(0, size.width() - std::max(o.left, o.right)));
        const int dy = std::clamp(twips.y() - m_pressedAt.y(), -top,
                                  std::max(0, size.height() - std::max(o.top, o.bottom)));
        // A click without movement leaves the rectangle and the edit flag alone. The rectangle
        // check still lets a drag back to the start restore it.
        if (dx == 0 && dy == 0 && m_outlines[m_selected].rect == o)
            return;
        m_outlines[m_selected].rect =
            spanning({o.left + dx, o.top + dy}, {o.right + dx, o.bottom + dy});
        emit edited();
        break;
    }
    case Drag::None:
        return;
    }
    update();
}

void PlanCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return;
    // The release position is applied first, so the last movement counts even without a final move
    // event.
    dragTo(toTwips(event->position().toPoint()));
    // `m_drag` still holds the mode here; it is reset only after.
    if (m_drag == Drag::Draw)
        finishDrawing();
    m_drag = Drag::None;
    updateCursor(event->position().toPoint());
    update();
}

void PlanCanvas::finishDrawing()
{
    const QRect r = pixelRect(m_drawing);
    // Width and height are counted by `QRect`, both edges included.
    if (r.width() < Smallest || r.height() < Smallest)
        return;
    // With no table chosen, the rectangle is discarded and the editor is asked to prompt for a
    // table.
    if (m_currentTable <= 0) {
        emit tableNeeded();
        return;
    }
    m_outlines.push_back({m_currentTable, m_drawing});
    // The new rectangle replaces any earlier rectangle of the same table. The press already
    // cleared the selection, so nothing is selected afterwards.
    dropOthersOf(m_currentTable, static_cast<int>(m_outlines.size()) - 1);
    emit edited();
    emit rectangleDrawn(m_currentTable);
}

void PlanCanvas::keyPressEvent(QKeyEvent* event)
{
    // Delete removes the selected rectangle. Other keys, or Delete with no selection, go to the
    // base class.
    if (event->key() == Qt::Key_Delete && m_selected >= 0) {
        deleteSelected();
        return;
    }
    PictureSurface::keyPressEvent(event);
}

void PlanCanvas::updateCursor(const QPoint& pixels)
{
    const int corner = cornerAt(pixels);
    if (corner >= 0)
        setCursor(corner % 2 == 0 ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    else if (rectangleAt(toTwips(pixels)) >= 0)
        setCursor(Qt::SizeAllCursor);
    else
        setCursor(Qt::CrossCursor);
}
