#pragma once

#include "base/ui/Panel.h"
#include "customers/core/CustomerStore.h"

#include <QDateTime>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Session;

// The reservation form ("Make Reservation"): dates and times, the customer search area and
// the customer fields. Every change of a reservation field is written at once.
class ReservationPanel : public Panel
{
    Q_OBJECT
public:
    explicit ReservationPanel(Session& session, QWidget* parent = nullptr);

    // Meal period of the given moment in the period list; no such entry leaves it unchanged.
    void SelectResTimeOfDay(const QDateTime& when);
    // Refills the slot list for the selected period and selects its first slot.
    void BuildTimeSlots();
    // Writes the open reservation's start and end from the date, slot and dine length.
    void WriteReservationTimes();
    // Refills the dine lengths, selecting the preferred minutes or else "30 minutes".
    void FillDineLengths(int preferredMinutes);
    // Period of a new reservation from the TimeOfDay setting.
    void ApplyDefaultTimeOfDay();
    // Fills the period list; Breakfast/Brunch is left out when hidden for new reservations.
    void FillTimeOfDayList(bool hideBreakfast);
    void SetCoverNames(const QString& coverName);

    // The customer fields as typed, and filled from a stored customer.
    CustomerRecord customerFields() const;
    void showCustomer(const CustomerRecord& customer);
    void clearCustomerFields();
    // The fields as they read right after a stored customer was shown, so that completing
    // writes only what the user changed; nothing once the fields were cleared.
    const std::optional<CustomerRecord>& customerShown() const { return m_customerShown; }

    QTime selectedSlot() const;
    int selectedDineLength() const;
    // While set, slot and dine length changes are not written (the form is being filled).
    void setWriteThrough(bool on) { m_writeThrough = on; }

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

private:
    QWidget* buildDates();
    QWidget* buildCustomerSearch();
    QWidget* buildCustomer();

    Session& m_session;
    bool m_writeThrough = true;
    std::optional<CustomerRecord> m_customerShown;
};
