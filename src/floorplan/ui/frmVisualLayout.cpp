/*
 * Shows the stored floor plan picture with every table's rectangles outlined in colour, lets the
 * user toggle tables by clicking them, and on OK replaces the reservation's table assignments with
 * the selected ones. The dialog owns the entries vector, and the surface only keeps a reference to
 * it. So the surface paints whatever the dialog last stored, and the dialog must call update after
 * changing it. Setup reads the plan, the settings and the entries once. It then lets suggest
 * preselect the best-ranked tables when the reservation holds none. The surface reports pointer
 * moves and clicks in twips, and the dialog maps each point to an entry index and flips that
 * entry's selection.
 */
#include "floorplan/ui/frmVisualLayout.h"

#include "availability/core/AvailableTables.h"
#include "availability/core/TableChoice.h"
#include "base/core/Session.h"
#include "base/ui/Grid.h"
#include "base/ui/UnexpectedError.h"
#include "data/core/SettingsRow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace
{

const QColor Selected(0, 0, 255);
const QColor Available(0, 255, 0);
const QColor Booked(255, 0, 0);

} // namespace

OutlineSurface::OutlineSurface(const QVector<FloorPlan::TableEntry>& entries, QWidget* parent)
    : PictureSurface(parent), m_entries(entries)
{
    // Without tracking, move events would arrive only while a button is held, and the hover cursor
    // would not follow the pointer.
    setMouseTracking(true);
}

QColor OutlineSurface::colourOf(const FloorPlan::TableEntry& entry)
{
    // Selection is checked first, so a selected table draws blue even when it is not available.
    if (entry.selected)
        return Selected;
    return entry.available ? Available : Booked;
}

void OutlineSurface::paintOver(QPainter& painter)
{
    // Outlines come from the entries read when the dialog opened: a repaint reads nothing.
    for (const FloorPlan::TableEntry& e : m_entries) {
        painter.setPen(QPen(colourOf(e), 1));
        for (const FloorPlan::Rect& r : e.rects) {
            // Rectangles are stored in twips. Two opposite corners are converted to pixels, and
            // the other two corners are built from their coordinates to draw the four edges.
            const QPoint topLeft = toPixels({r.left, r.top});
            const QPoint bottomRight = toPixels({r.right, r.bottom});
            const QPoint topRight(bottomRight.x(), topLeft.y());
            const QPoint bottomLeft(topLeft.x(), bottomRight.y());
            painter.drawLine(topLeft, topRight);
            painter.drawLine(topRight, bottomRight);
            painter.drawLine(bottomLeft, bottomRight);
            painter.drawLine(topLeft, bottomLeft);
        }
    }
}

void OutlineSurface::mouseMoveEvent(QMouseEvent* event)
{
    // Converting to twips lets the dialog compare the point with the rectangles in the same unit.
    emit pointerMoved(toTwips(event->position().toPoint()));
}

void OutlineSurface::mousePressEvent(QMouseEvent* event)
{
    // A press of any other button clears the flag, so only a left press can begin a click.
    m_pressed = event->button() == Qt::LeftButton;
}

void OutlineSurface::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // A click is a press and a release of the left button on the surface.
    if (m_pressed && event->button() == Qt::LeftButton && rect().contains(at))
        emit clicked(toTwips(at));
    // Clearing the flag on every release means a later release with no fresh press emits nothing.
    m_pressed = false;
}

