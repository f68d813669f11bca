#pragma once

#include "floorplan/ui/PictureSurface.h"

#include <QHash>
#include <QVector>

// The editor's drawing surface: one rectangle per table over the picture, drawn by dragging
// on free picture, moved by dragging a rectangle, resized by dragging a corner of the selected
// one. Rectangles are kept in twips of the picture.
class PlanCanvas : public PictureSurface
{
    Q_OBJECT
public:
    explicit PlanCanvas(QWidget* parent = nullptr);

    void setOutlines(const QVector<FloorPlan::Outline>& outlines);
    const QVector<FloorPlan::Outline>& outlines() const { return m_outlines; }
    void setTableNames(const QHash<qint64, QString>& names);

    // The table the next drawn rectangle is bound to; 0 for none.
    void setCurrentTable(qint64 tableId) { m_currentTable = tableId; }
    // Index of the selected rectangle; -1 when none.
    int selected() const { return m_selected; }
    qint64 selectedTable() const;
    void select(int index);
    // Binds the selected rectangle to the table; a rectangle the table had before goes.
    void bindSelected(qint64 tableId);
    void deleteSelected();

signals:
    void rectangleSelected(qint64 tableId);
    void rectangleDrawn(qint64 tableId);
    // A rectangle was drawn while no table was chosen; it was not kept.
    void tableNeeded();
    void selectionChanged(int index);
    void edited();

protected:
    void paintOver(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Drag { None, Draw, Move, Resize };

    // The corner of the selected rectangle under the pointer (0 top-left, clockwise); -1 none.
    int cornerAt(const QPoint& pixels) const;
    // The topmost rectangle holding the point.
    int rectangleAt(const QPoint& twips) const;
    QPoint clampToPicture(const QPoint& twips) const;
    void dragTo(const QPoint& twips);
    void finishDrawing();
    // Keeps one rectangle per table: removes the table's rectangles other than `keep`.
    void dropOthersOf(qint64 tableId, int keep);
    void updateCursor(const QPoint& pixels);

    QVector<FloorPlan::Outline> m_outlines;
    QHash<qint64, QString> m_names;
    qint64 m_currentTable = 0;
    int m_selected = -1;
    Drag m_drag = Drag::None;
    QPoint m_anchor;
    QPoint m_pressedAt;
    FloorPlan::Rect m_original;
    FloorPlan::Rect m_drawing;
};
