#include "Scheduler.h"

#include "FileState.h"
#include "Launch.h"
#include "Tick.h"
#include "Traced.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <utility>

namespace {

constexpr int TickIntervalMs = 1000;

} // namespace

Scheduler::Scheduler(EventListView& list, CatchUp::Monotonic monotonic, QObject* parent)
    : QObject(parent), list_(list), catchUp_(std::move(monotonic)), timer_(new QTimer(this))
{
    timer_->setInterval(TickIntervalMs);
    connect(timer_, &QTimer::timeout, this, &Scheduler::tick);
    // The timer runs from creation; its first tick comes a second after the load.
    timer_->start();
}

Scheduler::~Scheduler() = default;

void Scheduler::open()
{
    // The watch comes first, so that a change made while the file is being loaded is not missed.
    watchScheduleFile();
    loadEvents();
    catchUp_.atStart();
}

void Scheduler::watchScheduleFile()
{
    watcher_ = new QFileSystemWatcher(this);
    // The folder as well: a file replaced by a rename (as every write here does) drops out of the watch.
    watcher_->addPath(QFileInfo(Globals::ScheduleFile).absolutePath());
    if (QFileInfo::exists(Globals::ScheduleFile)) {
        watcher_->addPath(Globals::ScheduleFile);
    }
    const auto touched = [this] { scheduleTouched_ = true; };
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, touched);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, touched);
}

void Scheduler::noteOwnWrite()
{
    ownScheduleState_ = FileState(Globals::ScheduleFile);
}

void Scheduler::reloadIfChangedElsewhere()
{
    if (!scheduleTouched_) {
        return;
    }
    scheduleTouched_ = false;
    if (watcher_ && QFileInfo::exists(Globals::ScheduleFile) && !watcher_->files().contains(Globals::ScheduleFile)) {
        watcher_->addPath(Globals::ScheduleFile);
    }
    if (FileState(Globals::ScheduleFile) != ownScheduleState_) {
        loadEvents(); // as at start: events gone from the file leave the table, new ones join it
    }
}

void Scheduler::loadEvents()
{
    traced(MainWindowModule, "SUB SETUPEVENTLIST", "()", [&] {
        FillListWithEvents(list_, true);
        noteOwnWrite();
        emit eventsLoaded(list_.count());
    });
}

// One tick, in this order:
//  1. The clock is shown, in every state.
//  2. While a dialog holds the starts, the catch-up only notes the clock; nothing else happens.
//  3. A schedule file changed by another program is loaded again, before any entry is tested: an event it
//     removed is not started, one it added is tested in this very tick.
//  4. The scan starts what is due in this minute (Tick.h).
//  5. Then the catch-up starts what was missed (CatchUp.h).
//  6. Anything added later comes after these two, so that it can neither delay a start that is due nor take
//     the place of one that is owed.
// The scan must come before the catch-up. An event due now is started by the scan, on time, and the
// catch-up then finds it started and drops the start it had queued for it instead of making it up as well.
// And the catch-up counts a minute as covered when it runs: after the scan, a scan that failed part way (its
// failure reported, the tick left) leaves its minute uncovered, so the events it did not reach are made up
// once the report is closed; before it, those events would be lost for the day.
// The timer is off from the scan to the end of the tick. A failure leaves it off while the error trap reports
// it (so no tick waits behind the report) and on again once the report is closed.
void Scheduler::tick()
{
    traced(MainWindowModule, "SUB TICKTIMER_TIMER", "()", [&] {
        emit clockTicked();
        if (catchUp_.paused()) {
            catchUp_.tick(list_);
            return;
        }
        reloadIfChangedElsewhere();
        if (!EventTable.isAllocated()) {
            return;
        }
        timer_->stop();
        const int started = ScanEventTable(list_);
        const int madeUp = catchUp_.tick(list_);
        if (started + madeUp > 0) {
            noteOwnWrite(); // the starts wrote LastRun: our own change, no reason to reload
        }
        timer_->start();
    });
    resumeTicking();
}

bool Scheduler::deleteEvent(int index)
{
    timer_->stop();
    const bool selected = index >= 0;
    if (selected) {
        DeleteEvent(list_, index);
        noteOwnWrite();
    }
    timer_->start();
    return selected;
}

bool Scheduler::runNow(qint16 eventID)
{
    bool found = false;
    traced(MainWindowModule, "SUB RUNNOW", "()", [&] {
        EventType* entry = FindEventEntry(eventID);
        found = entry != nullptr;
        if (found) {
            RunEventByHand(*entry);
        }
    });
    return found;
}

bool Scheduler::setEventDisabled(qint16 eventID, bool disabled)
{
    if (!SetEventDisabled(eventID, disabled)) {
        return false;
    }
    // Our own write: not a reason to reload, which would move the selection back to the first row.
    noteOwnWrite();
    for (int i = 0; i < list_.count(); ++i) {
        if (list_.itemData(i) == eventID) {
            list_.markDisabled(i, disabled);
        }
    }
    return true;
}

void Scheduler::pause()
{
    catchUp_.pause();
}

void Scheduler::resume()
{
    catchUp_.resume();
}

void Scheduler::resumeTicking()
{
    if (!timer_->isActive()) {
        timer_->start();
    }
}
