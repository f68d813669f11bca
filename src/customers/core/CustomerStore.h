#pragma once

#include "base/core/Database.h"

#include <QDate>
#include <optional>

// One customer's details as the profile screen edits them.
struct CustomerRecord {
    QString salutation;
    QString firstName;
    QString lastName;
    QString businessName;
    QString address1;
    QString address2;
    QString city;
    QString state;
    QString country;
    QString postcode;
    QString phone;
    QString mobile;
    QString fax;
    QString email;
    QString preferences;
    QString roomNo;
    QString accountNo;
    // Nothing when none is chosen (or none is stored).
    std::optional<qint64> referralId;
    std::optional<qint64> customerTypeId;
};

namespace CustomerStore
{

// Given to a customer saved without a referral or a customer type.
constexpr qint64 DefaultReferralId = 3;
constexpr qint64 DefaultCustomerTypeId = 1;

// Null columns read as empty texts.
std::optional<CustomerRecord> read(const Database& db, qint64 customerId);
// Texts are stored as typed; a missing referral or type takes its default. Returns the new id.
qint64 insert(const Database& db, const CustomerRecord& customer);
void update(const Database& db, qint64 customerId, const CustomerRecord& customer);
// Writes only what differs between the details a window showed and what it holds now, so a
// detail the user left alone stays byte for byte as stored (line breaks, no-break spaces, a
// salutation not on the list, a missing value). Returns whether anything was written.
bool updateEdited(const Database& db, qint64 customerId, const CustomerRecord& shown,
                  const CustomerRecord& edited);

// What stands in the way of deleting a customer.
enum class DeletionCheck {
    Free,              // no reservations: delete without asking
    PastReservations,  // only reservations before today: ask first
    FutureReservations // a reservation today or later, of any status: refuse
};
DeletionCheck checkDeletion(const Database& db, qint64 customerId, const QDate& today);
// Removes the customer, their reservations and those reservations' tables, all or nothing.
// The placeholder customer is never removed.
void remove(const Database& db, qint64 customerId);

} // namespace CustomerStore
