#pragma once

#include "availability/core/SeatingRules.h"
#include "base/core/Database.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>
#include <optional>

// Which starts of a day the table choice can seat a party at, for a whole list of starts at
// once: the same answer as asking the choice (every free table, as a booking without a person
// asks) at each start, from a few statements in all.
namespace DayChoices
{

struct Request {
    qint64 venueId = -1;
    QDate date;
    QString period;
    // Starts on the date, in order.
    QVector<QTime> starts;
    int covers = 0;
    int stayMinutes = 0;
    // Keeps to the period's covers per quarter hour, as a booking without a person does.
    bool automatic = true;
};

// The starts, in order, at which a table or a combination is free for the party.
QVector<QTime> seatable(const Database& db, const Request& request);

// The same over several meal periods of one day at once, each with its own starts and length
// of stay; the starts of all of them, in order.
struct Meal {
    QString period;
    QVector<QTime> starts;
    int stayMinutes = 0;
};
struct DayRequest {
    qint64 venueId = -1;
    QDate date;
    QVector<Meal> meals;
    int covers = 0;
    bool automatic = true;
    // The seating rules when the caller has read them already.
    std::optional<SeatingRules::Rules> rules;
};
QVector<QTime> seatable(const Database& db, const DayRequest& request);

} // namespace DayChoices
