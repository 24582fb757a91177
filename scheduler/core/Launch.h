#pragma once

// The launch of one due event: existence test, the shell's open operation, the message for a failure,
// and the record of the run (LastRun, description, refreshed list).

#include "Schedule.h"

class QWidget;

// The trace module text of the main window's procedures; RunEvent belongs to them.
inline constexpr const char* MainWindowModule = "FRMSCH~1";

// The message for a shell result code, or the empty text for codes that count as success.
QString ShellErrorText(int code);

// Starts ThisEvent's program with its command line and the scheduler's folder as working folder.
//  - Program missing (MyDir finds no ordinary file): "Program Not Found" box, then LastRun is set to now and
//    written; description and list stay.
//  - Shell failure: "Shell Error" box with the text of the code; nothing changes, so the next tick of the
//    same minute tries again.
//  - Success: LastRun = now, written to Event<n>; then the description from NameEvent is written to
//    EventList; then the list and the table are refreshed without reload.
// Message boxes go through the prompter, owned by `owner`. Traced without a handler of its own.
void RunEvent(EventType& ThisEvent, EventListView& EventList, QWidget* owner = nullptr);
