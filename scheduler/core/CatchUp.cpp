#include "CatchUp.h"

#include "Clock.h"
#include "DateTime.h"
#include "Launch.h"
#include "NextStart.h"
#include "Profile.h"
#include "StartRecord.h"

#include <algorithm>

namespace {

const QString CatchUpKey = QStringLiteral("CatchUp");

EventType* entryFor(qint16 eventID)
{
    for (int i = 1; EventTable.isAllocated() && i <= EventTable.upperBound(); ++i) {
        if (EventTable(i).EventID == eventID) {
            return &EventTable(i);
        }
    }
    return nullptr;
}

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

int CatchUp::tick(EventListView& list, QWidget* owner)
{
    const DateTime wall = Now();
    const qint64 mono = monotonic_();
    const qint64 minute = wall.seconds() / 60;
    const auto startOfMinute = [](qint64 m) { return DateTime::fromSeconds(m * 60); };
    if (seen_) {
        const qint64 slept = (wall.seconds() - lastWall_.seconds()) - (mono - lastMono_) / 1000;
        if (slept > SleepJumpSeconds) {
            // The minutes awake but held before the sleep are made up for every event; those asleep only for
            // the events that ask for it.
            if (coveredMinute_) {
                queueMissed(startOfMinute(*coveredMinute_), startOfMinute(lastWall_.seconds() / 60 + 1), false, true);
            }
            queueMissed(lastWall_, wall, false);
            coveredMinute_ = minute - 1;
        }
    }
    seen_ = true;
    lastWall_ = wall;
    lastMono_ = mono;
    if (paused()) {
        return 0;
    }
    // The minutes between the last scan and this one went by without a scan: a pause, or a tick held up.
    if (coveredMinute_ && minute - *coveredMinute_ > 1) {
        queueMissed(startOfMinute(*coveredMinute_), wall, false, true);
    }
    coveredMinute_ = minute;

    while (!queue_.empty() && (!caughtUp_ || mono - lastCatchUpMono_ >= CatchUpSpacingMs)) {
        const Missed next = queue_.front();
        queue_.pop_front();
        EventType* entry = entryFor(next.eventID);
        // Started since it was queued (by the tick in its minute, or by an edit that reloaded it): passed by.
        if (!entry || LatestStartOf(*entry) >= next.start || !EventListed(next.eventID)) {
            continue;
        }
        caughtUp_ = true;
        lastCatchUpMono_ = mono;
        RunEvent(*entry, list, owner);
        return 1;
    }
    return 0;
}
