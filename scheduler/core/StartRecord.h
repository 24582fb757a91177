#pragma once

// The record of each event's last start, written to disk (and synced) before its program is started. A
// scheduler that ends between starting a program and writing LastRun (killed, the machine off) therefore
// knows when it comes back that the start was made: it is not made again in the same minute, and making up
// missed starts counts from it. Kept per schedule file in the user's state folder
// (starts/<ScheduleFileKey>/Event<n>, folders 0700), one small file per event: the last start that went
// ahead and, after it, the last start asked for with its result.

#include "DateTime.h"
#include "Schedule.h"

#include <QString>

#include <optional>

// Records that event `eventID` is being started at `stamp` (RunStamp()). Returns once the record is on
// disk; false when it could not be written (the start then goes ahead unrecorded).
bool RecordStartAttempt(qint16 eventID, const QString& stamp);

// The start recorded at `stamp` did not happen: the shell refused it with `code`. The record then no longer
// counts as a start, so the next tick of the minute may try again.
bool RecordStartRefused(qint16 eventID, const QString& stamp, int code);

// The local time of the event's last recorded start that was not refused; nothing when none is recorded.
std::optional<DateTime> LastRecordedStart(qint16 eventID);

// The later of the entry's LastRun and its last recorded start: when the event last ran, for making up
// missed starts (the editor writes LastRun=0, which is no "never ran" when a start is recorded).
DateTime LatestStartOf(const EventType& entry);
