/*
 * Drives a reservation between the day view and the reservation form. Starting one (from the day
 * view, menu, toolbar or as a walk-in) clears whatever was open, presets the form, creates the
 * database row at once and asks for screen 2. Tables are then picked in a list dialog or on the
 * floor plan; a walk-in first tries to take the best tables automatically. Completing stores the
 * guest and the final stay, and cancelling discards a new row or cancels a stored one; both then
 * return to screen 0 and refresh the list. The day-view buttons set the status of the selected
 * row, mark it departed, or ask for it to be edited. Session::CurrentReservationId is the shared
 * state that each step reads and that creation, completion and cancellation reset.
 */
#include "reservations/ui/ReservationFlow.h"

#include "availability/core/SeatingRules.h"
#include "availability/core/TableChoice.h"
#include "availability/ui/frmAvailableTables.h"
#include "base/core/MealPeriods.h"
#include "base/core/Session.h"
#include "base/ui/Grid.h"
#include "base/ui/ListHelpers.h"
#include "base/ui/UnexpectedError.h"
#include "data/core/Lookups.h"
#include "data/core/SettingsRow.h"
#include "data/core/Values.h"
#include "floorplan/ui/frmVisualLayout.h"
#include "reservations/core/NewReservation.h"
#include "reservations/core/ServiceStatus.h"
#include "reservations/ui/DayViewPanel.h"
#include "reservations/ui/ReservationPanel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace
{

// The party size a new row is created with and the form shows. It is also the size whose
// dine-length band picks the initial length.
constexpr int NewReservationCovers = 2;

} // namespace

ReservationFlow::ReservationFlow(Session& session, DayViewPanel& dayView, ReservationPanel& form,
                                 QWidget& window)
    : QObject(&window), m_session(session), m_window(window), m_dayView(dayView), m_form(form)
{
    setObjectName(QStringLiteral("ReservationFlow"));
    connectDayView();
    connectForm();
}

void ReservationFlow::connectDayView()
{
    DayViewPanel* d = &m_dayView;
    connect(d->cmdViewResMakeReservation, &QPushButton::clicked, this,
            &ReservationFlow::MakeReservationFromDayView);
    connect(d->cmdViewRes_WalkIn, &QPushButton::clicked, this, &ReservationFlow::WalkIn);
    connect(d->cmdViewResEditReservation, &QPushButton::clicked, this,
            &ReservationFlow::EditSelected);
    connect(d->cmdViewResDeparted, &QPushButton::clicked, this, &ReservationFlow::DepartSelected);
    // The four status buttons share one handler. Each lambda captures its own status by value; the
    // explicit init-capture is needed because C++17 cannot capture a structured binding.
    const std::pair<QPushButton*, int> statusButtons[] = {
        {d->cmdViewResArrived, ServiceStatus::Arrived},
        {d->cmdViewResSeated, ServiceStatus::Seated},
        {d->cmdViewResAtBar, ServiceStatus::AtBar},
        {d->cmdViewResCancelReservation, ServiceStatus::Cancelled},
    };
    for (const auto& [button, status] : statusButtons) {
        connect(button, &QPushButton::clicked, this,
                [this, status = status] { SetSelectedStatus(status); });
    }
}

void ReservationFlow::connectForm()
{
    connect(m_form.cmdResCheckAvailability, &QPushButton::clicked, this,
            &ReservationFlow::CheckAvailability);
    connect(m_form.cmdResCancel, &QPushButton::clicked, this, &ReservationFlow::CancelReservation);
    connect(m_form.cmdResOk, &QPushButton::clicked, this, &ReservationFlow::CompleteReservation);
    // Queued: the list whose change released the tables finishes its change first.
    connect(&m_form, &ReservationPanel::otherTablesRequested, this,
            &ReservationFlow::CheckAvailability, Qt::QueuedConnection);
}

// Whatever was open before: the selections made while the form is prepared must write to no
// stored reservation and completion must change no stored customer.
void ReservationFlow::clearOpenReservation()
{
    m_session.CurrentReservationId = -1;
    m_session.CurrentCustomerId = -1;
    m_form.forgetStoredStay();
}

