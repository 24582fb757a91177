#include "CatchUp.h"

#include "Clock.h"
#include "DateTime.h"
#include "Launch.h"
#include "NextStart.h"
#include "Profile.h"
#include "StartRecord.h"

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

void CatchUp::queueMissed(const DateTime& after, const DateTime& before, bool sinceLastRun)
{
    for (int i = 1; EventTable.isAllocated() && i <= EventTable.upperBound(); ++i) {
        const EventType& entry = EventTable(i);
        if (entry.Frequency.isEmpty() || !CatchUpEnabled(entry.EventID)) {
            continue;
        }
        // Counted from the last start, also where the editor wrote LastRun=0 after it.
        const DateTime lastStart = LatestStartOf(entry);
        const DateTime from = sinceLastRun ? lastStart : std::max(after, lastStart);
        const auto missed = LatestStartBetween(entry, from, before, ClockZone(), CatchUpHorizonSeconds);
        if (!missed) {
            continue;
        }
        bool queued = false;
        for (Missed& m : queue_) {
            if (m.eventID == entry.EventID) {
                m.start = std::max(m.start, *missed);
                queued = true;
            }
        }
        if (!queued) {
            queue_.push_back({entry.EventID, *missed});
        }
    }
}

void CatchUp::atStart()
{
    queueMissed({}, Now(), true);
}

int CatchUp::tick(EventListView& list, QWidget* owner)
{
    const DateTime wall = Now();
    const qint64 mono = monotonic_();
    if (seen_) {
        const qint64 slept = (wall.seconds() - lastWall_.seconds()) - (mono - lastMono_) / 1000;
        if (slept > SleepJumpSeconds) {
            queueMissed(lastWall_, wall, false);
        }
    }
    seen_ = true;
    lastWall_ = wall;
    lastMono_ = mono;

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
