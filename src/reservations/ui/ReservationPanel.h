#pragma once

#include "app/ui/Panel.h"

#include <QDateTime>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Session;
struct CustomerRecord;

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

    QTime selectedSlot() const;
    int selectedDineLength() const;
    // While set, slot and dine length changes are not written (the form is being filled).
    void setWriteThrough(bool on) { m_writeThrough = on; }

    QComboBox* cboResVenue;
    QDateEdit* dtResDate;
    QComboBox* cboResTimeOfDay;
    QComboBox* cboResTime;
    QComboBox* cboResDineLength;
    QLabel* lblCovers;
    QLineEdit* txtResNoOfCovers;
    QComboBox* cboResSpecialOccasion;
    QComboBox* cboResMealPlan;
    QLineEdit* txtResPrice;
    QLineEdit* txtResTakenBy;
    QPushButton* cmdResCheckAvailability;
    QWidget* picResDates;

    QWidget* picResCustSearch;
    QLineEdit* txtResCustomerSearch;
    QPushButton* cmdResCustomerSearch;

    QWidget* picResCustomer;
    QComboBox* cboResSalutation;
    QLineEdit* txtResFirstname;
    QLineEdit* txtResLastname;
    QLineEdit* txtResBusinessName;
    QLineEdit* txtResAddress1;
    QLineEdit* txtResAddress2;
    QLineEdit* txtResCity;
    QLineEdit* txtResState;
    QLineEdit* txtResPostcode;
    QLineEdit* txtResCountry;
    QLineEdit* txtResPhone;
    QLineEdit* txtResEmail;
    QLineEdit* txtResMobile;
    QLineEdit* txtResFax;
    QPlainTextEdit* txtResPreferences;
    QComboBox* cboResReferred;
    QLineEdit* txtResRoomNo;
    QLineEdit* txtResAccountNo;
    QComboBox* cboResCustomerType;

    QLabel* Label1;
    QLabel* Picture1;
    QPushButton* cmdResOk;
    QPushButton* cmdResCancel;

private:
    QWidget* buildDates();
    QWidget* buildCustomerSearch();
    QWidget* buildCustomer();

    Session& m_session;
    bool m_writeThrough = true;
};
