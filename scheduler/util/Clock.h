#pragma once

// The one place the scheduler and its error trap learn the time. The scheduler's "now" and the trap's time
// stamps come from the installed clock, so tests replace it and move it by minutes or days instead of
// waiting for the wall clock.

#include <QDateTime>
#include <QTimeZone>

class Clock
{
public:
    virtual ~Clock() = default;
    // The local date and time in timeZone(), to the second. Only its date and time of day count: a local
    // time that a change of clocks skips is still that local time.
    virtual QDateTime now() const = 0;
    // The time zone whose local time now() gives.
    virtual QTimeZone timeZone() const = 0;
};

// The installed clock's local date and time; the system's unless a clock was installed.
QDateTime ClockNow();
// The zone of the installed clock.
QTimeZone ClockZone();
// nullptr restores the system clock.
void setClock(const Clock* clock);
