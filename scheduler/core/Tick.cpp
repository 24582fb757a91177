#include "Tick.h"

#include "Clock.h"
#include "DateTime.h"
#include "Launch.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>

DateTime CurrentMinute()
{
    return CDate(HourMinuteAmPm(Now()));
}

bool StartTimeMatches(const EventType& entry, const DateTime& currentMinute)
{
    return std::llabs(SecondsDiff(currentMinute, entry.StartTime)) < DueWindowSeconds;
}

SkippedTimes SkippedBefore(const DateTime& now, const QTimeZone& zone)
{
    if (!zone.isValid() || !zone.hasTransitions()) {
        return {};
    }
    const QDate day = now.date();
    const QDateTime local(day, QTime(now.hour(), now.minute(), now.second()), zone);
    if (!local.isValid()) {
        return {};
    }
    const QTimeZone::OffsetData jump = zone.previousTransition(local.addSecs(1));
    if (!jump.atUtc.isValid()) {
        return {};
    }
    const int before = zone.offsetFromUtc(jump.atUtc.addSecs(-1));
    const int after = jump.offsetFromUtc;
    if (after <= before) {
        return {}; // clocks went back: nothing was skipped
    }
    const QDateTime landed = jump.atUtc.toTimeZone(zone);
    if (landed.date() != day || landed.time().hour() != now.hour() || landed.time().minute() != now.minute()) {
        return {};
    }
    const int to = landed.time().msecsSinceStartOfDay() / 1000;
    return {std::max(0, to - (after - before)), to};
}

bool IsEventDue(const EventType& entry, const DateTime& currentMinute, const DateTime& now, const SkippedTimes& skipped)
{
    if (entry.Disabled) {
        return false;
    }
    const bool timeMatches = StartTimeMatches(entry, currentMinute) || skipped.contains(entry.StartTime);
    const bool guardPasses = std::llabs(HoursDiff(now, entry.LastRun)) > 1;
    if (!timeMatches || !guardPasses) {
        return false;
    }
    const QString& frequency = entry.Frequency;
    if (frequency == Frequencies::Daily) {
        return true;
    }
    if (frequency == Frequencies::Weekly) {
        return now.dayOfWeek() == entry.StartDate.dayOfWeek();
    }
    if (frequency == Frequencies::Monthly) {
        const QDate today = now.date();
        const int startDay = entry.StartDate.day();
        // The real length of this month: an event on the 29th to 31st runs on the last day of a shorter
        // month, and on that day only (29 February in a leap year, not the 28th as well).
        const int monthLength = MonthLength(today.year(), today.month());
        return today.day() == startDay || (today.day() == monthLength && startDay > monthLength);
    }
    if (frequency == Frequencies::OneTime) {
        return now.date() == entry.StartDate.date();
    }
    return false;
}

int ScanEventTable(EventListView& EventList)
{
    int launched = 0;
    if (!EventTable.isAllocated()) {
        return launched;
    }
    const DateTime minute = CurrentMinute();
    const SkippedTimes skipped = SkippedBefore(Now(), ClockZone());
    const int upper = EventTable.upperBound();
    for (int i = 1; i <= upper; ++i) {
        EventType& entry = EventTable(i);
        // Only an entry in its start minute needs the time of the test (for the guard; an earlier launch may
        // have held a message box open), so a tick with nothing due reads the clock once, not once per entry.
        if ((StartTimeMatches(entry, minute) || skipped.contains(entry.StartTime)) &&
            IsEventDue(entry, minute, Now(), skipped)) {
            ++launched;
            RunEvent(entry, EventList);
        }
    }
    return launched;
}