frmVisualLayout::frmVisualLayout(Session& session, Input input, QWidget* parent)
    : QDialog(parent), m_session(session), m_input(std::move(input))
{
    setObjectName(QStringLiteral("frmVisualLayout"));
    setWindowTitle(QStringLiteral("Visual Layout"));
    setModal(true);
    setSizeGripEnabled(true);
    if (m_input.programFolder.isEmpty())
        m_input.programFolder = QCoreApplication::applicationDirPath();

    lblInstructions = new QLabel(
        QStringLiteral(
            "Instructions - select the tables for this booking by clicking on the table icon "
            "below. A green border indicates the table can be booked, while red shows it is not "
            "available at this time. When you have finished click OK."),
        this);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);

    picBack = new QScrollArea(this);
    picBack->setObjectName(QStringLiteral("picBack"));
    picBack->setBackgroundRole(QPalette::Base);
    QPalette white = picBack->palette();
    white.setColor(QPalette::Base, Qt::white);
    picBack->setPalette(white);
    // The surface is handed a reference to m_entries, so each later assignment to m_entries is
    // what it paints.
    picFore = new OutlineSurface(m_entries, picBack);
    picFore->setObjectName(QStringLiteral("picFore"));
    picBack->setWidget(picFore);
    VScroll1 = picBack->verticalScrollBar();
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    HScroll1 = picBack->horizontalScrollBar();
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    // One scroll step is 100 twips, converted separately for each axis.
    const QPoint step = picFore->toPixels({100, 100});
    VScroll1->setSingleStep(step.y());
    HScroll1->setSingleStep(step.x());

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    lblSuggestion = new QLabel(this);
    lblSuggestion->setObjectName(QStringLiteral("lblSuggestion"));
    lblSuggestion->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInstructions);
    layout->addWidget(picBack, 1);
    layout->addWidget(lblSuggestion);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmVisualLayout::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(picFore, &OutlineSurface::pointerMoved, this, &frmVisualLayout::moveOver);
    connect(picFore, &OutlineSurface::clicked, this, &frmVisualLayout::clickAt);

    // Setup clears the entries and the hover, so a second call rereads everything.
    Setup();
}

void frmVisualLayout::Setup()
{
    m_entries.clear();
    m_hover = -1;
    try {
        const auto plan = FloorPlan::readStoredPlan(m_session.db());
        // No row, no picture named or stored, a missing file or one that is not a picture.
        const QImage picture =
            plan ? readPicture(FloorPlan::pictureBytes(*plan, m_input.programFolder)) : QImage();
        // Without a picture the dialog stays without a plan: OK is hidden and accept does nothing.
        if (picture.isNull()) {
            showNoFloorPlan();
            return;
        }
        picFore->setPicture(picture);
        m_hasPlan = true;
        sizeToPicture();

        const auto settings = readSettingsRow(m_session.db());
        // With no settings row the picture still shows, but there are no entries, so nothing is
        // outlined or clickable and OK stores an empty table list.
        if (!settings)
            return;
        // The stay the reservation will have: the form's date and slot for the form's dine
        // length, ending on its own date.
        const int minutes = m_input.dineMinutes > 0 ? m_input.dineMinutes : settings->dineLength;
        const QTime slot = m_input.slot.isValid() ? m_input.slot : QTime(0, 0);
        const auto stay = Availability::proposedStay(m_input.date, slot, minutes);
        m_entries =
            FloorPlan::tableEntries(m_session.db(), m_input.reservationId, m_input.venueId, stay);
        suggest(stay);
    } catch (const DbError&) {
        m_entries.clear();
        showNoFloorPlan();
    }
    picFore->update();
}

