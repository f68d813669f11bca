#pragma once

#include "base/core/Database.h"
#include "base/core/Schema.h"
#include "base/core/Session.h"

// Tells the user of a database failure in a command, with what support needs to know; the
// window stays as far as the command got.
inline void reportUnexpectedError(Session& session, const QString& command, const DbError& e)
{
    // The book refused a double booking that another path (or terminal) had just made
    // possible: that is no fault to report to support.
    if (e.description().contains(DoubleBookingRefusal)) {
        session.prompter().error(DoubleBookingRefusal);
        return;
    }
    session.prompter().error(
        QStringLiteral("An error has occured, please send this information to ") + Support::Email +
        QStringLiteral("\r\n\r\n") + command + QStringLiteral("\r\n") + e.description() +
        QStringLiteral("\r\n") + e.source() + QStringLiteral("\r\n") + QString::number(e.number()));
}

// Runs a command, reporting a database failure instead of letting it escape the event loop.
template <typename Work> void runReported(Session& session, const QString& command, Work&& work)
{
    try {
        work();
    } catch (const DbError& e) {
        reportUnexpectedError(session, command, e);
    }
}
