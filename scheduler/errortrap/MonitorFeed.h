#pragma once

// The trace monitor's feed: one numbered, timed line for every push and pop while a monitor listens, the
// error line, and the hold the monitor may ask for between two procedure entries. The first push and the
// first pop measure what they cost themselves, which later lines leave out of their times.

#include "TraceMonitor.h"

#include <QString>
#include <QVector>

#include <optional>

struct ErrorRecord;

class MonitorFeed
{
public:
    // Looks for a monitor once; false when none listens (the feed then stays off for the run).
    bool open();
    bool active() const { return active_; }
    void close();

    // The feed's first line: `prefix` (the program's name in brackets) then the start banner.
    void start(const QString& prefix, const QString& banner, int levels);
    const QString& prefix() const { return prefix_; }
    // Sends one line; a monitor that answers 0 wants no more lines in this run.
    void sendLine(const QString& line);

    // Every push and pop counts, whether a line is sent or not.
    void countEvent() { ++eventCount_; }
    enum class Event { Push, Pop };
    // Taken before the first push or the first pop, when its cost is to be measured. Inline, as every traced
    // call passes here and nearly all of them with the feed off.
    std::optional<qint64> calibrationStart(Event event)
    {
        if (!active_ || eventCount_ != (event == Event::Push ? 0 : 1)) {
            return std::nullopt;
        }
        return clock() - times_.value(0);
    }
    void calibrationEnd(Event event, std::optional<qint64> base)
    {
        if (base) {
            (event == Event::Push ? pushCost_ : popCost_) = clock() - times_.value(0) - *base;
        }
    }

    // The line of a push at `depth` (entry: the trace entry without its depth) and of a pop.
    void pushed(int depth, const QString& entry);
    void popped(int depth, const QString& module, const QString& procedure, const QString& result);
    // The line of a reported failure.
    void error(const ErrorRecord& record);

    // When the monitor asks the program to hold, its windows are disabled and the event loop runs until the
    // monitor lets go; `waits` counts the hold among the waits on the stack meanwhile.
    void holdCheck(int& waits);
    bool holding() const { return holding_; }

private:
    qint64 clock();
    QString traceLine(int depth, const QString& arrow, const QString& text);

    TraceMonitorLink link_;
    bool active_ = false;
    bool holding_ = false;
    qint32 eventCount_ = 0;
    QVector<qint64> times_;
    QString prefix_;
    qint64 pushCost_ = 0;
    qint64 popCost_ = 0;
};