void frmVisualLayout::suggest(const Availability::Stay& stay)
{
    lblSuggestion->clear();
    const int covers = TableChoice::coversFrom(m_input.coversRequired);
    // With no covers to match there is no suggestion text and no preselection.
    if (covers == 0)
        return;
    // What can be picked here: the free tables drawn on the plan.
    QVector<AvailableTables::Row> pickable;
    bool anySelected = false;
    for (const FloorPlan::TableEntry& e : m_entries) {
        anySelected = anySelected || e.selected;
        // Only tables with a clickable rectangle are offered for ranking, since the user could not
        // toggle any other table.
        const bool drawn = std::any_of(e.rects.cbegin(), e.rects.cend(),
                                       [](const FloorPlan::Rect& r) { return r.clickable(); });
        if (e.available && drawn)
            pickable.push_back({e.tableId, e.name, e.totalCovers, {}, {}, false});
    }
    TableChoice::Request request;
    request.reservationId = m_input.reservationId;
    request.venueId = m_input.venueId;
    request.date = m_input.date;
    request.period = m_input.period;
    request.stay = stay;
    request.covers = covers;
    const TableChoice::Result result = TableChoice::ranked(m_session.db(), request, pickable);
    lblSuggestion->setText(TableChoice::suggestionLine(result, covers, m_input.coverName));
    const TableChoice::Choice* best = result.best();
    if (!best)
        return;
    // Tables the reservation already holds stay as they are.
    if (anySelected)
        return;
    // Otherwise the selection becomes exactly the best choice's tables, and every other table is
    // cleared.
    for (FloorPlan::TableEntry& e : m_entries)
        e.selected = best->tableIds.contains(e.tableId);
}

void frmVisualLayout::showNoFloorPlan()
{
    m_hasPlan = false;
    picBack->hide();
    lblInstructions->hide();
    cmdOK->hide();
    cmdCancel->setDefault(true);
    m_session.prompter().error(QStringLiteral("The Visual Layout component has not been "
                                              "installed. Please contact ") +
                               Support::Email + QStringLiteral(" for more information."));
}

// The whole picture shows when the screen allows it; otherwise the window keeps a margin of
// 1000 twips below the screen's height and the picture scrolls.
void frmVisualLayout::sizeToPicture()
{
    // The scroll area's minimum is raised to the picture's full size plus its frame on both sides.
    // This makes the layout's minimum include the whole picture; the minimum is dropped again
    // below, so the user can still shrink the window.
    const QSize natural = picFore->size() + QSize(2, 2) * picBack->frameWidth();
    picBack->setMinimumSize(natural);
    // The width is the picture's width plus 600 twips, but never less than the layout needs.
    const int width = std::max(layout()->minimumSize().width(),
                               twipsToPixels(picFore->pictureTwips().width() + 600, this));
    int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                               : layout()->minimumSize().height();
    picBack->setMinimumSize(0, 0);
    if (const QScreen* s = screen()) {
        const QRect room = s->availableGeometry();
        // For example, if the available height is 1040 pixels and 1000 twips converts to 67
        // pixels, the height is capped at 973.
        height = std::min(height, room.height() - twipsToPixels(1000, this));
        resize(std::min(width, room.width()), height);
        return;
    }
    resize(width, height);
}

void frmVisualLayout::moveOver(const QPoint& twips)
{
    // entryAt gives the index of the entry under the point, or -1 when there is none.
    m_hover = FloorPlan::entryAt(m_entries, twips);
    if (m_hover >= 0)
        picFore->setCursor(Qt::PointingHandCursor);
    else
        picFore->unsetCursor();
}

void frmVisualLayout::clickAt(const QPoint& twips)
{
    // The hover is recomputed from the click's own point, so the entry toggled is the one under
    // the release.
    moveOver(twips);
    if (m_hover < 0)
        return;
    FloorPlan::TableEntry& e = m_entries[m_hover];
    // Toggling ignores availability, so a red table can be selected as well.
    e.selected = !e.selected;
    picFore->update();
}

void frmVisualLayout::accept()
{
    // With no plan the OK button is hidden, and this return keeps the dialog open.
    if (!m_hasPlan)
        return;
    QVector<qint64> tables;
    for (const FloorPlan::TableEntry& e : m_entries) {
        if (e.selected)
            tables.push_back(e.tableId);
    }
    bool stored = false;
    // stored is set only as the lambda's last step, so the dialog closes only after
    // replaceAssignments has returned. m_added keeps the value that tablesAdded reports.
    runReported(m_session, QStringLiteral("cmdOK_Click"), [&] {
        m_added =
            AvailableTables::replaceAssignments(m_session.db(), m_input.reservationId, tables);
        stored = true;
    });
    if (stored)
        QDialog::accept();
}
