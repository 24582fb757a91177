#pragma once

// The error trap's state, shared by its entries: start, push and pop (modFAILSAFE.cpp) and the error entry
// (ErrorEntry.cpp). Nothing outside the trap includes this.

#include "ErrorCatalogue.h"
#include "MonitorFeed.h"
#include "TraceStack.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;

namespace failsafe::internal {

struct State
{
    bool trapOff = false;
    bool started = false;
    TraceStack stack;
    MonitorFeed feed;
    bool errorWindowBusy = false;
    int userChoice = 0;
    bool endRequested = false;
    bool devEnvironment = false; // there is no development environment in this build
    bool silentRun = false;
    bool displayMode = false;
    QString logFile;
    bool separatorsRead = false;
    NumberSeparators separators;

    int waits = 0; // waits for the report window (or a monitor hold) now on the stack

    std::function<void()> endProgram;
    std::function<void(QWidget*, const QString&)> printer;
};

// The state every traced call looks at: reached inline, as every push and pop passes here.
extern State* currentState; // null until first asked for; reset() replaces the state
State& firstState();
inline State& st()
{
    State* s = currentState;
    return s ? *s : firstState();
}

// The time of the banners: the one clock of the program (tests replace it).
QDateTime now();

// While the report window is up (or the monitor holds the program), a push, pop or error entry waits here,
// letting the event loop run. Only one wait may stand on the stack: a push that finds one already there is
// dropped (throws TraceCallDropped), a pop or an error entry goes on without waiting (answered false).
bool waitUntilReportWindowCloses(bool isPush); // only while the window is up or the monitor holds
inline bool waitForReportWindow(bool isPush)
{
    const State& s = st();
    return (!s.errorWindowBusy && !s.feed.holding()) || waitUntilReportWindowCloses(isPush);
}

// The number of the failure in flight.
int failureNumber();

} // namespace failsafe::internal
