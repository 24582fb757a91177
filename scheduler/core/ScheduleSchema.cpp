/*
 * Moves one event's settings between an EventRecord and its section of the schedule file, one
 * group of keys at a time. Loading and saving walk the same table, picked by keysOf(), so a row
 * added there is both read and written. The order of the rows is the order of the writes.
 */
#include "ScheduleSchema.h"

#include "Profile.h"

#include <QStringBuilder>

#include <charconv>
#include <iterator>
#include <span>

namespace {

struct KeyField
{
    const QString& key;
    // A pointer to member, so one loop can reach a different field of the record for each key.
    QString EventRecord::*field;
};

// In the order the writers have always written them, so a new section reads the same as before.
const KeyField runKeys[] = {
    {ScheduleKeys::Program, &EventRecord::Program},
    {ScheduleKeys::CommandLine, &EventRecord::CommandLine},
    {ScheduleKeys::LastRun, &EventRecord::LastRun},
};

const KeyField optionKeys[] = {
    {ScheduleKeys::MissionList, &EventRecord::MissionList}, {ScheduleKeys::Close, &EventRecord::Close},
    {ScheduleKeys::Minimized, &EventRecord::Minimized},     {ScheduleKeys::Hangup, &EventRecord::Hangup},
    {ScheduleKeys::Override, &EventRecord::Override},       {ScheduleKeys::RetryTimes, &EventRecord::RetryTimes},
    {ScheduleKeys::RetryWait, &EventRecord::RetryWait},
};

const KeyField timeKeys[] = {
    {ScheduleKeys::Frequency, &EventRecord::Frequency},
    {ScheduleKeys::StartTime, &EventRecord::StartTime},
    {ScheduleKeys::StartDate, &EventRecord::StartDate},
};

std::span<const KeyField> keysOf(EventKeys part)
{
    switch (part) {
    case EventKeys::Run:
        return runKeys;
    case EventKeys::Options:
        return optionKeys;
    case EventKeys::Time:
        break;
    }
    return timeKeys;
}

} // namespace

QString EventSection(int eventID)
{
    // The loader names every event's section: put together with one allocation.
    char digits[16];
    // Sixteen characters hold any 32-bit number with its sign. No terminator is written, so
    // written.ptr marks the end: 7 gives "Event7".
    const auto written = std::to_chars(std::begin(digits), std::end(digits), eventID);
    return QLatin1StringView("Event") % QLatin1StringView(digits, written.ptr);
}

EventRecord LoadEventRecord(const QString& file, int eventID, EventKeys part, const EventRecord& defaults)
{
    const QString section = EventSection(eventID);
    // Fields outside the requested group keep their values from `defaults`.
    EventRecord record = defaults;
    for (const KeyField& k : keysOf(part)) {
        record.*k.field = ReadINI(file, section, k.key, defaults.*k.field);
    }
    return record;
}

bool SaveEventRecord(const QString& file, int eventID, EventKeys part, const EventRecord& record)
{
    const QString section = EventSection(eventID);
    bool saved = true;
    for (const KeyField& k : keysOf(part)) {
        // `&=` does not short-circuit: after a failed write the remaining keys are still tried, so
        // false can mean a partly saved group.
        saved &= WriteINI(file, section, k.key, record.*k.field);
    }
    return saved;
}
