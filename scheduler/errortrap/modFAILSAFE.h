#pragma once

#include <QString>

// Starts nothing by itself: installs the error trap as the trace trap of every traced procedure.
// The trap starts (reads its settings) at the first traced call.
void installFailsafe();

// "DESIGNMODE" switches the trap off for the whole run; printing from the report window switches it off
// for the length of the print.
void setTrapOff(bool off);
bool trapOff();
