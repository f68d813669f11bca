#pragma once

#include "floorplan/core/FloorPlan.h"
#include "floorplan/ui/PictureSurface.h"

#include <QDate>
#include <QDialog>
#include <QTime>
#include <QVector>

class QLabel;
class QPushButton;
class QScrollArea;
class QScrollBar;
class Session;

// The picture surface of the floor plan: every table's outline in the colour of its state.
class OutlineSurface : public PictureSurface
{
    Q_OBJECT
public:
    OutlineSurface(const QVector<FloorPlan::TableEntry>& entries, QWidget* parent);

    static QColor colourOf(const FloorPlan::TableEntry& entry);

signals:
    void pointerMoved(const QPoint& twips);
    void clicked(const QPoint& twips);

protected:
    void paintOver(QPainter& painter) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const QVector<FloorPlan::TableEntry>& m_entries;
    bool m_pressed = false;
};

// "Visual Layout": the floor plan on which the tables of the reservation open on the form are
// picked by clicking their outlines. OK replaces the reservation's tables with the blue ones.
class frmVisualLayout : public QDialog
{
    Q_OBJECT
public:
    // What the reservation form holds when the dialog opens. No dine length (0) means the
    // settings' default; no program folder means the folder of the running program.
    struct Input {
        qint64 reservationId = -1;
        qint64 venueId = -1;
        QDate date;
        QTime slot;
        int dineMinutes = 0;
        QString programFolder;
        // For the suggested tables: the meal period and the covers typed on the form.
        QString period;
        QString coversRequired;
        QString coverName = QStringLiteral("Cover");
    };

    frmVisualLayout(Session& session, Input input, QWidget* parent = nullptr);

    // Reads the picture, the tables' states and their rectangles, once.
    void Setup();
    bool hasFloorPlan() const { return m_hasPlan; }
    const QVector<FloorPlan::TableEntry>& entries() const { return m_entries; }
    // The entry under the pointer that a click would pick; -1 when none.
    int hoverEntry() const { return m_hover; }
    // Tables stored by OK.
    int tablesAdded() const { return m_added; }

    QLabel* lblInstructions;
    // Why the blue tables were suggested.
    QLabel* lblSuggestion;
    QScrollArea* picBack;
    OutlineSurface* picFore;
    QScrollBar* VScroll1;
    QScrollBar* HScroll1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

public slots:
    void accept() override;

private:
    void suggest(const Availability::Stay& stay);
    void showNoFloorPlan();
    void sizeToPicture();
    void moveOver(const QPoint& twips);
    void clickAt(const QPoint& twips);

    Session& m_session;
    Input m_input;
    QVector<FloorPlan::TableEntry> m_entries;
    bool m_hasPlan = false;
    int m_hover = -1;
    int m_added = 0;
};
