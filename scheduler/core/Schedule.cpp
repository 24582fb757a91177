#include "Schedule.h"

#include "Convert.h"
#include "DateTime.h"
#include "Profile.h"
#include "RuntimeError.h"
#include "Traced.h"

#include <exception>
#include <map>
#include <optional>
#include <set>

namespace Globals {
QString WindowsDir;
QString ScheduleFile;
} // namespace Globals

EventTableType EventTable;

namespace {

const QString ModuleText = QStringLiteral("SCHEDU~1");

QString readEventKey(const QString& section, const QString& key, const QString& defaultValue)
{
    return ReadINI(Globals::ScheduleFile, section, key, defaultValue);
}

// Program and CommandLine are started as they stand: read past the 2045 characters ReadINI hands back, so
// that no word of a long command line is lost.
QString readWholeKey(const QString& section, const QString& key)
{
    return GetPrivateProfileString(section, key, QString(), Globals::ScheduleFile);
}

// Events the last reload reported as not converting; a refresh does not report them again.
std::set<int> reportedMalformed;
// LastRun values the schedule file refused, by event number.
std::map<qint16, DateTime> unrecordedRuns;

// Reports a failure of one event's keys as the loader's own, once the load is over. Without a trap, or with
// the trap switched off, the failure takes its default path.
void reportLoadFailure(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        TraceTrap* trap = traceTrap();
        if (!trap || trap->trapOff()) {
            throw;
        }
        reportCurrentFailure(*trap);
    }
}

} // namespace

EventType& EventTableType::operator()(int i)
{
    if (i < 1 || i > upperBound()) {
        throw RuntimeError(9, RuntimeError::standardDescription(9));
    }
    return entries_[std::size_t(i - 1)];
}

const EventType& EventTableType::operator()(int i) const
{
    return const_cast<EventTableType&>(*this)(i);
}

void EventTableType::redimPreserve(int count)
{
    // The scan holds entries by reference; a reload never runs during a scan (the timer is off around the
    // commands that reload, and the launch's message boxes are modal), and growing keeps entries in place.
    entries_.resize(std::size_t(count));
    allocated_ = true;
}

void EventTableType::reset()
{
    entries_.clear();
    allocated_ = false;
}

void MemoryEventList::removeItem(int index)
{
    items.erase(items.begin() + index);
    if (current >= count()) {
        current = count() - 1;
    } else if (current > index) {
        --current;
    }
}

namespace {

// The list's run of additions, ended also when a key fails to convert (before the trap reports it).
class AddingItems
{
public:
    explicit AddingItems(EventListView& list) : list_(list) { list_.beginAdding(); }
    ~AddingItems()
    {
        try {
            list_.endAdding();
        } catch (...) {
        }
    }
    AddingItems(const AddingItems&) = delete;
    AddingItems& operator=(const AddingItems&) = delete;

private:
    EventListView& list_;
};

} // namespace

