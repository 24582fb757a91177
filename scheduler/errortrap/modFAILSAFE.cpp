/*
 * Runs the trace pushes and pops against one replaceable State that holds the stack, the monitor
 * feed, the settings and the report window's flags. A push starts the trap if need be, waits while
 * the report window is up or the monitor holds the program, stores its entry and then feeds the
 * monitor. A pop waits likewise, but drops the top entry only when it is its own. With the trap
 * off, neither changes the stack. The failsafe functions give the window and the tests the same
 * State, and reset() puts a fresh one in its place.
 */
#include "modFAILSAFE.h"

#include "BestEffort.h"
#include "Clock.h"
#include "ErrorLog.h"
#include "FailsafeState.h"
#include "PrintModule.h"
#include "Profile.h"
#include "RuntimeError.h"
#include "Traced.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>

#include <memory>

using namespace failsafe::internal;

namespace {

// How many waits for the report window may stand on the stack at once (see waitForReportWindow).
constexpr int maxWaits = 1;

// Owns the state currentState points to (constant-initialised, so reachable from any start-up code).
std::unique_ptr<State> ownedState;

// Assigning the new State destroys the previous one, so a State& obtained before this call must
// not be used after it.
State& replaceState()
{
    ownedState = std::make_unique<State>();
    currentState = ownedState.get();
    return *currentState;
}

// Holds no data of its own: the calls end up in the current State, so the same object stays valid
// across reset().
class FailsafeTrap final : public TraceTrap
{
public:
    bool trapOff() const override { return st().trapOff; }
    void push(const QString& module, const QString& procedure, const QString& arguments) override
    {
        fsPUSH(module, procedure, arguments);
    }
    void pop(const QString& module, const QString& procedure, const QString& result) override
    {
        fsPOP(module, procedure, result);
    }
    void pushDeferred(const QString& module, const QString& procedure, tracing::DeferredFrame& frame) override;
    void settle(tracing::DeferredFrame& frame) noexcept override { st().stack.settle(frame); }
    int error(int number, int line, const QString& description) override { return fsERROR(number, line, description); }
};

FailsafeTrap& theTrap()
{
    static FailsafeTrap trap;
    return trap;
}

QString programFolder()
{
    QString folder = QCoreApplication::applicationDirPath();
    // Only a program in the root folder leaves a slash here: "/" becomes the empty text, and
    // adding "/" and a file name then gives "/name", not "//name".
    if (folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
    }
    return folder;
}

void readSeparators()
{
    State& s = st();
    if (s.separatorsRead) {
        return;
    }
    // Set before the reading, so the profile is read once per State; a later change to it shows
    // only after reset().
    s.separatorsRead = true;
    s.separators.thousands =
        GetProfileString(QStringLiteral("INTL"), QStringLiteral("sThousand"), QStringLiteral(",")).left(1);
    s.separators.decimal =
        GetProfileString(QStringLiteral("INTL"), QStringLiteral("sDecimal"), QStringLiteral(".")).left(1);
}

// fsPUSH, with the argument text either given or to be had from the call's frame (deferred).
void pushEntry(const QString& module, const QString& procedure, const QString& arguments, tracing::DeferredFrame* frame)
{
    State& s = st();
    // With the trap off, fsSTART returns without starting, and the next test ends the push.
    if (!s.started) {
        fsSTART();
    }
    if (s.trapOff) {
        return;
    }
    // Stands outside bestEffort so that a TraceCallDropped from the wait reaches the traced call.
    // It also comes before the stack is touched, so a dropped push leaves no entry behind.
    waitForReportWindow(true);
    // A push never reports anything.
    bestEffort([&] {
        const auto calibration = s.feed.calibrationStart(MonitorFeed::Event::Push);
        const int depth = s.stack.push(module, procedure, arguments, frame);
        // Depth 0 means there is no entry to announce: the push is neither counted nor sent.
        if (depth == 0) {
            return;
        }
        s.feed.countEvent();
        if (s.feed.active() && s.stack.stored(depth)) {
            // The monitor line shows the entry without its depth; so does the slot until the line is sent
            // and the monitor lets the program go on.
            s.stack.setNumbered(depth, false);
            s.feed.pushed(depth, s.stack.entry(depth));
            s.feed.holdCheck(s.waits);
            s.stack.setNumbered(depth, true);
        }
        s.feed.calibrationEnd(MonitorFeed::Event::Push, calibration);
    });
}

} // namespace

