#pragma once

#include "base/core/Database.h"
#include "data/core/Lookups.h"

#include <optional>

// The short name lists kept by the configuration dialogs: venues, referrals and special
// occasions. Names are stored exactly as typed.
namespace NameLists
{

enum class List { Venue, Referral, SpecialOccasion };

constexpr qint64 DefaultReferralId = 3;
// The occasion the reservation form offers first: "no occasion", never listed for editing.
constexpr qint64 NoOccasionId = 1;

// Every row by id; the occasions without the "no occasion" row.
QVector<IdName> list(const Database& db, List which);
std::optional<QString> readName(const Database& db, List which, qint64 id);
qint64 insertName(const Database& db, List which, const QString& name);
void updateName(const Database& db, List which, qint64 id, const QString& name);
// False when the book refuses because rows still point to it; nothing is removed then.
bool removeRow(const Database& db, List which, qint64 id);

int customersWithReferral(const Database& db, qint64 referralId);
int reservationsWithOccasion(const Database& db, qint64 occasionId);

} // namespace NameLists
