/*
 * Builds the reservation form and keeps the open reservation's stored start and end in step with
 * its date, period, slot and dine length pickers. The constructor lays out the dates column, the
 * customer search box and the customer grid, then wires the pickers: a period change rebuilds the
 * slot list, and date, slot and length changes go through writeTimesIfWanted, which writes only
 * while no pause is counted. showStay pauses writing while it loads a stored stay and may add a
 * period, slot or length entry, which forgetStoredStay removes before another reservation starts.
 * Customer fields are read into and filled from a CustomerRecord, and a snapshot is kept right
 * after a stored customer is shown.
 */
#include "reservations/ui/ReservationPanel.h"

#include "base/core/MealPeriods.h"
#include "base/core/Session.h"
#include "base/core/Settings.h"
#include "base/ui/LimitedTextEdit.h"
#include "base/ui/ListHelpers.h"
#include "base/ui/UnexpectedError.h"
#include "customers/core/CustomerStore.h"
#include "data/core/SettingsRow.h"
#include "reservations/core/ReservationStore.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QStyle>
#include <algorithm>

namespace
{

// The widget is created as a child of parent, so Qt deletes it with that parent, and it is given
// the object name passed in.
template <typename T> T* named(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A non-editable combo box lets the user pick only listed entries, so currentText is either one of
// the added items or empty.
QComboBox* pickList(QWidget* parent, const char* name)
{
    auto* c = named<QComboBox>(parent, name);
    c->setEditable(false);
    return c;
}

} // namespace

// The signal connections come last because buildDates creates the combo boxes and the date edit
// they refer to; connecting any earlier would use null pointers.
ReservationPanel::ReservationPanel(Session& session, QWidget* parent)
    : Panel(QStringLiteral("picReservation"), QStringLiteral("Make Reservation"), 4, parent),
      m_session(session)
{
    Label1 = new QLabel(
        QStringLiteral("Instructions - you are about to make a reservation. Enter the date, time "
                       "and number of guests, then click Check Availability. To return to the "
                       "previous screen click the Cancel Reservation button."),
        frame());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Picture1 = new QLabel(frame());
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // The icon is taken from the current style's standard information icon at 32 by 32 pixels.
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* instructions = new QHBoxLayout;
    instructions->addWidget(Picture1, 0, Qt::AlignTop);
    instructions->addWidget(Label1, 1);
    area()->addLayout(instructions);

    auto* columns = new QHBoxLayout;
    columns->addWidget(buildDates(), 0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->addWidget(buildCustomerSearch());
    right->addWidget(buildCustomer());
    right->addStretch();
    // The right column gets stretch factor 1, so extra width goes to the customer areas while the
    // dates column keeps its preferred size.
    columns->addLayout(right, 1);
    area()->addLayout(columns, 1);

    cmdResOk = new QPushButton(QStringLiteral("Complete &Reservation"), frame());
    cmdResOk->setObjectName(QStringLiteral("cmdResOk"));
    // The disabled colours are given separately so a disabled Complete button looks visibly
    // different from an enabled one.
    cmdResOk->setStyleSheet(
        QStringLiteral("QPushButton { background-color: rgb(0,160,0); color: white; } "
                       "QPushButton:disabled { background-color: rgb(160,200,160); "
                       "color: rgb(235,235,235); }"));
    cmdResCancel = new QPushButton(QStringLiteral("&Cancel Reservation"), frame());
    cmdResCancel->setObjectName(QStringLiteral("cmdResCancel"));
    cmdResCancel->setStyleSheet(QStringLiteral("background-color: rgb(200,0,0); color: white;"));
    // Esc presses the button too; setShortcut would replace its Alt+C.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, cmdResCancel, &QPushButton::click);
    buttonStrip()->addStretch();
    buttonStrip()->addWidget(cmdResOk);
    buttonStrip()->addWidget(cmdResCancel);

    // The rebuild runs under runReported with the given name. BuildTimeSlots then selects the
    // first slot, and that selection goes through writeTimesIfWanted.
    connect(cboResTimeOfDay, &QComboBox::currentIndexChanged, this, [this] {
        runReported(m_session, QStringLiteral("cboResTimeOfDay_Click"),
                    [this] { BuildTimeSlots(); });
    });
    // Slot, dine length and date changes all reach the write through one slot, so a single pause
    // counter stops all three.
    connect(cboResTime, &QComboBox::currentIndexChanged, this,
            &ReservationPanel::writeTimesIfWanted);
    connect(cboResDineLength, &QComboBox::currentIndexChanged, this,
            &ReservationPanel::writeTimesIfWanted);
    connect(dtResDate, &QDateEdit::dateChanged, this, &ReservationPanel::writeTimesIfWanted);
}

QWidget* ReservationPanel::buildDates()
{
    // The form layout is kept in m_datesForm so that labelOf can find the label that addRow made
    // for each field in this column.
    picResDates = new QGroupBox(frame());
    picResDates->setObjectName(QStringLiteral("picResDates"));
    auto* form = new QFormLayout(picResDates);
    m_datesForm = form;
    cboResVenue = pickList(picResDates, "cboResVenue");
    dtResDate = named<QDateEdit>(picResDates, "dtResDate");
    dtResDate->setCalendarPopup(true);
    dtResDate->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    cboResTimeOfDay = pickList(picResDates, "cboResTimeOfDay");
    cboResTime = pickList(picResDates, "cboResTime");
    cboResDineLength = pickList(picResDates, "cboResDineLength");
    txtResNoOfCovers = named<QLineEdit>(picResDates, "txtResNoOfCovers");
    // A new form starts at 2 covers.
    txtResNoOfCovers->setText(QStringLiteral("2"));
    lblCovers = new QLabel(QStringLiteral("No of covers:"), picResDates);
    // The covers label is passed to addRow as an object rather than as text, so that SetCoverNames
    // can later change its wording.
    lblCovers->setObjectName(QStringLiteral("lblLabels_26"));
    cboResSpecialOccasion = pickList(picResDates, "cboResSpecialOccasion");
    cboResMealPlan = pickList(picResDates, "cboResMealPlan");
    txtResPrice = named<QLineEdit>(picResDates, "txtResPrice");
    txtResTakenBy = named<QLineEdit>(picResDates, "txtResTakenBy");
    cmdResCheckAvailability =
        new QPushButton(QStringLiteral("Check &Availability..."), picResDates);
    cmdResCheckAvailability->setObjectName(QStringLiteral("cmdResCheckAvailability"));

    form->addRow(QStringLiteral("Venue:"), cboResVenue);
    form->addRow(QStringLiteral("Date:"), dtResDate);
    form->addRow(QStringLiteral("Time of Day:"), cboResTimeOfDay);
    form->addRow(QStringLiteral("Time:"), cboResTime);
    form->addRow(QStringLiteral("Est. Duration:"), cboResDineLength);
    form->addRow(lblCovers, txtResNoOfCovers);
    form->addRow(QStringLiteral("Special Occasion:"), cboResSpecialOccasion);
    form->addRow(QStringLiteral("Meal Plan:"), cboResMealPlan);
    form->addRow(QStringLiteral("Price:"), txtResPrice);
    form->addRow(QStringLiteral("Taken By:"), txtResTakenBy);
    // A row holding only a widget spans both columns of the form and has no label.
    form->addRow(cmdResCheckAvailability);
    return picResDates;
}

QWidget* ReservationPanel::buildCustomerSearch()
{
    auto* box = new QGroupBox(QStringLiteral("Customer Search"), frame());
    picResCustSearch = box;
    picResCustSearch->setObjectName(QStringLiteral("picResCustSearch"));
    auto* row = new QHBoxLayout(box);
    row->addWidget(new QLabel(QStringLiteral("Customer name:"), box));
    txtResCustomerSearch = named<QLineEdit>(box, "txtResCustomerSearch");
    row->addWidget(txtResCustomerSearch, 1);
    cmdResCustomerSearch = new QPushButton(QStringLiteral("Customer &Search..."), box);
    cmdResCustomerSearch->setObjectName(QStringLiteral("cmdResCustomerSearch"));
    row->addWidget(cmdResCustomerSearch);
    return picResCustSearch;
}

QWidget* ReservationPanel::buildCustomer()
{
    auto* box = new QGroupBox(frame());
    picResCustomer = box;
    picResCustomer->setObjectName(QStringLiteral("picResCustomer"));
    // Four columns: the left pairs go into columns 0 and 1 and the right pairs into 2 and 3, each
    // pair on the row of its index.
    auto* grid = new QGridLayout(box);
    cboResSalutation = pickList(box, "cboResSalutation");
    cboResSalutation->addItems({QStringLiteral("Mr"), QStringLiteral("Mrs"),
                                QStringLiteral("Mr & Mrs"), QStringLiteral("Miss"),
                                QStringLiteral("Mz"), QStringLiteral("Dr"), QStringLiteral("Rev"),
                                QStringLiteral("Col")});
    // No salutation is selected at first, so currentText reads empty until one is picked or shown.
    cboResSalutation->setCurrentIndex(-1);
    txtResFirstname = named<QLineEdit>(box, "txtResFirstname");
    txtResLastname = named<QLineEdit>(box, "txtResLastname");
    txtResBusinessName = named<QLineEdit>(box, "txtResBusinessName");
    txtResAddress1 = named<QLineEdit>(box, "txtResAddress1");
    txtResAddress2 = named<QLineEdit>(box, "txtResAddress2");
    txtResCity = named<QLineEdit>(box, "txtResCity");
    txtResState = named<QLineEdit>(box, "txtResState");
    txtResPostcode = named<QLineEdit>(box, "txtResPostcode");
    txtResCountry = named<QLineEdit>(box, "txtResCountry");
    txtResPhone = named<QLineEdit>(box, "txtResPhone");
    txtResEmail = named<QLineEdit>(box, "txtResEmail");
    txtResMobile = named<QLineEdit>(box, "txtResMobile");
    txtResFax = named<QLineEdit>(box, "txtResFax");
    // At most 255 characters are typed here; longer stored preferences are shown whole.
    constexpr int MaxPreferences = 255;
    // LimitedTextEdit caps typing at MaxPreferences characters.
    txtResPreferences = new LimitedTextEdit(MaxPreferences, box);
    txtResPreferences->setObjectName(QStringLiteral("txtResPreferences"));
    txtResPreferences->setMaximumHeight(70);
    cboResReferred = pickList(box, "cboResReferred");
    txtResRoomNo = named<QLineEdit>(box, "txtResRoomNo");
    txtResAccountNo = named<QLineEdit>(box, "txtResAccountNo");
    cboResCustomerType = pickList(box, "cboResCustomerType");

    const QList<std::pair<QString, QWidget*>> left = {
        {QStringLiteral("Salutation:"), cboResSalutation},
        {QStringLiteral("First Name:"), txtResFirstname},
        {QStringLiteral("Last Name:"), txtResLastname},
        {QStringLiteral("Business Name:"), txtResBusinessName},
        {QStringLiteral("Address:"), txtResAddress1},
        {QString(), txtResAddress2},
        {QStringLiteral("City:"), txtResCity},
        {QStringLiteral("State:"), txtResState},
        {QStringLiteral("Zip/Post Code:"), txtResPostcode},
        {QStringLiteral("Country:"), txtResCountry},
    };
    const QList<std::pair<QString, QWidget*>> right = {
        {QStringLiteral("Phone:"), txtResPhone},
        {QStringLiteral("Email:"), txtResEmail},
        {QStringLiteral("Mobile/Cellphone:"), txtResMobile},
        {QStringLiteral("Fax:"), txtResFax},
        {QStringLiteral("Referred by:"), cboResReferred},
        {QStringLiteral("Room No."), txtResRoomNo},
        {QStringLiteral("Account No."), txtResAccountNo},
        {QStringLiteral("Customer Type:"), cboResCustomerType},
        {QStringLiteral("Preferences:"), txtResPreferences},
    };
    // Each label is also recorded against its field, so ShowHideOptionalFields can hide a customer
    // field and its label together. The second address line gets a label with empty text.
    for (int i = 0; i < left.size(); ++i) {
        auto* label = new QLabel(left[i].first, box);
        m_customerLabels.insert(left[i].second, label);
        grid->addWidget(label, i, 0);
        grid->addWidget(left[i].second, i, 1);
    }
    for (int i = 0; i < right.size(); ++i) {
        auto* label = new QLabel(right[i].first, box);
        m_customerLabels.insert(right[i].second, label);
        grid->addWidget(label, i, 2);
        grid->addWidget(right[i].second, i, 3);
    }
    return picResCustomer;
}

// The plural is made by appending "s": "Cover" gives "No of Covers:".
void ReservationPanel::SetCoverNames(const QString& coverName)
{
    lblCovers->setText(QStringLiteral("No of ") + coverName + QStringLiteral("s:"));
}

// Fields in the dates column are found through the form layout, and customer fields through
// m_customerLabels. For example, cboResMealPlan is found by the layout and txtResRoomNo by the
// hash. A field in neither gives null.
QWidget* ReservationPanel::labelOf(QWidget* field) const
{
    if (QWidget* label = m_datesForm->labelForField(field))
        return label;
    return m_customerLabels.value(field);
}

// The list mixes fields from both columns; labelOf finds each one's label wherever it sits.
void ReservationPanel::ShowHideOptionalFields(const Settings& settings)
{
    const std::pair<QWidget*, bool> fields[] = {
        {cboResSpecialOccasion, settings.showSpecialOccassions()},
        {cboResMealPlan, settings.showMealPlan()},
        {txtResTakenBy, settings.showTakenBy()},
        {txtResPrice, settings.showPrice()},
        {txtResRoomNo, settings.showRoomNo()},
        {txtResAccountNo, settings.showAccountNo()},
        {cboResCustomerType, settings.showCustomerType()},
    };
    // A null label means the field has none to hide, so only the field itself changes.
    for (const auto& [field, shown] : fields) {
        field->setVisible(shown);
        if (QWidget* label = labelOf(field))
            label->setVisible(shown);
    }
}

// Signals are blocked so clearing and refilling does not rebuild the slot list on each change. The
// list is left with nothing selected, so the caller must still choose a period.
void ReservationPanel::FillTimeOfDayList(bool hideBreakfast)
{
    const QSignalBlocker block(cboResTimeOfDay);
    cboResTimeOfDay->clear();
    if (!hideBreakfast)
        cboResTimeOfDay->addItem(MealPeriods::Breakfast);
    cboResTimeOfDay->addItems({MealPeriods::Lunch, MealPeriods::Dinner});
    cboResTimeOfDay->setCurrentIndex(-1);
}

// With no settings row the selection stays as it was. Selecting a different entry rebuilds the
// slots through the period connection.
void ReservationPanel::SelectResTimeOfDay(const QDateTime& when)
{
    const auto row = readSettingsRow(m_session.db());
    if (!row)
        return;
    SelectListItemByText(cboResTimeOfDay,
                         MealPeriods::periodOf(when.time(), row->endBreakfastAt, row->endLunchAt));
}

// Unlike SelectResTimeOfDay, this checks the list first, so a time in a period that was left out
// of the list (such as a hidden breakfast) returns false instead of selecting nothing.
bool ReservationPanel::SelectResTimeOfDayHolding(const QTime& time)
{
    const auto row = readSettingsRow(m_session.db());
    if (!row)
        return false;
    const QString period = MealPeriods::periodHolding(time, row->endBreakfastAt, row->endLunchAt);
    if (cboResTimeOfDay->findText(period) < 0)
        return false;
    SelectListItemByText(cboResTimeOfDay, period);
    return true;
}

// The list is filled with signals blocked, so no write happens per item. The blocker is released
// before the first slot is selected, so that one selection does write. An empty slot list selects
// nothing and writes nothing.
void ReservationPanel::BuildTimeSlots()
{
    const auto row = readSettingsRow(m_session.db());
    if (!row)
        return;
    {
        const QSignalBlocker block(cboResTime);
        cboResTime->clear();
        const QString period = cboResTimeOfDay->currentText();
        auto times = MealPeriods::slotsFor(period, row->endBreakfastAt, row->endLunchAt);
        // The extra slot from showStay is added only when it lies in the selected period and is
        // not already a slot. upper_bound keeps the list in time order, assuming slotsFor returns
        // sorted times: with slots 18:00, 18:30 and 19:00, an extra 18:45 goes before 19:00.
        if (m_extraSlot.isValid() && !times.contains(m_extraSlot) &&
            MealPeriods::periodHolding(m_extraSlot, row->endBreakfastAt, row->endLunchAt) == period)
            times.insert(std::upper_bound(times.begin(), times.end(), m_extraSlot), m_extraSlot);
        for (const QTime& t : times)
            cboResTime->addItem(MealPeriods::slotText(t), t);
        cboResTime->setCurrentIndex(-1);
    }
    // Selecting the first slot writes the open reservation's times.
    if (cboResTime->count() > 0)
        cboResTime->setCurrentIndex(0);
}

// Each item's data holds the QTime that BuildTimeSlots stored. With no selection the result is an
// invalid QTime.
QTime ReservationPanel::selectedSlot() const
{
    if (cboResTime->currentIndex() < 0)
        return {};
    return cboResTime->currentData().toTime();
}

// Returns 0 when no length is selected.
int ReservationPanel::selectedDineLength() const
{
    return cboResDineLength->currentIndex() < 0 ? 0 : cboResDineLength->currentData().toInt();
}

// A count of zero means writing is on; setWriteThrough(false) adds one and setWriteThrough(true)
// takes it away.
void ReservationPanel::writeTimesIfWanted()
{
    if (m_writePauses == 0)
        runReported(m_session, QStringLiteral("WriteReservationTimes"),
                    [this] { WriteReservationTimes(); });
}

// With no slot selected the start is an invalid QDateTime, which makes WriteReservationTimes do
// nothing.
QDateTime ReservationPanel::formStart() const
{
    const QTime slot = selectedSlot();
    return slot.isValid() ? MealPeriods::stayStart(dtResDate->date(), slot) : QDateTime();
}

// WriteReservationTimes passes the settings' dine length as the fallback.
int ReservationPanel::formMinutes(int fallback) const
{
    return cboResDineLength->currentIndex() >= 0 ? selectedDineLength() : fallback;
}

// With no settings row nothing is written.
void ReservationPanel::WriteReservationTimes()
{
    const auto row = readSettingsRow(m_session.db());
    if (!row)
        return;
    const QDateTime start = formStart();
    const qint64 id = m_session.CurrentReservationId;
    // With no reservation open the write matches no row, so it is left out.
    if (!start.isValid() || id < 0)
        return;
    // The minutes are turned into seconds in 64 bits. For example, start 19:00 with 90 minutes
    // selected gives an end of 20:30.
    const QDateTime end = start.addSecs(qint64(formMinutes(row->dineLength)) * 60);
    const Database& db = m_session.db();
    // Only a stay with no clashes is written directly. The message names only the first clash, and
    // Yes is the default button.
    const auto clashes = ReservationStore::clashesOfMove(db, id, start, end);
    if (clashes.isEmpty()) {
        ReservationStore::writeTimes(db, id, start, end);
        return;
    }
    const auto answer = m_session.prompter().ask(
        Prompter::Icon::Question,
        Availability::clashMessage(clashes.first()) +
            QStringLiteral("\r\n\r\nDo you want to choose other tables for the new time?"),
        Prompter::Buttons::YesNo, Prompter::Answer::Yes);
    // Any answer but Yes puts the stored stay back on the form, so the pickers match the unchanged
    // row.
    if (answer != Prompter::Answer::Yes) {
        showStoredStay();
        return;
    }
    // Every clashing table is released in the same write as the new times, and the flow is then
    // asked for other tables.
    QVector<qint64> released;
    for (const auto& clash : clashes)
        released << clash.tableId;
    ReservationStore::writeTimesReleasing(db, id, start, end, released);
    emit otherTablesRequested();
}

// When no stay is stored for the current id, the form is left as it is.
void ReservationPanel::showStoredStay()
{
    if (const auto stay =
            ReservationStore::readStay(m_session.db(), m_session.CurrentReservationId))
        showStay(stay->start, stay->end);
}

// The scope guard lifts the pause on every return path, including the early return when no
// settings row exists, so the pause count stays balanced. setDate and the slot selections below
// therefore write nothing. Seconds of the stored start are dropped when matching it to slots.
void ReservationPanel::showStay(const QDateTime& start, const QDateTime& end)
{
    setWriteThrough(false);
    const auto resume = qScopeGuard([this] { setWriteThrough(true); });
    const auto row = readSettingsRow(m_session.db());
    if (!row)
        return;
    const QTime startTime(start.time().hour(), start.time().minute());
    const qint64 minutes = MealPeriods::minutesBetween(start, end);

    dtResDate->setDate(start.date());
    const QString period =
        MealPeriods::periodHolding(startTime, row->endBreakfastAt, row->endLunchAt);
    // The period entry is inserted with signals blocked, so the slots are not rebuilt before
    // m_extraSlot is set below.
    if (cboResTimeOfDay->findText(period) < 0) {
        // Breakfast left out of new reservations still shows a stored breakfast.
        const QSignalBlocker block(cboResTimeOfDay);
        cboResTimeOfDay->insertItem(0, period);
        m_extraPeriod = true;
    }
    const auto periodSlots = MealPeriods::slotsFor(period, row->endBreakfastAt, row->endLunchAt);
    // m_extraSlot stays invalid when the start falls on a regular slot, and m_extraMinutes is set
    // only for a length that is not one of the standard choices.
    m_extraSlot = periodSlots.contains(startTime) ? QTime() : startTime;
    m_extraMinutes.reset();
    if (!MealPeriods::isDineLength(int(minutes)))
        m_extraMinutes = int(minutes);

    // When the period is already selected, selecting it again would emit no change, so the slots
    // are rebuilt directly; otherwise the selection rebuilds them through the period connection.
    if (cboResTimeOfDay->currentText() == period)
        BuildTimeSlots();
    else
        SelectListItemByText(cboResTimeOfDay, period);
    const int slot = cboResTime->findData(startTime);
    if (slot >= 0)
        cboResTime->setCurrentIndex(slot);
    FillDineLengths(int(minutes));
}

// The slots are rebuilt only if an extra slot was in the list. Rebuilding selects the first slot,
// which goes through writeTimesIfWanted.
void ReservationPanel::forgetStoredStay()
{
    const bool hadExtraSlot = m_extraSlot.isValid();
    m_extraSlot = QTime();
    m_extraMinutes.reset();
    if (hadExtraSlot)
        BuildTimeSlots();
    // The added period entry is removed only when breakfast is hidden for new reservations.
    // Removing the selected entry changes the current period, which rebuilds the slots through the
    // period connection.
    if (m_extraPeriod) {
        m_extraPeriod = false;
        const int at = cboResTimeOfDay->findText(MealPeriods::Breakfast);
        if (at >= 0 && m_session.HideBreakfastOnNew)
            cboResTimeOfDay->removeItem(at);
    }
}

// The list is refilled with signals blocked; the selection below happens after the blocker is
// released, so it writes unless writing is paused.
void ReservationPanel::FillDineLengths(int preferredMinutes)
{
    {
        const QSignalBlocker block(cboResDineLength);
        cboResDineLength->clear();
        for (const auto& choice : MealPeriods::dineLengths())
            cboResDineLength->addItem(choice.text, choice.minutes);
        // For choices of 30, 60 and 90 minutes and an extra 75, the loop stops at 90, and 75 is
        // inserted before it.
        if (m_extraMinutes) {
            // In order of length among the choices.
            int at = 0;
            while (at < cboResDineLength->count() &&
                   cboResDineLength->itemData(at).toInt() < *m_extraMinutes)
                ++at;
            cboResDineLength->insertItem(at, MealPeriods::dineLengthText(*m_extraMinutes),
                                         *m_extraMinutes);
        }
        cboResDineLength->setCurrentIndex(-1);
    }
    // When the preferred minutes are not listed, the first standard choice is selected instead.
    const int preferred = cboResDineLength->findData(preferredMinutes);
    cboResDineLength->setCurrentIndex(
        preferred >= 0 ? preferred
                       : cboResDineLength->findData(MealPeriods::dineLengths().front().minutes));
}

// A length not in the list is kept as the extra length, and the refill both inserts and selects
// it.
void ReservationPanel::selectDineLength(int minutes)
{
    const int at = cboResDineLength->findData(minutes);
    if (at >= 0) {
        cboResDineLength->setCurrentIndex(at);
        return;
    }
    m_extraMinutes = minutes;
    FillDineLengths(minutes);
}

// The TimeOfDay setting either names a period or asks for the period of the current clock time.
void ReservationPanel::ApplyDefaultTimeOfDay()
{
    const QString setting = m_session.settings().timeOfDay();
    if (setting == MealPeriods::UseSystemClock)
        SelectResTimeOfDay(m_session.clock().now());
    else
        SelectListItemByText(cboResTimeOfDay, setting);
}

CustomerRecord ReservationPanel::customerFields() const
{
    CustomerRecord c;
    c.salutation = cboResSalutation->currentText();
    c.firstName = txtResFirstname->text();
    c.lastName = txtResLastname->text();
    c.businessName = txtResBusinessName->text();
    c.address1 = txtResAddress1->text();
    c.address2 = txtResAddress2->text();
    c.city = txtResCity->text();
    c.state = txtResState->text();
    c.country = txtResCountry->text();
    c.postcode = txtResPostcode->text();
    c.phone = txtResPhone->text();
    c.mobile = txtResMobile->text();
    c.fax = txtResFax->text();
    c.email = txtResEmail->text();
    c.preferences = txtResPreferences->toPlainText();
    c.roomNo = txtResRoomNo->text();
    c.accountNo = txtResAccountNo->text();
    // With nothing selected, the referral and customer type are left unset in the record.
    if (cboResReferred->currentIndex() >= 0)
        c.referralId = selectedItemData(cboResReferred);
    if (cboResCustomerType->currentIndex() >= 0)
        c.customerTypeId = selectedItemData(cboResCustomerType);
    return c;
}

// An unset referral or customer type leaves that list's current selection as it is.
void ReservationPanel::showCustomer(const CustomerRecord& c)
{
    txtResBusinessName->setText(c.businessName);
    txtResFirstname->setText(c.firstName);
    txtResLastname->setText(c.lastName);
    txtResAddress1->setText(c.address1);
    txtResAddress2->setText(c.address2);
    txtResCity->setText(c.city);
    txtResState->setText(c.state);
    txtResCountry->setText(c.country);
    txtResPostcode->setText(c.postcode);
    txtResPhone->setText(c.phone);
    txtResEmail->setText(c.email);
    txtResMobile->setText(c.mobile);
    txtResFax->setText(c.fax);
    txtResRoomNo->setText(c.roomNo);
    txtResAccountNo->setText(c.accountNo);
    txtResPreferences->setPlainText(c.preferences);
    if (c.referralId)
        SelectListItemByData(cboResReferred, *c.referralId);
    if (c.customerTypeId)
        SelectListItemByData(cboResCustomerType, *c.customerTypeId);
    SelectListItemByText(cboResSalutation, c.salutation);
    // The snapshot is taken after all fields are set, so it reads back exactly what the widgets
    // now show, which is the baseline for telling what the user changed.
    m_customerShown = customerFields();
}

// Only the text fields and the preferences are cleared; the salutation, referral and customer type
// lists keep their selections. Dropping the snapshot leaves nothing to compare against.
void ReservationPanel::clearCustomerFields()
{
    for (QLineEdit* box :
         {txtResBusinessName, txtResFirstname, txtResLastname, txtResAddress1, txtResAddress2,
          txtResCity, txtResState, txtResCountry, txtResPostcode, txtResPhone, txtResEmail,
          txtResMobile, txtResFax, txtResRoomNo, txtResAccountNo})
        box->clear();
    txtResPreferences->clear();
    m_customerShown.reset();
}
