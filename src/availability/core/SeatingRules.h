#pragma once

#include "base/core/Database.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

// How long a party stays by its size, and how many covers may start in one quarter hour of a
// meal period (so the kitchen is not flooded). Both are kept in the book and off in a new one.
namespace SeatingRules
{

// From this many covers up to the next band's; the last band has no upper end.
struct Band {
    int fromCovers = 1;
    int minutes = 0;
};

struct Rules {
    bool lengthByCovers = false;
    // Ordered by covers, each starting above the one before.
    QVector<Band> bands;
    // 0 is no limit.
    int slotCoversBreakfast = 0;
    int slotCoversLunch = 0;
    int slotCoversDinner = 0;
};

// The most covers a band or a slot may name, and the longest stay a band may give.
constexpr int MaxCovers = 999;
constexpr int MaxBandMinutes = 24 * 60;

// Values that are not whole numbers in range read as no limit, bands that cannot be read are
// left out; nothing is written back.
Rules read(const Database& db);
// Writes the rules in one transaction.
void write(const Database& db, const Rules& rules);
// Why the rules cannot be saved, in one sentence; empty when they can.
QString refusal(const Rules& rules);

// The band's length for a party of this size; nothing when the rule is off or no band holds.
std::optional<int> dineLengthFor(const Rules& rules, int covers);
// The limit of the meal period, by its name; 0 for none.
int slotLimit(const Rules& rules, const QString& period);

// The quarter hour that holds the time: 7:20 PM gives 7:15 PM to 7:30 PM.
QDateTime slotStart(const QDateTime& when);
// Covers of live reservations (neither cancelled nor departed) starting in the quarter hour
// that holds `start`, in every venue, the given reservation left out.
int coversStartingInSlot(const Database& db, const QDateTime& start, qint64 reservationId);

// Whether a party of `covers` starting at `start` in `period` would pass the period's limit.
struct SlotCheck {
    int limit = 0;
    int already = 0;
    bool passes(int covers) const { return limit > 0 && already + covers > limit; }
};
SlotCheck checkSlot(const Database& db, const Rules& rules, const QString& period,
                    const QDateTime& start, qint64 reservationId);
// "7 covers already start at 7:30 PM; the most for Dinner is 10. ..." for the form's warning.
QString slotWarning(const SlotCheck& check, int covers, const QString& period,
                    const QDateTime& start, const QString& coverName);

} // namespace SeatingRules