void FillListWithEvents(EventListView& ThisList, bool ReloadArray)
{
    traced(ModuleText, QStringLiteral("SUB FILLLISTWITHEVENTS"), QStringLiteral("(ThisList=<ListBox>)"), [&] {
        ThisList.clear();
        // One malformed event must not hide the ones after it: its failure is reported after the load,
        // with the whole list in place, and the load goes on with the next event.
        std::exception_ptr firstFailure;
        std::optional<AddingItems> adding(std::in_place, ThisList);
        const qint16 maxEventID =
            CInt(ReadINI(Globals::ScheduleFile, ScheduleKeys::Globals, ScheduleKeys::MaxEventID, QStringLiteral("0")));
        // The default start date of an event without one: the moment of this load, read once.
        const QString loadTime = GeneralDate(Now());
        int count = 0;
        if (ReloadArray) {
            reportedMalformed.clear();
        }
        for (int n = 1; n <= maxEventID; ++n) {
            const QString section = EventSection(n);
            const QString description = ReadINI(Globals::ScheduleFile, ScheduleKeys::EventList, section, QString());
            if (description.isEmpty()) {
                continue;
            }
            ThisList.addItem(description, n);
            ++count;
            if (ReloadArray) {
                EventTable.redimPreserve(count);
                // The new last entry keeps nothing of an event it held before the reload: should one of
                // this event's keys fail to convert, the entry stays blank and is never due.
                EventTable(count) = EventType();
            }
            EventType& slot = EventTable(count); // error 9 when a refresh meets more events than loaded

            // Filled aside and stored whole, so a key that does not convert leaves no half-updated entry.
            try {
                EventType entry;
                entry.EventID = qint16(n);
                entry.Program = readWholeKey(section, ScheduleKeys::Program);
                entry.CommandLine = readWholeKey(section, ScheduleKeys::CommandLine);
                entry.Frequency = readEventKey(section, ScheduleKeys::Frequency, Frequencies::Daily);
                entry.StartTime = CDate(readEventKey(section, ScheduleKeys::StartTime, QString()));
                entry.StartDate = CDate(readEventKey(section, ScheduleKeys::StartDate, loadTime));
                entry.LastRun = CDate(readEventKey(section, ScheduleKeys::LastRun, QStringLiteral("0")));
                entry.Disabled = readEventKey(section, ScheduleKeys::Disabled, QString()) == QLatin1String("1");
                const auto unrecorded = unrecordedRuns.find(entry.EventID);
                if (unrecorded != unrecordedRuns.end() && entry.LastRun < unrecorded->second) {
                    entry.LastRun = unrecorded->second;
                }
                ThisList.markDisabled(count - 1, entry.Disabled);
                slot = std::move(entry);
            } catch (...) {
                const bool known = !ReloadArray && reportedMalformed.count(n) > 0;
                if (ReloadArray) {
                    reportedMalformed.insert(n);
                }
                if (!firstFailure && !known) {
                    firstFailure = std::current_exception();
                }
            }
        }
        adding.reset();
        if (ThisList.count() > 0) {
            ThisList.setCurrentIndex(0);
        }
        if (firstFailure) {
            reportLoadFailure(firstFailure);
        }
    });
}

bool SetEventDisabled(qint16 eventID, bool disabled)
{
    // An event another program removed meanwhile gets nothing written: its section would come back.
    if (!EventListed(eventID)) {
        return false;
    }
    if (!WritePrivateProfileString(EventSection(eventID), ScheduleKeys::Disabled,
                                   disabled ? std::optional<QString>(QStringLiteral("1")) : std::nullopt,
                                   Globals::ScheduleFile)) {
        return false;
    }
    if (EventType* entry = FindEventEntry(eventID)) {
        entry->Disabled = disabled;
    }
    return true;
}

qint16 AllocateEventID()
{
    const qint16 current =
        CInt(ReadINI(Globals::ScheduleFile, ScheduleKeys::Globals, ScheduleKeys::MaxEventID, QStringLiteral("0")));
    if (current == 32767) {
        throw RuntimeError(6, RuntimeError::standardDescription(6));
    }
    const qint16 next = qint16(current + 1);
    WriteINI(Globals::ScheduleFile, ScheduleKeys::Globals, ScheduleKeys::MaxEventID, QString::number(next));
    return next;
}

void DeleteEvent(EventListView& ThisList, int index)
{
    if (index < 0 || index >= ThisList.count()) {
        return;
    }
    const int n = ThisList.itemData(index);
    const QString section = EventSection(n);
    WriteINI(Globals::ScheduleFile, section, std::nullopt, std::nullopt);
    WriteINI(Globals::ScheduleFile, ScheduleKeys::EventList, section, std::nullopt);
    ThisList.removeItem(index);
    if (EventType* entry = FindEventEntry(qint16(n))) {
        MakeEntryInert(*entry);
    }
}

EventType* FindEventEntry(qint16 eventID)
{
    for (int i = 1; EventTable.isAllocated() && i <= EventTable.upperBound(); ++i) {
        if (EventTable(i).EventID == eventID) {
            return &EventTable(i);
        }
    }
    return nullptr;
}

void MakeEntryInert(EventType& entry)
{
    // A one-time event dated on the zero date is never due again; the next reload drops it.
    entry.Frequency = Frequencies::OneTime;
    entry.StartDate = DateTime();
}

bool EventListed(qint16 eventID)
{
    return !ReadINI(Globals::ScheduleFile, ScheduleKeys::EventList, EventSection(eventID), QString()).isEmpty();
}

void KeepUnrecordedRun(qint16 eventID, const DateTime& lastRun)
{
    unrecordedRuns[eventID] = lastRun;
}

void ForgetUnrecordedRun(qint16 eventID)
{
    unrecordedRuns.erase(eventID);
}

void ResetEventStore()
{
    Globals::WindowsDir.clear();
    Globals::ScheduleFile.clear();
    EventTable.reset();
    reportedMalformed.clear();
    unrecordedRuns.clear();
}
