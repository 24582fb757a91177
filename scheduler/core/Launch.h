#pragma once

// The launch of one due event: existence test, the shell's open operation, the message for a failure,
// and the record of the run (LastRun, description, refreshed list).

#include "Schedule.h"

// The trace module text of the main window's procedures; RunEvent belongs to them.
inline constexpr const char* MainWindowModule = "FRMSCH~1";

// The message for a failure code that ShellOpen gives (ShellOpen.h), or the empty text for success.
QString ShellErrorText(int code);

// Starts ThisEvent's program with its command line and the scheduler's folder as working folder.
//  - Event no longer listed in the schedule file (removed by another program): not started, nothing written,
//    the entry made inert.
//  - Program missing (MyDir finds no ordinary file): "Program Not Found" box, then LastRun is set to now and
//    written; description and list stay.
//  - A start of the event recorded in the current minute (StartRecord.h; by a scheduler that ended before it
//    wrote LastRun): not started again; LastRun, description and list are brought up to that start.
//  - Otherwise the start is recorded on disk before the program is started.
//  - Shell failure: "Shell Error" box with the text of the code; the recorded start is marked refused and
//    nothing else changes, so the next tick of the same minute tries again.
//  - Success: LastRun = now, written to Event<n>; then the description from NameEvent is written to
//    EventList; then the list and the table are refreshed without reload.
// Messages go through the prompter as notices that do not hold the tick up (the prompter shows them over the
// main window); the same failure of the same event is shown once per minute. When the schedule file refuses the LastRun
// write, the run stands in memory all the same (the event is not started again in its minute), the user is told once,
// and the description and the list are left alone. Traced without a handler of its own.
void RunEvent(EventType& ThisEvent, EventListView& EventList);

// Starts ThisEvent's program now, because the user asked (Run Now), through the same launch as RunEvent: the
// same messages (each one shown, as the user asked for this start) and the same run history, whose start line
// says it was by hand. Nothing of the schedule changes: LastRun, the description and the list stay, and no
// start is recorded for the repeat guard or for making up missed starts, so the event's scheduled starts are
// made as if this one had not happened. A disabled event starts all the same. An event no longer listed in the
// schedule file is not started (and its entry made inert). Traced without a handler of its own.
void RunEventByHand(EventType& ThisEvent);

// Forgets which failures have been shown, so each is shown again (the start of a test).
void ForgetShownLaunchFailures();
