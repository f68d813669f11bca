#pragma once

#include "availability/core/AvailableTables.h"
#include "availability/core/TableAvailability.h"
#include "base/core/Database.h"

#include <QStringList>
#include <QVector>
#include <optional>

// The tables chosen for a party: every free way to seat it, best first. Free is what the
// available tables list offers (applying blocks, the percentage shown, no double booking).
// A single table comes before joined tables; then the fewest empty seats; then the choice
// that keeps the most for the rest of the evening: tables that join into fewer combinations
// (kept for large parties), fewer seats taken in all, and the tightest gap between the
// tables' other bookings (long free spans stay whole); last, by name.
namespace TableChoice
{

struct Request {
    qint64 reservationId = -1;
    qint64 venueId = -1;
    QDate date;
    QString period;
    Availability::Stay stay;
    int covers = 0;
    // The share of free tables the list shows; none shows them all.
    std::optional<int> percentage;
    // A booking made without a person (Walk In's own choice, the booking page) never passes
    // the period's covers per slot.
    bool automatic = false;
};

struct Choice {
    // By table name.
    QVector<qint64> tableIds;
    QStringList names;
    // The table's covers, or the most the combination seats.
    int seats = 0;
    int emptySeats = 0;
    // Empty for a single table.
    QString combination;

    bool joined() const { return !combination.isEmpty(); }
};

struct Result {
    QVector<Choice> choices;
    // An automatic booking found the quarter hour full; no choice is offered then.
    bool slotFull = false;

    const Choice* best() const { return choices.isEmpty() ? nullptr : &choices.first(); }
};

// The list's request for the same stay; and a request over the list's stay for a party.
AvailableTables::Request listRequest(const Request& request);
Request forList(const AvailableTables::Request& list, int covers);

// A few statements, whatever the number of tables and reservations.
Result ranked(const Database& db, const Request& request);
// The same over the rows the list already shows.
Result ranked(const Database& db, const Request& request,
              const QVector<AvailableTables::Row>& shown);

// "Best fit: T4 (4 covers)"; joined tables read "T1 + T2".
QString suggestionText(const Choice& choice, const QString& coverName);
// The windows' line: the best choice, or that nothing seats the party.
QString suggestionLine(const Result& result, int covers, const QString& coverName);
// The covers typed in a box: a whole number above 0, spaces around it ignored; else 0.
int coversFrom(const QString& typed);

} // namespace TableChoice