void ReservationFlow::startFromDayView()
{
    // Seconds are dropped, so 19:42:37 becomes 19:42.
    const QTime now = m_session.clock().now().time();
    DoMakeReservation(m_dayView.dtViewReseravtions->date(), QTime(now.hour(), now.minute()), false,
                      ServiceStatus::BeingMade);
}

void ReservationFlow::MakeReservationFromDayView()
{
    clearOpenReservation();
    startFromDayView();
}

void ReservationFlow::MakeReservationFromMenu()
{
    clearOpenReservation();
    m_form.ApplyDefaultTimeOfDay();
    startFromDayView();
}

// Like the menu entry, it applies the default period, and it also rebuilds the slot list before
// the reservation is created.
void ReservationFlow::MakeReservationFromToolbar()
{
    clearOpenReservation();
    m_form.ApplyDefaultTimeOfDay();
    m_form.BuildTimeSlots();
    startFromDayView();
}

// allowComplete enables OK at once, as a walk-in needs. status is stored on the new row.
void ReservationFlow::DoMakeReservation(const QDate& date, const QTime& time, bool allowComplete,
                                        int status)
{
    const qint64 venueId = m_dayView.selectedVenueId();
    // -1 is "All Venues". A reservation needs one venue, so nothing is created.
    if (venueId == -1) {
        m_session.prompter().error(
            QStringLiteral("No Venue has been selected. Please select a Venue and try again."));
        return;
    }
    runReported(m_session, QStringLiteral("cmdViewResMakeReservation_Click"), [&] {
        const auto settings = readSettingsRow(m_session.db());
        // Without a settings row, the form is not touched, no reservation is created and no
        // message is shown.
        if (!settings)
            return;
        const int defaultMinutes = settings->dineLength;
        // A new reservation starts for 2 covers; its length may follow that party's band.
        const auto byParty =
            SeatingRules::dineLengthFor(SeatingRules::read(m_session.db()), NewReservationCovers);
        // The length follows the band for 2 covers when one exists, otherwise the settings' dine
        // length.
        m_form.FillDineLengths(byParty.value_or(defaultMinutes));
        // A block duration for this date and period overrides that length. If the duration is not
        // in the list, findData gives -1 and no length is selected; the fallback below then uses
        // the settings' length.
        if (const auto preset = NewReservation::blockDuration(
                m_session.db(), date, m_form.cboResTimeOfDay->currentText()))
            m_form.cboResDineLength->setCurrentIndex(m_form.cboResDineLength->findData(*preset));

        {
            // Cleared under a signal blocker so that emptying the list fires nothing. The later
            // setCurrentIndex(0) does fire, but CurrentReservationId is not yet positive, so it is
            // not written.
            const QSignalBlocker block(m_form.cboResSpecialOccasion);
            m_form.cboResSpecialOccasion->clear();
            for (const IdName& o : listSpecialOccasions(m_session.db()))
                m_form.cboResSpecialOccasion->addItem(o.name, o.id);
            m_form.cboResSpecialOccasion->setCurrentIndex(-1);
        }
        if (m_form.cboResSpecialOccasion->count() > 0)
            m_form.cboResSpecialOccasion->setCurrentIndex(0);
        if (m_form.cboResMealPlan->count() > 0)
            m_form.cboResMealPlan->setCurrentIndex(0);

        m_form.txtResPrice->setText(formatMoney(0));
        m_form.txtResTakenBy->clear();
        // The new row holds 2 covers; the box says the same.
        m_form.txtResNoOfCovers->setText(QString::number(NewReservationCovers));
        m_form.cboResVenue->setEnabled(true);
        SelectListItemByData(m_form.cboResVenue, venueId);

        m_session.IsNewReservation = true;
        // IsNewReservation is set before creation, so handlers raised from here on treat the form
        // as a new booking.
        m_form.dtResDate->setDate(date);

        // The row holds what the form shows from the start: its slot and dine length, so the
        // tables dialog tests the stay that is stored.
        const QTime slot = m_form.selectedSlot().isValid() ? m_form.selectedSlot() : time;
        const int minutes =
            m_form.selectedDineLength() > 0 ? m_form.selectedDineLength() : defaultMinutes;
        // The row is created last, after the form is filled. CurrentReservationId becomes valid
        // only here, so the selections made above found no open reservation.
        CreateNewReservation(m_session.CurrentUserId, venueId, MealPeriods::stayStart(date, slot),
                             MealPeriods::stayEnd(date, slot, minutes), status);

        emit screenRequested(2);
        if (allowComplete)
            m_form.cmdResOk->setEnabled(true);
    });
}

