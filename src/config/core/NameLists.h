#pragma once

#include "base/core/Database.h"
#include "data/core/Lookups.h"

#include <optional>

// The names the configuration dialogs keep, and the short name lists among them: venues,
// referrals and special occasions. Names are stored exactly as typed.
namespace NameLists
{

enum class List { Venue, Referral, SpecialOccasion };

constexpr qint64 DefaultReferralId = 3;
// The occasion the reservation form offers first: "no occasion", never listed for editing.
constexpr qint64 NoOccasionId = 1;

// Every name that people pick from a list has a length limit, and no two rows of one kind
// (tables and table combinations: of one venue) may carry names that differ only in case or
// surrounding spaces.
enum class Kind { Table, Venue, Referral, SpecialOccasion, TableBlock, TableCombination };
Kind kindOf(List which);
int maxLength(Kind kind);
bool sameName(const QString& a, const QString& b);

// The id of a row not stored yet: it matches no row.
constexpr qint64 NewRow = -1;

// Why the name may not be stored for the row ownId, checked against the other rows of its
// kind (and venue); nothing when it may. A row's own name stored unchanged is never refused,
// however long: only an edit is checked.
std::optional<QString> refusal(Kind kind, const QString& name, qint64 ownId,
                               const QVector<IdName>& rows, const QString& venue = {});

// What a save came to: the row's id, or why its name was refused, with nothing written.
struct Saved {
    qint64 id = 0;
    QString refused;
    explicit operator bool() const { return refused.isEmpty(); }
};

// Every row by id; the occasions without the "no occasion" row.
QVector<IdName> list(const Database& db, List which);
std::optional<QString> readName(const Database& db, List which, qint64 id);
Saved insertName(const Database& db, List which, const QString& name);
Saved updateName(const Database& db, List which, qint64 id, const QString& name);
// False when the book refuses because rows still point to it; nothing is removed then.
bool removeRow(const Database& db, List which, qint64 id);

int customersWithReferral(const Database& db, qint64 referralId);
int reservationsWithOccasion(const Database& db, qint64 occasionId);

} // namespace NameLists
