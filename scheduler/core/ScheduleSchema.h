#pragma once

// The schedule file's layout in one place: its section and key names, the frequency names, and the load
// and save of the keys one event keeps. Everything that reads or writes the file by name takes the names
// from here.

#include <QString>

namespace ScheduleKeys {
// Sections.
inline const QString Globals = QStringLiteral("Globals");
inline const QString EventList = QStringLiteral("EventList");

// Keys of Globals.
inline const QString MaxEventID = QStringLiteral("MaxEventID");
inline const QString MissionPathDefault = QStringLiteral("MissionPathDefault");

// Keys of Event<n>: the six the scheduler itself reads...
inline const QString Program = QStringLiteral("Program");
inline const QString CommandLine = QStringLiteral("CommandLine");
inline const QString Frequency = QStringLiteral("Frequency");
inline const QString StartTime = QStringLiteral("StartTime");
inline const QString StartDate = QStringLiteral("StartDate");
inline const QString LastRun = QStringLiteral("LastRun");
// "1" while the event is disabled: listed, never started by the schedule. Absent otherwise.
inline const QString Disabled = QStringLiteral("Disabled");
// ...and the editor's memory of how it composed CommandLine.
inline const QString MissionList = QStringLiteral("MissionList");
inline const QString Close = QStringLiteral("Close");
inline const QString Minimized = QStringLiteral("Minimized");
inline const QString Hangup = QStringLiteral("Hangup");
inline const QString Override = QStringLiteral("Override");
inline const QString RetryTimes = QStringLiteral("RetryTimes");
inline const QString RetryWait = QStringLiteral("RetryWait");
} // namespace ScheduleKeys

// The values of Frequency, compared exactly (upper case, untrimmed); any other text is never due.
namespace Frequencies {
inline const QString Daily = QStringLiteral("DAILY");
inline const QString Weekly = QStringLiteral("WEEKLY");
inline const QString Monthly = QStringLiteral("MONTHLY");
inline const QString OneTime = QStringLiteral("ONETIME");
} // namespace Frequencies

// The section name of event n, "Event12"; also its key under EventList.
QString EventSection(int eventID);

// The keys of one event as the file holds them, unconverted.
struct EventRecord
{
    // EventKeys::Run
    QString Program;
    QString CommandLine;
    QString LastRun;
    // EventKeys::Options
    QString MissionList;
    QString Close; // a check box state: "0" clear, "1" ticked, "2" greyed
    QString Minimized;
    QString Hangup;
    QString Override;
    QString RetryTimes;
    QString RetryWait;
    // EventKeys::Time
    QString Frequency;
    QString StartTime;
    QString StartDate;

    bool operator==(const EventRecord&) const = default;
};

// The groups of keys a load or save touches. The event editor writes Run and Options on Finished, the
// schedule time dialog writes Time on OK; neither writes the other's keys.
enum class EventKeys {
    Run,     // what the scheduler starts and when it last did: Program, CommandLine, LastRun
    Options, // the editor's memory of how it composed CommandLine: MissionList, Close, Minimized, Hangup,
             // Override, RetryTimes, RetryWait
    Time,    // when: Frequency, StartTime, StartDate
};

// The keys of `part` of event n in `file` (through ReadINI, so traced and each cut to 2045 characters); a
// missing key takes its value from `defaults`, a key present but empty reads empty. The other part's
// fields are those of `defaults`.
EventRecord LoadEventRecord(const QString& file, int eventID, EventKeys part, const EventRecord& defaults);

// Writes the keys of `part` of event n, in the order listed above. Every key is tried; false when the file
// refused any of them.
bool SaveEventRecord(const QString& file, int eventID, EventKeys part, const EventRecord& record);
