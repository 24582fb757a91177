#pragma once

// The scheduling engine: the event table's life, the one-second timer and the order of one tick.
//
// It loads the table and the list from the schedule file, watches the file and reloads it when another
// program changed it, runs the tick every second (scan, then the starts to make up), holds every start while
// a dialog of the scheduler is open, and keeps track of its own writes to the file, so that only somebody
// else's change makes it reload. It needs no window: it fills the list through EventListView, asks through
// the prompter, and tells whoever shows it what changed through its signals.
//
// The procedures it runs for the main window are traced under the main window's names (SUB TICKTIMER_TIMER,
// SUB SETUPEVENTLIST), as the design knows them; the window's handlers of those names forward here.

#include "CatchUp.h"
#include "Schedule.h"

#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

class Scheduler : public QObject
{
    Q_OBJECT

public:
    // `list` is the event list the table is shown in; it must outlive the scheduler. `monotonic` is the clock
    // that tells sleep from a long tick (CatchUp), a steady one unless a test gives its own.
    explicit Scheduler(EventListView& list, CatchUp::Monotonic monotonic = {}, QObject* parent = nullptr);
    ~Scheduler() override;

    // The one-second timer, the design's TickTimer: running from creation, tick() on every timeout.
    QTimer* tickTimer() const { return timer_; }

    // Once Globals::ScheduleFile is fixed: watches the file, loads the table and the list (loadEvents) and
    // queues the starts missed while the scheduler was not running, for the events that ask for it.
    void open();

    // Full reload of the table and the list from the schedule file (the main window's SetupEventList); emits
    // eventsLoaded. Failures of single keys are reported by the loader and the load goes on.
    void loadEvents();

    // One tick, the main window's TickTimer_Timer; see Scheduler.cpp for its order. A failure in it is
    // reported through the error trap and the timer runs again once the report is closed.
    void tick();

    // Deletes the event of list item `index` (DeleteEvent) with the timer off; false when no item is there.
    bool deleteEvent(int index);

    // Starts event n now (Run Now, RunEventByHand): nothing of its schedule changes. False when the table holds
    // no such event.
    bool runNow(qint16 eventID);

    // Disables or enables event n (SetEventDisabled); its list item follows. False when nothing was written.
    bool setEventDisabled(qint16 eventID, bool disabled);

    // Holds every start until the matching resume() (pauses nest); the ticks go on showing the clock, and what
    // falls due meanwhile is made up after. Use StartsHeld around a dialog.
    void pause();
    void resume();
    bool paused() const { return catchUp_.paused(); }

    // Turns the timer on again after a command or a tick, however it ended (a failure included).
    void resumeTicking();

    // The schedule file was written by this program (a setting changed from the list): not a reason to reload.
    void noteOwnWrite();

signals:
    // A tick began: the clock moved (the window's caption shows it).
    void clockTicked();
    // The table and the list were loaded again; `count` events are listed.
    void eventsLoaded(int count);

private:
    void watchScheduleFile();
    // At the tick boundary: reloads when the file is no longer what our own last load or write left.
    void reloadIfChangedElsewhere();

    EventListView& list_;
    CatchUp catchUp_;
    QTimer* timer_;
    QFileSystemWatcher* watcher_ = nullptr;
    bool scheduleTouched_ = false;
    QString ownScheduleState_;
};