namespace failsafe::internal {

State* currentState = nullptr;

State& firstState()
{
    return replaceState();
}

QDateTime now()
{
    return ClockNow();
}

// Timer ticks keep coming during a wait; each would start a traced call that waits in its turn, one frame
// above the other, for as long as the window stays up: hence the one wait.
bool waitUntilReportWindowCloses(bool isPush)
{
    State& s = st();
    // With a limit of 1, the first wait raises waits from 0 to 1. A call arriving from the event
    // loop then finds 1 >= 1: a push is dropped by exception, a pop gets false and goes on without
    // waiting.
    if (s.waits >= maxWaits) {
        if (isPush) {
            throw TraceCallDropped();
        }
        return false;
    }
    ++s.waits;
    // WaitForMoreEvents sleeps until something arrives instead of spinning, so both conditions are
    // tested again only after events have been handled.
    while (st().errorWindowBusy || st().feed.holding()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    --st().waits;
    return true;
}

// Reads the exception being handled, so it may be called only from within a handler.
int failureNumber()
{
    return RuntimeError::fromCurrentException().number();
}

} // namespace failsafe::internal

void installFailsafe()
{
    setTraceTrap(&theTrap());
}

// Switching the trap off between a push and its pop leaves the entry on the stack, because fsPOP
// returns before it looks there.
void setTrapOff(bool off)
{
    st().trapOff = off;
}

bool trapOff()
{
    return st().trapOff;
}

void fsSTART()
{
    State& s = st();
    if (s.trapOff || s.started) {
        return;
    }
    bestEffort(
        [&] {
            s.stack.allocate();
            // Set once the stack exists but before the settings are read: a failure further down
            // is reported once and not repeated at the next push, while a failed allocation leaves
            // the start to be tried again.
            s.started = true;
            const bool monitorFound = s.feed.open();

            const QString settings = findFileNoCase(WindowsDir(), QStringLiteral("zentrova.ini"));
            // Without the file, the settings keep the values the new State gave them.
            if (QFileInfo(settings).isFile()) {
                const auto setting = [&](const QString& section, const QString& key) {
                    return GetPrivateProfileString(section, key, QString(), settings);
                };
                s.silentRun = leadingNumber(setting(QStringLiteral("ErrorReporting"), QStringLiteral("SilentRun"))) > 0;
                s.displayMode =
                    leadingNumber(setting(QStringLiteral("ErrorReporting"), QStringLiteral("DisplayMode"))) > 0;
                // Cut to 127 characters before the folder is added. With the program in /opt/zv,
                // ZVERROR.LOG becomes /opt/zv/ZVERROR.LOG; an empty value leaves logFile alone.
                const QString log = setting(QStringLiteral("LogFile"), QStringLiteral("LogFile")).left(127);
                if (!log.isEmpty()) {
                    // A bare file name lives in the program's folder.
                    s.logFile = log.contains(QLatin1Char('/')) ? log : programFolder() + QLatin1Char('/') + log;
                }
            }
            s.devEnvironment = false;

            const QString prefix = QLatin1Char('[') + programBaseName() + QStringLiteral("] ");
            s.feed.start(prefix, monitorFound ? captureStartBanner(now()) : QString(), TraceStack::maxLevels);
        },
        [] { pfErr(failureNumber(), QStringLiteral("fsSTART()")); });
}

void fsPUSH(const QString& module, const QString& procedure, const QString& arguments)
{
    pushEntry(module, procedure, arguments, nullptr);
}

void FailsafeTrap::pushDeferred(const QString& module, const QString& procedure, tracing::DeferredFrame& frame)
{
    // Cleared first because pushEntry can return or throw before the stack is given the frame, and
    // the mark would otherwise keep an old value.
    frame.mark = 0;
    pushEntry(module, procedure, QString(), &frame);
}

void fsPOP(const QString& module, const QString& procedure, const QString& result)
{
    State& s = st();
    if (s.trapOff) {
        return;
    }
    waitForReportWindow(false);
    // A pop never reports anything.
    bestEffort([&] {
        // Read before the drop, since the monitor is told the depth the entry had, not the one
        // left afterwards.
        const int depth = s.stack.depth();
        // On a mismatch nothing is dropped, counted or sent.
        if (!s.stack.topIsOwn(module, procedure)) {
            return;
        }
        if (depth > TraceStack::maxLevels) {
            // Nothing was stored this deep: the pop is taken on trust.
            s.stack.dropTop();
            s.feed.countEvent();
            return;
        }
        const auto calibration = s.feed.calibrationStart(MonitorFeed::Event::Pop);
        s.stack.dropTop();
        s.feed.countEvent();
        if (s.feed.active()) {
            s.feed.popped(depth, module, procedure, result);
        }
        s.feed.calibrationEnd(MonitorFeed::Event::Pop, calibration);
    });
}

QString pfFormatNumber(double value, NumberForm form)
{
    readSeparators();
    return formatNumber(value, form, st().separators);
}

namespace failsafe {

bool started()
{
    return st().started;
}

int traceDepth()
{
    return st().stack.depth();
}

QString traceEntry(int depth)
{
    return st().stack.entry(depth);
}

bool silentRun()
{
    return st().silentRun;
}

bool displayMode()
{
    return st().displayMode;
}

QString logFile()
{
    return st().logFile;
}

bool errorWindowBusy()
{
    return st().errorWindowBusy;
}

// While this is true, traced calls wait in waitUntilReportWindowCloses, so whoever sets it must
// clear it again on every way out.
void setErrorWindowBusy(bool busy)
{
    st().errorWindowBusy = busy;
}

void setUserChoice(int choice)
{
    st().userChoice = choice;
}

// Only records the wish; nothing ends here.
void requestEnd()
{
    st().endRequested = true;
}

void printReport(QWidget* owner, const QString& text)
{
    if (st().printer) {
        st().printer(owner, text);
        return;
    }
    PrintString(owner, text, QStringLiteral("Zentrova Error"), QString(), QString());
}

void reset()
{
    // The new State has no replaced printer or end action, so tests must set theirs after reset(),
    // not before.
    replaceState();
    installFailsafe();
}

void setEndProgram(std::function<void()> endProgram)
{
    st().endProgram = std::move(endProgram);
}

void setReportPrinter(std::function<void(QWidget*, const QString&)> printer)
{
    st().printer = std::move(printer);
}

} // namespace failsafe
