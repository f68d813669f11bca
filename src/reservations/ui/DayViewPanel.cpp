#include "reservations/ui/DayViewPanel.h"

#include "app/core/Session.h"
#include "app/ui/Grid.h"
#include "data/core/SettingsRow.h"
#include "data/ui/ListHelpers.h"
#include "reservations/core/MealPeriods.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

DayViewPanel::DayViewPanel(Session& session, QWidget* parent)
    : Panel(QStringLiteral("picViewReservations"), QStringLiteral("View Reservations"), 5, parent),
      m_session(session)
{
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

    cmdViewResMakeReservation = button(area, "cmdViewResMakeReservation",
                                       QStringLiteral("Make Reservation"));
    cmdViewRes_WalkIn = button(area, "cmdViewRes_WalkIn", QStringLiteral("Walk In"));
    cmdViewResEditReservation = button(area, "cmdViewResEditReservation", QStringLiteral("Edit"));
    cmdViewResArrived = button(area, "cmdViewResArrived", QStringLiteral("Arrived"));
    cmdViewResDeparted = button(area, "cmdViewResDeparted", QStringLiteral("Departed"));
    cmdViewResSeated = button(area, "cmdViewResSeated", QStringLiteral("Seated"));
    cmdViewResAtBar = button(area, "cmdViewResAtBar", QStringLiteral("At Bar"));
    cmdViewResCancelReservation = button(area, "cmdViewResCancelReservation",
                                         QStringLiteral("Cancel Reservation"));
    for (QPushButton* b : {cmdViewResMakeReservation, cmdViewRes_WalkIn, cmdViewResEditReservation,
                           cmdViewResArrived, cmdViewResDeparted, cmdViewResSeated,
                           cmdViewResAtBar, cmdViewResCancelReservation})
        buttonStrip()->addWidget(b);
}

void DayViewPanel::FillTimeOfDayList()
{
    const QSignalBlocker block(cboTimeOfDay);
    cboTimeOfDay->clear();
    cboTimeOfDay->addItems(
        {MealPeriods::AllDay, MealPeriods::Breakfast, MealPeriods::Lunch, MealPeriods::Dinner});
}

void DayViewPanel::SelectTimeOfDay(const QDateTime& when)
{
    const auto row = readSettingsRow(m_session.db());
    if (!row)
        return;
    SelectListItemByText(cboTimeOfDay,
                         MealPeriods::periodOf(when.time(), row->endBreakfastAt, row->endLunchAt));
}

qint64 DayViewPanel::selectedVenueId() const
{
    return selectedItemData(cboVenue, -1);
}

void DayViewPanel::RefreshReservationScreen(int row)
{
    // The listing is filled by the day view; until then only the requested row is kept.
    g->selectGridRow(row);
}
