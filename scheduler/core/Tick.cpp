#include "Tick.h"

#include "Clock.h"
#include "Launch.h"

#include <cstdlib>

DateTime CurrentMinute()
{
    return CDate(HourMinuteAmPm(Now()));
}

bool StartTimeMatches(const EventType& entry, const DateTime& currentMinute)
{
    return std::llabs(SecondsDiff(currentMinute, entry.StartTime)) < DueWindowSeconds;
}

bool IsEventDue(const EventType& entry, const DateTime& currentMinute, const DateTime& now)
{
    const bool timeMatches = StartTimeMatches(entry, currentMinute);
    const bool guardPasses = std::llabs(HoursDiff(now, entry.LastRun)) > 1;
    if (!timeMatches || !guardPasses) {
        return false;
    }
    const QString& frequency = entry.Frequency;
    if (frequency == QLatin1String("DAILY")) {
        return true;
    }
    if (frequency == QLatin1String("WEEKLY")) {
        return now.dayOfWeek() == entry.StartDate.dayOfWeek();
    }
    if (frequency == QLatin1String("MONTHLY")) {
        const QDate today = now.date();
        const int startDay = entry.StartDate.day();
        // The real length of this month: an event on the 29th to 31st runs on the last day of a shorter
        // month, and on that day only (29 February in a leap year, not the 28th as well).
        const int monthLength = MonthLength(today.year(), today.month());
        return today.day() == startDay || (today.day() == monthLength && startDay > monthLength);
    }
    if (frequency == QLatin1String("ONETIME")) {
        return now.date() == entry.StartDate.date();
    }
    return false;
}

void ScanEventTable(EventListView& EventList, QWidget* owner)
{
    if (!EventTable.isAllocated()) {
        return;
    }
    const DateTime minute = CurrentMinute();
    const int upper = EventTable.upperBound();
    for (int i = 1; i <= upper; ++i) {
        EventType& entry = EventTable(i);
        // Only an entry in its start minute needs the time of the test (for the guard; an earlier launch may
        // have held a message box open), so a tick with nothing due reads the clock once, not once per entry.
        if (StartTimeMatches(entry, minute) && IsEventDue(entry, minute, Now())) {
            RunEvent(entry, EventList, owner);
        }
    }
}
