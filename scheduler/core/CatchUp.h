#pragma once

// Making up starts that were missed.
//
// For the events that ask for it (key CatchUp=1 in their section): a start minute that passed while the
// scheduler was not running, or while the machine slept, runs the event once, for the latest missed start
// only and no older than a day. Events without the key are never touched by that rule.
//
// For every event: a start minute that passed while the scheduler was awake but held (paused around one of
// its dialogs, or a tick held up behind an error report) is made up once the scan runs again, as a start
// time the clock jumps over is. Nothing is started while paused.
//
// Made-up starts are made once per event, in the order of their times, a few seconds apart.

#include "Schedule.h"

#include <QElapsedTimer>

#include <deque>
#include <functional>
#include <optional>

inline constexpr qint64 CatchUpHorizonSeconds = 24 * 3600;
inline constexpr qint64 CatchUpSpacingMs = 5000;
// A wall clock that moved this much further than the monotonic clock between two ticks: the machine slept.
inline constexpr qint64 SleepJumpSeconds = 90;

bool CatchUpEnabled(qint16 eventID);
// Writes CatchUp=1, or removes the key. False when the schedule file refused the write.
bool SetCatchUpEnabled(qint16 eventID, bool on);

class CatchUp
{
public:
    // Milliseconds of a clock that stands still while the machine sleeps; a steady clock unless a test
    // gives its own.
    using Monotonic = std::function<qint64()>;
    explicit CatchUp(Monotonic monotonic = {});

    // At start: queues the latest start of each opted-in event missed since its last run.
    void atStart();
    // From every tick, after its scan (which it skips while paused): queues the starts missed while the
    // machine slept, and those of the minutes the scan did not run in while awake; then, unless paused,
    // starts the next queued event when the last one made up is far enough behind. Returns the number
    // started (0 or 1).
    int tick(EventListView& list);

    // Holds every start (a dialog of the scheduler is open) until the matching resume(); pauses nest. The
    // starts that fall due meanwhile are made up after it.
    void pause();
    void resume();
    bool paused() const { return pauses_ > 0; }

    qsizetype pending() const { return queue_.size(); }

private:
    struct Missed
    {
        qint16 eventID;
        DateTime start;
    };
    // The latest start of each event (only the opted-in ones unless `everyEvent`) in the minutes after
    // `after` and before the minute of `before`, counted from its last start.
    void queueMissed(const DateTime& after, const DateTime& before, bool sinceLastRun, bool everyEvent = false);
    // Queued in the order of the starts' times, one start per event (the later one).
    void enqueue(qint16 eventID, const DateTime& start);

    Monotonic monotonic_;
    QElapsedTimer steady_;
    std::deque<Missed> queue_;
    bool seen_ = false;
    DateTime lastWall_;
    qint64 lastMono_ = 0;
    qint64 lastCatchUpMono_ = 0;
    bool caughtUp_ = false;
    int pauses_ = 0;
    // The last minute (seconds / 60 of a local time) whose starts are accounted for: scanned, queued, or
    // left to the sleep rule.
    std::optional<qint64> coveredMinute_;
};

// Holds the starts while it lives: a dialog of the scheduler is open. Holds a CatchUp, or the Scheduler that
// owns one.
template <class Holder> class StartsHeld
{
public:
    explicit StartsHeld(Holder& holder) : holder_(holder) { holder_.pause(); }
    ~StartsHeld() { holder_.resume(); }
    StartsHeld(const StartsHeld&) = delete;
    StartsHeld& operator=(const StartsHeld&) = delete;

private:
    Holder& holder_;
};
