#pragma once

// The scheduler tick: which table entries are due now, and the scan that starts them.

#include "Schedule.h"

class QTimeZone;

// Seconds of either side of the current minute within which a start time matches.
inline constexpr int DueWindowSeconds = 55;

// The current time of day without its seconds, on the zero date: the clock printed as "HH:MM AMPM" and read
// back, so 10:30:47 PM gives 10:30 PM.
DateTime CurrentMinute();

// Whether the entry's start time lies less than 55 seconds from the tick's minute.
bool StartTimeMatches(const EventType& entry, const DateTime& currentMinute);

// The local times of today that the clock jumped over (the day summer time starts), as seconds of the day
// [from, to). Empty unless the current minute is the one the clock landed in.
struct SkippedTimes
{
    int from = 0;
    int to = 0;
    bool contains(const DateTime& timeOfDay) const
    {
        return timeOfDay.secondsOfDay() >= from && timeOfDay.secondsOfDay() < to;
    }
};

// The local times skipped by a forward jump of `zone`'s clock that landed in the minute of `now` (a local
// time in that zone). An event whose start time was skipped is due in that minute instead, once, as cron
// does; on the day clocks go back the repeat guard already keeps a start time that comes twice to one run.
SkippedTimes SkippedBefore(const DateTime& now, const QTimeZone& zone);

// The due test of one entry against the tick's minute and the time of the test (`now`). The start time
// matches when it lies less than 55 seconds from currentMinute; the repeat guard passes when LastRun is
// more than one whole clock hour away from now. Frequencies are compared exactly:
//   DAILY    time matches and guard passes
//   WEEKLY   as DAILY, on the weekday of StartDate (also before StartDate)
//   MONTHLY  as DAILY, on the day of the month of StartDate, or on the last day of a month shorter than
//            that day (the real month length: 29 February in a leap year)
//   ONETIME  as DAILY, on the date of StartDate
//   other    never
// A disabled entry is never due. A start time among `skipped` matches as well.
bool IsEventDue(const EventType& entry, const DateTime& currentMinute, const DateTime& now,
                const SkippedTimes& skipped = {});

// The scan of one tick: takes CurrentMinute() and the table's upper bound once, tests entries 1..upper
// bound in order and hands each due entry to RunEvent, waiting for it before the next. The guard of an entry
// in its start minute uses the time of its own test (an earlier launch may have held a message box open);
// entries outside their start minute need no clock, so a tick with nothing due reads the clock once and
// touches no file. Does nothing while the table is unallocated. The caller (Scheduler::tick) turns its timer
// off around it. RunEvent has no failure handler of its own, so a failure in it leaves this scan at once and
// reaches the caller's handler: the rest of the table waits for the next tick. Returns the number of entries
// handed to RunEvent.
int ScanEventTable(EventListView& EventList);
