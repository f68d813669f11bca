#pragma once

#include <QString>
#include <QtGlobal>

// How far long work has come, told to whoever shows it. Work calls advance() often (every few
// hundred rows); a false answer asks it to stop, and it then leaves everything as it was.
class Progress
{
public:
    virtual ~Progress() = default;
    // `total` is in the same units as advance()'s; 0 when not known.
    virtual void start(const QString& label, qint64 total) = 0;
    virtual bool advance(qint64 done) = 0;
};

// For callers that show nothing and never stop.
class NoProgress final : public Progress
{
public:
    void start(const QString&, qint64) override {}
    bool advance(qint64) override { return true; }
};
