/*
 * Shows the day view panel: a filter row for venue, date with step arrows, meal period and
 * cancelled reservations, a grid of reservations, and a strip of action buttons. Each filter
 * change refills the grid through RefreshReservationScreen, the single refill path. That method
 * blocks re-entry with m_refreshing, shows a wait cursor, pauses painting, builds a
 * DayView::Filter from the widgets and session settings, and turns the listing into grid rows with
 * gridRows. RefreshKeepingPlace wraps it to keep the selected reservation and the scroll position
 * across a refill.
 */
#include "reservations/ui/DayViewPanel.h"

#include <QScrollBar>

#include "base/core/MealPeriods.h"
#include "base/core/Session.h"
#include "base/ui/Grid.h"
#include "base/ui/ListHelpers.h"
#include "base/ui/UnexpectedError.h"
#include "data/core/SettingsRow.h"
#include "reservations/core/DayView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The hourglass for the length of a refresh, restored on every way out.
class WaitCursor
{
public:
    // The override cursor is pushed here and popped in the destructor, so the early returns and
    // the rethrow in RefreshReservationScreen all restore it.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// No repaint while the grid is refilled.
class ScopedFlag
{
public:
    // The flag is cleared on every way out, including a thrown DbError, so one failed refresh does
    // not block the later ones.
    explicit ScopedFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~ScopedFlag() { m_flag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& m_flag;
};

// Height for two text lines, because the double-booked and web marks are appended after a line
// break.
constexpr int TwoLineRowTwips = 600;
constexpr int TablesColumn = 3;
constexpr int StatusColumn = 4;
const QString DoubleBookedMark = QStringLiteral("Double booked");
const QString WebBookingMark = QStringLiteral("Booked on the web");
const QColor DoubleBookedRow(255, 199, 206);

QVector<GridModel::Row> gridRows(const DayView::Listing& listing)
{
    QVector<GridModel::Row> rows;
    // With no reservations, one row carries the message in the name column and data -1.
    // RefreshKeepingPlace's id > 0 test never matches that row.
    if (listing.count == 0 && listing.rows.isEmpty()) {
        GridModel::Row empty;
        empty.cells = QStringList(DayView::Columns, QString());
        empty.cells[1] = DayView::NoReservations;
        empty.data = -1;
        rows << empty;
    } else {
        // Reservations whose customer or status row is missing are counted but not listed;
        // their rows stay empty at the end.
        const int total = std::max<int>(listing.count, listing.rows.size());
        rows.reserve(total);
        for (const DayView::Row& r : listing.rows) {
            GridModel::Row row{r.cells, r.id, {}, {}};
            // Said in words as well as colour, for those who cannot tell the colour.
            if (r.doubleBooked)
                row.cells[TablesColumn] += QStringLiteral("\r\n") + DoubleBookedMark;
            if (r.fromWeb)
                row.cells[StatusColumn] += QStringLiteral("\r\n") + WebBookingMark;
            rows << row;
        }
        while (rows.size() < total)
            rows << GridModel::Row{QStringList(DayView::Columns, QString()), 0, {}, {}};
    }
    // Stripes by index: rows 0, 2, 4 and so on get OddRow.
    for (int i = 0; i < rows.size(); ++i)
        rows[i].background = (i % 2 == 0) ? Colours::OddRow : Colours::EvenRow;
    // Double-booked rows override the stripe. Only the first listing.rows.size() grid rows are
    // reservations. In the empty case listing.rows is empty, so the placeholder row is not
    // touched.
    for (int i = 0; i < listing.rows.size(); ++i) {
        if (listing.rows[i].doubleBooked)
            rows[i].background = DoubleBookedRow;
    }
    return rows;
}

} // namespace

DayViewPanel::DayViewPanel(Session& session, QWidget* parent)
    : Panel(QStringLiteral("picViewReservations"), QStringLiteral("View Reservations"), 5, parent),
      m_session(session)
{
    // All controls sit in frame(), and connectFilters runs last, so setting up the widgets
    // triggers no refresh before the panel is complete.
    QWidget* area = frame();
    lblViewResInstructions = new QLabel(area);
    lblViewResInstructions->setObjectName(QStringLiteral("lblViewResInstructions"));
    lblViewResInstructions->setWordWrap(true);

    cboVenue = new QComboBox(area);
    cboVenue->setObjectName(QStringLiteral("cboVenue"));
    dtViewReseravtions = new QDateEdit(area);
    dtViewReseravtions->setObjectName(QStringLiteral("dtViewReseravtions"));
    dtViewReseravtions->setCalendarPopup(true);
    dtViewReseravtions->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    ViewResUpDown = new QWidget(area);
    ViewResUpDown->setObjectName(QStringLiteral("ViewResUpDown"));
    ViewResUp = new QToolButton(ViewResUpDown);
    ViewResUp->setObjectName(QStringLiteral("ViewResUp"));
    ViewResUp->setArrowType(Qt::UpArrow);
    ViewResDown = new QToolButton(ViewResUpDown);
    ViewResDown->setObjectName(QStringLiteral("ViewResDown"));
    ViewResDown->setArrowType(Qt::DownArrow);
    auto* arrows = new QVBoxLayout(ViewResUpDown);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(ViewResUp);
    arrows->addWidget(ViewResDown);
    cboTimeOfDay = new QComboBox(area);
    cboTimeOfDay->setObjectName(QStringLiteral("cboTimeOfDay"));
    chkShowCancelled = new QCheckBox(QStringLiteral("Show Cancelled Reservations"), area);
    chkShowCancelled->setObjectName(QStringLiteral("chkShowCancelled"));
    lblTablesAllocated = new QLabel(QStringLiteral("0"), area);
    lblTablesAllocated->setObjectName(QStringLiteral("lblTablesAllocated"));

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Venue:"), area));
    filters->addWidget(cboVenue);
    filters->addWidget(new QLabel(QStringLiteral("Date:"), area));
    filters->addWidget(dtViewReseravtions);
    filters->addWidget(ViewResUpDown);
    filters->addWidget(new QLabel(QStringLiteral("Time of Day:"), area));
    filters->addWidget(cboTimeOfDay);
    filters->addWidget(chkShowCancelled);
    filters->addStretch();
    filters->addWidget(new QLabel(QStringLiteral("Tables Allocated:"), area));
    filters->addWidget(lblTablesAllocated);

    g = new Grid(area);
    g->setObjectName(QStringLiteral("g"));

    this->area()->addWidget(lblViewResInstructions);
    this->area()->addLayout(filters);
    this->area()->addWidget(g, 1);

    cmdViewResMakeReservation =
        button(area, "cmdViewResMakeReservation", QStringLiteral("Make Reservation"));
    cmdViewRes_WalkIn = button(area, "cmdViewRes_WalkIn", QStringLiteral("Walk In"));
    cmdViewResEditReservation = button(area, "cmdViewResEditReservation", QStringLiteral("Edit"));
    cmdViewResArrived = button(area, "cmdViewResArrived", QStringLiteral("Arrived"));
    cmdViewResDeparted = button(area, "cmdViewResDeparted", QStringLiteral("Departed"));
    cmdViewResSeated = button(area, "cmdViewResSeated", QStringLiteral("Seated"));
    cmdViewResAtBar = button(area, "cmdViewResAtBar", QStringLiteral("At Bar"));
    cmdViewResCancelReservation =
        button(area, "cmdViewResCancelReservation", QStringLiteral("Cancel Reservation"));
    for (QPushButton* b : {cmdViewResMakeReservation, cmdViewRes_WalkIn, cmdViewResEditReservation,
                           cmdViewResArrived, cmdViewResDeparted, cmdViewResSeated, cmdViewResAtBar,
                           cmdViewResCancelReservation})
        buttonStrip()->addWidget(b);

    connectFilters();
}

void DayViewPanel::connectFilters()
{
    connect(cboVenue, &QComboBox::currentIndexChanged, this, [this] {
        // Only the venue change is ignored while the session loads; the other filters refresh at
        // any time.
        if (!m_session.IsLoading)
            RefreshReservationScreen(1);
    });
    connect(cboTimeOfDay, &QComboBox::currentIndexChanged, this,
            [this] { RefreshReservationScreen(1); });
    connect(chkShowCancelled, &QCheckBox::toggled, this, [this] { RefreshReservationScreen(1); });
    connect(dtViewReseravtions, &QDateEdit::dateChanged, this,
            [this] { RefreshReservationScreen(1); });
    // The new date refreshes the list through dateChanged.
    connect(ViewResUp, &QToolButton::clicked, this, [this] { stepDate(1); });
    connect(ViewResDown, &QToolButton::clicked, this, [this] { stepDate(-1); });
}

void DayViewPanel::stepDate(int days)
{
    dtViewReseravtions->setDate(dtViewReseravtions->date().addDays(days));
}

void DayViewPanel::SetupGrid(const QString& coverName)
{
    GridModel* model = g->gridModel();
    model->setHeaders({QStringLiteral("Time"), QStringLiteral("Name"),
                       coverName + QStringLiteral("s"), QStringLiteral("Table(s)"),
                       QStringLiteral("Status"), QStringLiteral("Preferences")});
    model->setHeaderAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (int c = 0; c < DayView::Columns; ++c)
        model->setColumnAlignment(c, Qt::AlignCenter);
    // Widths are in twips. Column 0 is then widened in pixels if the clock text needs more.
    const int widths[DayView::Columns] = {800, 1600, 800, 1600, 1600, 2400};
    for (int c = 0; c < DayView::Columns; ++c)
        g->setColumnWidthTwips(c, widths[c]);
    // Our fonts are wider than the twip widths assume: a clock text must fit on its line.
    const QString widestClock = QLocale().toString(QTime(22, 22), QStringLiteral("hh:mm AP"));
    const int clockWidth = g->fontMetrics().horizontalAdvance(widestClock) +
                           2 * g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    g->setColumnWidth(0, std::max(g->columnWidth(0), clockWidth));
    g->setRowHeightTwips(TwoLineRowTwips);
    g->setFillColumn(1, 100);
}

QString DayViewPanel::GetReservedTableList(qint64 reservationId) const
{
    return DayView::reservedTableList(m_session.db(), reservationId);
}

void DayViewPanel::FillTimeOfDayList()
{
    // The blocker stops clear and addItems from sending currentIndexChanged, which would refresh
    // from a half-filled list.
    const QSignalBlocker block(cboTimeOfDay);
    cboTimeOfDay->clear();
    cboTimeOfDay->addItems(
        {MealPeriods::AllDay, MealPeriods::Breakfast, MealPeriods::Lunch, MealPeriods::Dinner});
}

void DayViewPanel::SelectTimeOfDay(const QDateTime& when)
{
    const auto row = readSettingsRow(m_session.db());
    // Without a settings row there are no meal boundaries, so the selection is left as it is.
    if (!row)
        return;
    SelectListItemByText(cboTimeOfDay,
                         MealPeriods::periodOf(when.time(), row->endBreakfastAt, row->endLunchAt));
}

qint64 DayViewPanel::selectedVenueId() const
{
    // The fallback of -1 is the value that Filter reads as all venues.
    return selectedItemData(cboVenue, -1);
}

void DayViewPanel::RefreshKeepingPlace()
{
    const int row = g->currentGridRow();
    // Grid rows start at 1. The placeholder row's -1 and the blank rows' 0 both fail id > 0, so no
    // reselection is tried for them.
    const qint64 id = row > 0 ? g->rowData(row) : 0;
    const int scrolled = g->verticalScrollBar()->value();
    // When no row is current, the first data row is selected.
    RefreshReservationScreen(std::max(row, 1));
    for (int r = 1; id > 0 && r <= g->dataRows(); ++r) {
        if (g->rowData(r) == id) {
            g->selectGridRow(r);
            break;
        }
    }
    // The scroll position is restored last, so it wins over any scrolling the selection caused.
    g->verticalScrollBar()->setValue(scrolled);
}

void DayViewPanel::RefreshReservationScreen(int row)
{
    // Selecting "All Venues" below would come back here through the venue list.
    if (m_refreshing)
        return;
    const ScopedFlag refreshing(m_refreshing);
    const WaitCursor wait;
    lblViewResInstructions->setText(
        DayView::instructions(cboTimeOfDay->currentText(), dtViewReseravtions->date()));
    const PaintPause pause(g);

    // This pick sends currentIndexChanged back into this method, where m_refreshing returns early.
    if (cboVenue->currentIndex() < 0 && cboVenue->count() > 0)
        cboVenue->setCurrentIndex(0);

    DayView::Filter filter;
    filter.date = dtViewReseravtions->date();
    filter.period = cboTimeOfDay->currentText();
    filter.venueId = selectedVenueId();
    filter.showCancelled = chkShowCancelled->isChecked();
    filter.showOccasion = m_session.settings().showSpecialOccassionOnResList();

    std::optional<DayView::Listing> listing;
    try {
        listing = DayView::load(m_session.db(), filter);
    } catch (const DbError& e) {
        // While the main window loads, its own failure handling ends the program.
        if (m_session.IsLoading)
            throw;
        // Outside loading, the error is reported and the grid keeps its old rows.
        reportUnexpectedError(m_session, QStringLiteral("RefreshReservationScreen"), e);
        return;
    }
    // Without a settings row, the label and the grid are both left as they were.
    if (!listing)
        return;
    lblTablesAllocated->setText(QString::number(listing->tablesAllocated));
    g->gridModel()->setRows(gridRows(*listing));
    // Filter changes pass 1, selecting the first row; RefreshKeepingPlace passes the row that was
    // current.
    g->selectGridRow(row);
}