void ReservationFlow::CreateNewReservation(qint64 userId, qint64 venueId, const QDateTime& start,
                                           const QDateTime& end, int status)
{
    // Every later write from the form targets the id stored here.
    m_session.CurrentReservationId =
        NewReservation::create(m_session.db(), userId, venueId, start, end, status);
}

void ReservationFlow::CheckAvailability()
{
    runReported(m_session, QStringLiteral("cmdResCheckAvailability_Click"), [this] {
        const int added =
            m_session.settings().useVisualLayout() ? pickOnFloorPlan() : pickFromList();
        // -1 means the picker was closed without accepting, so nothing changes. 0 or more locks
        // dine length and venue.
        if (added >= 0)
            tablesChosen(added);
    });
}

void ReservationFlow::tablesChosen(int added)
{
    // Screen 3 edits a stored reservation, which already has its guest. On a new one, the customer
    // search appears once at least one table was added.
    if (m_session.CurrentScreen != 3 && added > 0) {
        m_form.picResCustSearch->setVisible(true);
        m_form.txtResCustomerSearch->setFocus();
    }
    // Locking the length also stops the editor's followCovers, which checks that the box is
    // enabled.
    m_form.cboResDineLength->setEnabled(false);
    m_form.cboResVenue->setEnabled(false);
}

int ReservationFlow::formCovers() const
{
    return TableChoice::coversFrom(m_form.txtResNoOfCovers->text());
}

// Returns true only when the best choice was assigned. It returns false with no change when there
// is no settings row, no valid slot or no ranked choice.
bool ReservationFlow::takeBestTables()
{
    const auto settings = readSettingsRow(m_session.db());
    const QTime slot = m_form.selectedSlot();
    if (!settings || !slot.isValid())
        return false;
    TableChoice::Request request;
    request.reservationId = m_session.CurrentReservationId;
    request.venueId = selectedItemData(m_form.cboResVenue, -1);
    request.date = m_form.dtResDate->date();
    request.period = m_form.cboResTimeOfDay->currentText();
    request.stay =
        Availability::proposedStay(request.date, slot, m_form.formMinutes(settings->dineLength));
    request.covers = formCovers();
    request.percentage =
        AvailableTables::listedPercentage(m_session.settings().percentageTablesToShow());
    request.automatic = true;
    const TableChoice::Result result = TableChoice::ranked(m_session.db(), request);
    const TableChoice::Choice* best = result.best();
    if (!best)
        return false;
    // Any other DbError is rethrown to the caller's runReported.
    try {
        tablesChosen(AvailableTables::replaceAssignments(m_session.db(), request.reservationId,
                                                         best->tableIds));
    } catch (const DbError& error) {
        // Another terminal took a table meanwhile: the host chooses from what is left.
        if (!Availability::isDoubleBookingRefusal(error))
            throw;
        return false;
    }
    return true;
}

// Returns whether to go ahead. When passes(covers) is false it proceeds without asking. Otherwise
// the host sees slotWarning, No is the default button, and only Yes continues.
bool ReservationFlow::confirmSlotCovers(const QDateTime& start)
{
    const SeatingRules::SlotCheck check = SeatingRules::checkSlot(
        m_session.db(), SeatingRules::read(m_session.db()), m_form.cboResTimeOfDay->currentText(),
        start, m_session.CurrentReservationId);
    const int covers = formCovers();
    if (!check.passes(covers))
        return true;
    return m_session.prompter().ask(
               Prompter::Icon::Question,
               SeatingRules::slotWarning(check, covers, m_form.cboResTimeOfDay->currentText(),
                                         start, m_session.CoverName),
               Prompter::Buttons::YesNo, Prompter::Answer::No) == Prompter::Answer::Yes;
}

