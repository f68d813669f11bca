#pragma once

#include "base/ui/Panel.h"
#include "customers/core/CustomerStore.h"

#include <QDateTime>
#include <QHash>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QFormLayout;
class Session;
class Settings;

// The reservation form ("Make Reservation"): dates and times, the customer search area and
// the customer fields. Every change of a reservation field is written at once.
class ReservationPanel : public Panel
{
    Q_OBJECT
public:
    explicit ReservationPanel(Session& session, QWidget* parent = nullptr);

    // Meal period of the given moment in the period list (by whole hours); no such entry
    // leaves it unchanged.
    void SelectResTimeOfDay(const QDateTime& when);
    // The period whose slots hold the time; returns false when the list lacks it.
    bool SelectResTimeOfDayHolding(const QTime& time);
    // Shows a stored stay as it is: its date, the period and slot of its start and its length.
    // A start off the slots or a length that is no choice is added for this reservation only.
    // Nothing is written.
    void showStay(const QDateTime& start, const QDateTime& end);
    // Drops what showStay added, before another reservation is started.
    void forgetStoredStay();
    // Refills the slot list for the selected period and selects its first slot.
    void BuildTimeSlots();
    // Writes the open reservation's start and end from the date, slot and dine length. A stay
    // that would clash on its tables is not written: the user either gives up those tables
    // and chooses others (otherTablesRequested), or the form shows the stored stay again.
    void WriteReservationTimes();
    // Refills the dine lengths, selecting the preferred minutes or else "30 minutes".
    void FillDineLengths(int preferredMinutes);
    // Selects the length, adding it among the choices when it is not one of them.
    void selectDineLength(int minutes);
    // The selected dine length; the fallback when none is selected.
    int formMinutes(int fallback) const;
    // Period of a new reservation from the TimeOfDay setting.
    void ApplyDefaultTimeOfDay();
    // Fills the period list; Breakfast/Brunch is left out when hidden for new reservations.
    void FillTimeOfDayList(bool hideBreakfast);
    void SetCoverNames(const QString& coverName);
    // Shows the optional fields the settings ask for, with their labels, and hides the others.
    void ShowHideOptionalFields(const Settings& settings);

    // The customer fields as typed, and filled from a stored customer.
    CustomerRecord customerFields() const;
    void showCustomer(const CustomerRecord& customer);
    void clearCustomerFields();
    // The fields as they read right after a stored customer was shown, so that completing
    // writes only what the user changed; nothing once the fields were cleared.
    const std::optional<CustomerRecord>& customerShown() const { return m_customerShown; }

    QTime selectedSlot() const;
    int selectedDineLength() const;
    // While paused, date, slot and dine length changes are not written (the form is being
    // filled). Pauses nest.
    void setWriteThrough(bool on) { m_writePauses += on ? -1 : 1; }

    QComboBox* cboResVenue = nullptr;
    QDateEdit* dtResDate = nullptr;
    QComboBox* cboResTimeOfDay = nullptr;
    QComboBox* cboResTime = nullptr;
    QComboBox* cboResDineLength = nullptr;
    QLabel* lblCovers = nullptr;
    QLineEdit* txtResNoOfCovers = nullptr;
    QComboBox* cboResSpecialOccasion = nullptr;
    QComboBox* cboResMealPlan = nullptr;
    QLineEdit* txtResPrice = nullptr;
    QLineEdit* txtResTakenBy = nullptr;
    QPushButton* cmdResCheckAvailability = nullptr;
    QWidget* picResDates = nullptr;

    QWidget* picResCustSearch = nullptr;
    QLineEdit* txtResCustomerSearch = nullptr;
    QPushButton* cmdResCustomerSearch = nullptr;

    QWidget* picResCustomer = nullptr;
    QComboBox* cboResSalutation = nullptr;
    QLineEdit* txtResFirstname = nullptr;
    QLineEdit* txtResLastname = nullptr;
    QLineEdit* txtResBusinessName = nullptr;
    QLineEdit* txtResAddress1 = nullptr;
    QLineEdit* txtResAddress2 = nullptr;
    QLineEdit* txtResCity = nullptr;
    QLineEdit* txtResState = nullptr;
    QLineEdit* txtResPostcode = nullptr;
    QLineEdit* txtResCountry = nullptr;
    QLineEdit* txtResPhone = nullptr;
    QLineEdit* txtResEmail = nullptr;
    QLineEdit* txtResMobile = nullptr;
    QLineEdit* txtResFax = nullptr;
    QPlainTextEdit* txtResPreferences = nullptr;
    QComboBox* cboResReferred = nullptr;
    QLineEdit* txtResRoomNo = nullptr;
    QLineEdit* txtResAccountNo = nullptr;
    QComboBox* cboResCustomerType = nullptr;

    QLabel* Label1 = nullptr;
    QLabel* Picture1 = nullptr;
    QPushButton* cmdResOk = nullptr;
    QPushButton* cmdResCancel = nullptr;

signals:
    // The open reservation gave up tables for its new time and needs others.
    void otherTablesRequested();

private:
    QWidget* buildDates();
    void writeTimesIfWanted();
    void showStoredStay();
    QDateTime formStart() const;
    QWidget* buildCustomerSearch();
    QWidget* buildCustomer();

    QWidget* labelOf(QWidget* field) const;

    Session& m_session;
    QFormLayout* m_datesForm = nullptr;
    QHash<QWidget*, QWidget*> m_customerLabels;
    int m_writePauses = 0;
    // A stored start off the slots, a stored length that is no choice, and a period entry
    // added to show a stored stay.
    QTime m_extraSlot;
    std::optional<int> m_extraMinutes;
    bool m_extraPeriod = false;
    std::optional<CustomerRecord> m_customerShown;
};
