#pragma once

// The schedule file and the in-memory event table.
//
// The schedule file is the record of truth: sections Globals (MaxEventID), EventList (one description per
// existing event, key Event<n>) and Event<n> (the event's own keys). EventTable holds the schedulable
// fields of every listed event for the one-second tick; it is rebuilt from the file by
// FillListWithEvents(list, true) and patched in place between rebuilds (a run, a deletion).

#include "DateTime.h"
#include "ScheduleSchema.h"

#include <QString>
#include <QtGlobal>

#include <deque>
#include <vector>

// The two paths fixed once at start by the main window and read everywhere else. They live in a
// namespace of their own because the profile layer offers a WindowsDir() lookup of the same name.
namespace Globals {
extern QString WindowsDir;   // the Windows folder (engine settings file, error-trap settings)
extern QString ScheduleFile; // full path of the schedule file
} // namespace Globals

// The schedule file for the executable at executablePath: its folder, its base name and ".ini". When that
// folder cannot be written (a system-wide install) the same name in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config) is used instead, seeded once from the file beside the executable
// when one exists, so no event and no later write is lost.
QString ScheduleFileFor(const QString& executablePath);

// A name for the schedule file, the same however the file is named (through links, relative parts), for what
// is kept per schedule file elsewhere: 32 hexadecimal digits.
QString ScheduleFileKey(const QString& scheduleFile);

// One scheduled event.
struct EventType
{
    qint16 EventID = 0;
    QString Program;
    QString CommandLine;
    QString Frequency;     // "ONETIME", "DAILY", "WEEKLY", "MONTHLY"; any other text is never due
    DateTime StartDate;    // only its year, month, day and weekday count
    DateTime StartTime;    // a time of day on the zero date
    DateTime LastRun;      // zero when never run
    bool Disabled = false; // Disabled=1: never due (Run Now still starts it)
};

// The one-based table of events. It starts unallocated; a reload that finds no event leaves it as it was.
class EventTableType
{
public:
    bool isAllocated() const { return allocated_; }
    // Entries run from 1 to upperBound(); 0 while unallocated.
    int upperBound() const { return int(entries_.size()); }
    // Entry i by reference. Throws RuntimeError 9 (subscript out of range) outside 1..upperBound().
    EventType& operator()(int i);
    const EventType& operator()(int i) const;
    // Resizes to entries 1..count, keeping the entries already there, and marks the table allocated.
    void redimPreserve(int count);
    // Back to the unallocated start state (start of a test).
    void reset();

private:
    // A deque, so that growing the table never moves an entry somebody holds by reference.
    std::deque<EventType> entries_;
    bool allocated_ = false;
};

extern EventTableType EventTable;

// What the core needs of the main window's list box: items with a text and a 32-bit item data (the event
// number), a selection. The main window adapts its list widget; tests and benchmarks use MemoryEventList.
class EventListView
{
public:
    virtual ~EventListView() = default;
    virtual void clear() = 0;
    virtual void addItem(const QString& text, int itemData) = 0;
    virtual int count() const = 0;
    virtual QString itemText(int index) const = 0;
    virtual int itemData(int index) const = 0;
    virtual void removeItem(int index) = 0;
    // -1 when nothing is selected.
    virtual int currentIndex() const = 0;
    virtual void setCurrentIndex(int index) = 0;
    // Around a run of addItem calls (a load): a list may hold the new items back and show them together
    // at endAdding, as long as every other call in between sees them already added.
    virtual void beginAdding() {}
    virtual void endAdding() {}
    // Marks item `index` as the item of a disabled event (a list may draw it so); items start enabled.
    virtual void markDisabled(int index, bool disabled)
    {
        Q_UNUSED(index);
        Q_UNUSED(disabled);
    }
};

// A list with no widget behind it.
class MemoryEventList : public EventListView
{
public:
    struct Item
    {
        QString text;
        int data;
    };
    void clear() override
    {
        items.clear();
        current = -1;
    }
    void addItem(const QString& text, int itemData) override { items.push_back({text, itemData}); }
    int count() const override { return int(items.size()); }
    QString itemText(int index) const override { return items.at(std::size_t(index)).text; }
    int itemData(int index) const override { return items.at(std::size_t(index)).data; }
    void removeItem(int index) override;
    int currentIndex() const override { return current; }
    void setCurrentIndex(int index) override { current = index; }

    std::vector<Item> items;
    int current = -1;
};

// Loads the list (and with ReloadArray the event table) from the schedule file: one item per event listed
// under EventList, in increasing event number, item data = the event number; selects the first item.
// Program and CommandLine are read whole, however long. A key of one event that does not convert is
// reported through the error trap (the first such failure of a load; a refresh does not report an event
// again that the last reload already reported) and the load goes on with the next event: the entry of the
// event that failed is left blank by a reload (never due) and as it was by a refresh; it is never half
// updated. A MaxEventID that is no number ends the load the same way. Without ReloadArray the entries are
// rewritten where they stand; meeting more events than the table holds fails with error 9 and ends it.
// A run kept by KeepUnrecordedRun wins over an earlier LastRun read from the file.
void FillListWithEvents(EventListView& ThisList, bool ReloadArray);

// Disables event n (Disabled=1 in its section) or enables it (the key removed); nothing else in the file
// changes. The table entry follows. Nothing is written for an event no longer listed in the file. False when
// nothing was written.
bool SetEventDisabled(qint16 eventID, bool disabled);

// Reserves the next event number: MaxEventID + 1, written back at once. Throws RuntimeError 6 past 32767
// and 13 when MaxEventID is no number (the caller is traced).
qint16 AllocateEventID();

// Deletes the event of list item `index`: its Event<n> section, its EventList key, the list item, and the
// first table entry with that number made inert (ONETIME on the zero date) until the next reload.
// MaxEventID stays. Does nothing when index is not a valid item.
void DeleteEvent(EventListView& ThisList, int index);

// Whether event n is listed in the schedule file now (its EventList description is there).
bool EventListed(qint16 eventID);

// The first table entry that holds event n; nullptr when the table holds none (or is unallocated). The entry
// stays where it is until the next reload, so the pointer is good until then.
EventType* FindEventEntry(qint16 eventID);

// Makes a table entry inert until the next reload: a one-time event on the zero date is never due.
void MakeEntryInert(EventType& entry);

// A run whose LastRun the schedule file refused: the loader keeps it over an earlier LastRun from the file,
// so reloading does not make the event due again in the minute it already ran in. Forgotten once a LastRun
// of the event has been written.
void KeepUnrecordedRun(qint16 eventID, const DateTime& lastRun);
void ForgetUnrecordedRun(qint16 eventID);

// Back to the state of a scheduler that has just started (for tests): no schedule file or Windows folder
// fixed, the table unallocated, nothing remembered of earlier loads and refused writes.
void ResetEventStore();
