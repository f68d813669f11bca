#pragma once

#include "base/core/Database.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>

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

} // namespace DayChoices