// Both pickers return the count of tables added when accepted and -1 on any other close. The
// covers are passed as the raw box text.
int ReservationFlow::pickFromList()
{
    frmAvailableTables::Input input;
    input.reservationId = m_session.CurrentReservationId;
    input.venueId = selectedItemData(m_form.cboResVenue, -1);
    input.date = m_form.dtResDate->date();
    input.slot = m_form.selectedSlot();
    input.period = m_form.cboResTimeOfDay->currentText();
    input.dineMinutes = m_form.selectedDineLength();
    input.coversRequired = m_form.txtResNoOfCovers->text();
    input.coverName = m_session.CoverName;
    frmAvailableTables dialog(m_session, input, &m_window);
    return dialog.exec() == QDialog::Accepted ? dialog.tablesAdded() : -1;
}

int ReservationFlow::pickOnFloorPlan()
{
    frmVisualLayout::Input input;
    input.reservationId = m_session.CurrentReservationId;
    input.venueId = selectedItemData(m_form.cboResVenue, -1);
    input.date = m_form.dtResDate->date();
    input.slot = m_form.selectedSlot();
    input.dineMinutes = m_form.selectedDineLength();
    input.period = m_form.cboResTimeOfDay->currentText();
    input.coversRequired = m_form.txtResNoOfCovers->text();
    input.coverName = m_session.CoverName;
    frmVisualLayout dialog(m_session, input, &m_window);
    return dialog.exec() == QDialog::Accepted ? dialog.tablesAdded() : -1;
}

void ReservationFlow::CancelReservation()
{
    runReported(m_session, QStringLiteral("cmdResCancel_Click"), [this] {
        // A new row is discarded outright; a stored one is kept with status Cancelled.
        if (m_session.IsNewReservation)
            NewReservation::discard(m_session.db(), m_session.CurrentReservationId);
        else
            ServiceStatus::setStatus(m_session.db(), m_session.CurrentReservationId,
                                     ServiceStatus::Cancelled);
        // The form's later selections must not write to the removed or cancelled row.
        m_session.CurrentReservationId = -1;
        m_session.IsNewReservation = false;
        returnToDayView();
    });
}

void ReservationFlow::CompleteReservation()
{
    // Checked before runReported so that a missing phone stops completion with its own message.
    // Focus is set only when the box is visible, since a hidden widget cannot take focus.
    if (m_session.MandatoryPhone && m_form.txtResPhone->text().isEmpty()) {
        m_session.prompter().error(QStringLiteral(
            "No phone number has been entered. Please enter a phone number to continue."));
        if (m_form.txtResPhone->isVisible())
            m_form.txtResPhone->setFocus();
        return;
    }
    runReported(m_session, QStringLiteral("cmdResOk_Click"), [this] {
        // Nothing chosen in a list stores the default referral and customer type.
        const CustomerRecord guest = m_form.customerFields();

        QDateTime start;
        QDateTime end;
        const QTime slot = m_form.selectedSlot();
        // With no valid slot, start and end stay null QDateTimes and the cover check is skipped.
        if (slot.isValid()) {
            const QDate date = m_form.dtResDate->date();
            start = MealPeriods::stayStart(date, slot);
            // A stored stay of no length (a party that left at once) keeps it.
            int minutes = m_form.selectedDineLength();
            // No length selected uses the settings' length, or 0 without a settings row. For
            // example, with a 90-minute setting the stay ends 90 minutes after the slot.
            if (m_form.cboResDineLength->currentIndex() < 0) {
                const auto settings = readSettingsRow(m_session.db());
                minutes = settings ? settings->dineLength : 0;
            }
            end = MealPeriods::stayEnd(date, slot, minutes);
            // Only new reservations are checked. Declining returns before complete, so the
            // reservation stays open and the form stays shown.
            if (m_session.IsNewReservation && !confirmSlotCovers(start))
                return;
        }
        NewReservation::complete(m_session.db(), m_session.CurrentReservationId,
                                 m_session.CurrentCustomerId, m_form.customerShown(), guest, start,
                                 end);
        // Cleared only after complete succeeded; an exception skips this and leaves the
        // reservation open.
        clearOpenReservation();
        m_session.IsNewReservation = false;
        returnToDayView();
    });
}

