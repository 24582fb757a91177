#include "CatchUp.h"

#include "Clock.h"
#include "DateTime.h"
#include "Launch.h"
#include "NextStart.h"
#include "Profile.h"
#include "StartRecord.h"

#include <algorithm>

// How the minutes are accounted for.
//
// Every tick compares two clocks: the wall clock (Now(), the local time the schedule is written in) and a
// monotonic clock, which counts only the time this process could have run: it stands still while the machine
// sleeps and is never set. Between two ticks both should move by the same amount, whatever held the second
// tick up (a slow launch, a loaded machine, a report window); so a wall clock that moved more than
// SleepJumpSeconds further than the monotonic one means the scheduler could not see those minutes go by.
// Why does not matter: the machine slept, or the clock was set forward (by the user, or stepped by time
// synchronisation), or the virtual machine was paused. Every such jump is treated as sleep, on purpose: the
// starts jumped over are made up only for the events that ask for it, the latest once each, so setting the
// clock a day ahead does not start a day's worth of events at once.
//
// Clock changes stay safe either way:
//  - Forward by less than SleepJumpSeconds: no sleep. The minutes skipped lie between the last scanned minute
//    and this one, so the gap rule of tick() makes them up for every event, as if a tick had been held.
//  - Forward by more, the day summer time starts included: sleep. The scan itself already starts a start time
//    that the clock skipped, in the minute the clock lands in (Tick.h, SkippedBefore), and a queued start is
//    dropped once the event has started at or after it, so it runs once.
//  - Backward (the day summer time ends, a clock set back): the difference is negative, nothing is queued and
//    coveredMinute_ simply follows the clock back. Minutes that come again are scanned again: the repeat guard
//    of the due test keeps a start time that comes again within the hour to one run, and the start record
//    keeps a start in a minute that already had one from happening twice.
// Only minutes are made up, never a future one: the minute of the tick itself is left to the scan, which runs
// before this (see Scheduler::tick).

namespace {

const QString CatchUpKey = QStringLiteral("CatchUp");

} // namespace

bool CatchUpEnabled(qint16 eventID)
{
    return GetPrivateProfileString(EventSection(eventID), CatchUpKey, QString(), Globals::ScheduleFile) ==
           QLatin1String("1");
}

bool SetCatchUpEnabled(qint16 eventID, bool on)
{
    return WritePrivateProfileString(EventSection(eventID), CatchUpKey,
                                     on ? std::optional<QString>(QStringLiteral("1")) : std::nullopt,
                                     Globals::ScheduleFile);
}

CatchUp::CatchUp(Monotonic monotonic) : monotonic_(std::move(monotonic))
{
    steady_.start();
    if (!monotonic_) {
        monotonic_ = [this] { return steady_.elapsed(); };
    }
}

void CatchUp::enqueue(qint16 eventID, const DateTime& start)
{
    DateTime latest = start;
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (it->eventID == eventID) {
            latest = std::max(latest, it->start);
            queue_.erase(it);
            break;
        }
    }
    const auto later = std::upper_bound(queue_.begin(), queue_.end(), latest,
                                        [](const DateTime& t, const Missed& m) { return t < m.start; });
    queue_.insert(later, {eventID, latest});
}

void CatchUp::queueMissed(const DateTime& after, const DateTime& before, bool sinceLastRun, bool everyEvent)
{
    // Back to the start of the window at most: a held scheduler makes up what it held, however long.
    const qint64 horizon =
        sinceLastRun || !everyEvent ? CatchUpHorizonSeconds : before.seconds() - after.seconds() + 60;
    for (int i = 1; EventTable.isAllocated() && i <= EventTable.upperBound(); ++i) {
        const EventType& entry = EventTable(i);
        if (entry.Frequency.isEmpty() || (!everyEvent && !CatchUpEnabled(entry.EventID))) {
            continue;
        }
        // Counted from the last start, also where the editor wrote LastRun=0 after it.
        const DateTime lastStart = LatestStartOf(entry);
        const DateTime from = sinceLastRun ? lastStart : std::max(after, lastStart);
        if (const auto missed = LatestStartBetween(entry, from, before, ClockZone(), horizon)) {
            enqueue(entry.EventID, *missed);
        }
    }
}

void CatchUp::atStart()
{
    queueMissed({}, Now(), true);
}

void CatchUp::pause()
{
    ++pauses_;
}

void CatchUp::resume()
{
    if (pauses_ > 0) {
        --pauses_;
    }
}

int CatchUp::tick(EventListView& list)
{
    const DateTime wall = Now();
    const qint64 mono = monotonic_();
    const qint64 minute = wall.seconds() / 60;
    const auto startOfMinute = [](qint64 m) { return DateTime::fromSeconds(m * 60); };
    if (seen_) {
        // Seconds the wall clock moved beyond what this process lived through: asleep, or a clock set forward.
        const qint64 slept = (wall.seconds() - lastWall_.seconds()) - (mono - lastMono_) / 1000;
        if (slept > SleepJumpSeconds) {
            // The minutes awake but held before the sleep are made up for every event; those asleep only for
            // the events that ask for it.
            if (coveredMinute_) {
                queueMissed(startOfMinute(*coveredMinute_), startOfMinute(lastWall_.seconds() / 60 + 1), false, true);
            }
            queueMissed(lastWall_, wall, false);
            // Everything up to the minute before this one is dealt with: the gap rule below must not take the
            // minutes asleep for minutes held awake.
            coveredMinute_ = minute - 1;
        }
    }
    seen_ = true;
    lastWall_ = wall;
    lastMono_ = mono;
    if (paused()) {
        // The clock is noted (a sleep while a dialog is open is still told from a long dialog), but the
        // minutes stay uncovered: they are made up once the hold ends.
        return 0;
    }
    // The minutes between the last scan and this one went by without a scan: a pause, or a tick held up. A
    // minute counts as covered only here, after its scan went through: a scan that failed part way leaves its
    // minute open, and should the report of the failure be up past that minute, the events the scan did not
    // reach are made up afterwards.
    if (coveredMinute_ && minute - *coveredMinute_ > 1) {
        queueMissed(startOfMinute(*coveredMinute_), wall, false, true);
    }
    coveredMinute_ = minute;

    // One made-up start per call, CatchUpSpacingMs apart by the monotonic clock, so a long hold does not start
    // everything in one second (and a clock set back does not stall them).
    while (!queue_.empty() && (!caughtUp_ || mono - lastCatchUpMono_ >= CatchUpSpacingMs)) {
        const Missed next = queue_.front();
        queue_.pop_front();
        EventType* entry = FindEventEntry(next.eventID);
        // Started since it was queued (by the tick in its minute, or by an edit that reloaded it): passed by.
        // Disabled since: not made up.
        if (!entry || entry->Disabled || LatestStartOf(*entry) >= next.start || !EventListed(next.eventID)) {
            continue;
        }
        caughtUp_ = true;
        lastCatchUpMono_ = mono;
        RunEvent(*entry, list);
        return 1;
    }
    return 0;
}
