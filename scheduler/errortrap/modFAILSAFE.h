#pragma once

// The error trap ("FAILSAFE"): the trace stack of the procedures in progress, the error entry that reports
// an unexpected failure in the report window and in the error log, and the optional trace monitor feed.
//
// Every traced procedure (Traced.h) reaches the trap through installFailsafe(); the trap starts itself,
// reading its settings from "zentrova.ini" in the Windows folder, at the first push or error:
//
//     [ErrorReporting]
//     SilentRun=1      ; no window and no sound, the log record only
//     DisplayMode=1    ; build the system information report into the window (and so into the log)
//     [LogFile]
//     LogFile=/var/log/zv/ZVERROR.LOG   ; a bare file name means the program's own folder
//
// When the log's folder cannot be written, the records go to the same file name in the user's state folder
// ($XDG_STATE_HOME, else ~/.local/state) under the program's name; the report window names the file used.
//
// All of it runs on the user-interface thread.
//
// The pieces: the trace stack (TraceStack.h), the monitor feed (MonitorFeed.h), the fixed texts
// (ErrorCatalogue.h), one failure as a value that the window and the log both render (ErrorRecord.h), the
// log file (ErrorLog.h), and the error entry itself (ErrorEntry.cpp).

#include "ErrorCatalogue.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Starts nothing by itself: installs the error trap as the trace trap of every traced procedure.
// The trap starts (reads its settings) at the first traced call.
void installFailsafe();

// "DESIGNMODE" switches the trap off for the whole run; printing from the report window switches it off
// for the length of the print. With the trap off, push, pop and the error entry return at once.
void setTrapOff(bool off);
bool trapOff();

// Start-up: sizes the trace stack, reads the settings, looks for a trace monitor. Runs once; does nothing
// when the trap is off or already started.
void fsSTART();

// Announces a procedure at the next depth. While the report window is up it waits, letting the event loop
// run; a push that finds another one already waiting throws TraceCallDropped (Traced.h) instead.
void fsPUSH(const QString& module, const QString& procedure, const QString& arguments);

// Takes the procedure off the stack when the top entry is its own (module + " : " + procedure); otherwise
// changes nothing, so the entry of a procedure that failed without a handler stays behind.
void fsPOP(const QString& module, const QString& procedure, const QString& result);

// Reports one failure: report window (unless SilentRun), error sound, log record. Answers 0: the procedure
// is to be left through its normal exit. line 0 = no line number.
int fsERROR(int number, int line, const QString& description);

// Reports a failure inside the trap itself in a message box.
void pfErr(int number, const QString& procedure);

// A number text of the log and the monitor feed (see ErrorCatalogue.h), with the separators of win.ini
// [INTL] sDecimal / sThousand (defaults "." and ","), read once.
QString pfFormatNumber(double value, NumberForm form);

// Shared with the report window.
namespace failsafe {
bool started();
int traceDepth();
// Slot 1 to 1000 of the trace stack; empty for an empty slot or one out of range.
QString traceEntry(int depth);
bool silentRun();
bool displayMode();
QString logFile();
bool errorWindowBusy();
void setErrorWindowBusy(bool busy);
void setUserChoice(int choice);
void requestEnd();
// Prints the report text from the report window: PrintString with the title "Zentrova Error" and an empty
// header and footer. Throws what PrintString throws (a cancelled print dialog: 32755).
void printReport(QWidget* owner, const QString& text);

// Tests only: forget every state of the trap (as at program start) and install it afresh.
void reset();
// Tests only: what End Program does once the log is written (the process ends at once when empty).
void setEndProgram(std::function<void()> endProgram);
// Tests only: what Print does (PrintString when empty).
void setReportPrinter(std::function<void(QWidget*, const QString&)> printer);
} // namespace failsafe