void ReservationFlow::returnToDayView()
{
    emit screenRequested(0);
    // Rebuilds the list and selects its first row.
    m_dayView.RefreshReservationScreen(1);
}

qint64 ReservationFlow::selectedReservation() const
{
    // The "no reservations" row carries -1, no row 0.
    const qint64 id = m_dayView.g->currentRowData();
    // Callers test for 0 to mean no usable selection.
    return id > 0 ? id : 0;
}

void ReservationFlow::SetSelectedStatus(int status)
{
    const qint64 id = selectedReservation();
    if (id == 0)
        return;
    // The row is taken before the change, so the refresh reselects the same position even if the
    // list order moves.
    const int row = m_dayView.g->currentGridRow();
    runReported(m_session, QStringLiteral("cmdViewResStatus_Click"), [&] {
        const auto clashes = ServiceStatus::changeStatus(m_session.db(), id, status);
        // Only the first clash is shown. The list is refreshed whether or not the status changed.
        if (!clashes.isEmpty())
            m_session.prompter().error(Availability::clashMessage(clashes.first()) +
                                       QStringLiteral(" The status was not changed."));
        m_dayView.RefreshReservationScreen(row);
    });
}

void ReservationFlow::DepartSelected()
{
    const qint64 id = selectedReservation();
    if (id == 0)
        return;
    const int row = m_dayView.g->currentGridRow();
    runReported(m_session, QStringLiteral("cmdViewResDeparted_Click"), [&] {
        // The departure time is the session clock's current time of day.
        ServiceStatus::markDeparted(m_session.db(), id, m_session.clock().now().time());
        m_dayView.RefreshReservationScreen(row);
    });
}

void ReservationFlow::EditSelected()
{
    const qint64 id = selectedReservation();
    // Editing itself is left to whoever receives the signal.
    if (id != 0)
        emit editReservationRequested(id);
}

void ReservationFlow::WalkIn()
{
    clearOpenReservation();
    // After 11:45 PM the walk-in starts at 12:00 AM of the next day.
    const QDateTime at = MealPeriods::nextQuarterHour(m_session.clock().now());
    const QTime slot = at.time();
    // Moves the day view to the walk-in's date, which after 11:45 PM is the next day.
    m_dayView.dtViewReseravtions->setDate(at.date());

    // The slot list is rebuilt even when the period stays, so its first slot is the fallback.
    const QString before = m_form.cboResTimeOfDay->currentText();
    m_form.SelectResTimeOfDayHolding(slot);
    if (m_form.cboResTimeOfDay->currentText() == before)
        m_form.BuildTimeSlots();
    // The rounded time is selected when the rebuilt list has it; otherwise the list keeps its own
    // selection.
    const int match = m_form.cboResTime->findData(slot);
    if (match >= 0)
        m_form.cboResTime->setCurrentIndex(match);
    // A period without slots starts the walk-in at the rounded time itself.
    const QTime chosen = m_form.selectedSlot();
    DoMakeReservation(at.date(), chosen.isValid() ? chosen : slot, true, ServiceStatus::Arrived);
    // DoMakeReservation may create nothing (no venue, no settings row, or a reported error).
    // CurrentReservationId then stays at the -1 set by clearOpenReservation.
    if (m_session.CurrentReservationId < 0)
        return;
    // The party is at the door: the best free tables are taken at once; when none fits, the
    // host chooses.
    bool taken = false;
    // A failure inside takeBestTables is reported under this label and leaves taken false, so the
    // host still gets the picker.
    runReported(m_session, QStringLiteral("cmdViewRes_WalkIn_Click"),
                [this, &taken] { taken = takeBestTables(); });
    if (!taken)
        CheckAvailability();
}
