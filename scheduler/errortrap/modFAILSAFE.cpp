#include "modFAILSAFE.h"

#include "BestEffort.h"
#include "ErrorLog.h"
#include "ErrorRecord.h"
#include "ErrorSound.h"
#include "MonitorFeed.h"
#include "PrintModule.h"
#include "Profile.h"
#include "Prompter.h"
#include "RuntimeError.h"
#include "TraceStack.h"
#include "Traced.h"
#include "frmFAILSAFE.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// How many waits for the report window may stand on the stack at once (see waitForReportWindow).
constexpr int maxWaits = 1;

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

    std::function<QDateTime()> clock;
    std::function<void()> endProgram;
    std::function<void(QWidget*, const QString&)> printer;
};

std::unique_ptr<State>& statePointer()
{
    static std::unique_ptr<State> state = std::make_unique<State>();
    return state;
}

State& st()
{
    return *statePointer();
}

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
    if (folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
    }
    return folder;
}

QDateTime now()
{
    return st().clock ? st().clock() : QDateTime::currentDateTime();
}

// While the report window is up (or the monitor holds the program), a push, pop or error entry waits here,
// letting the event loop run. Timer ticks keep coming during that wait; each would start a traced call that
// waits in its turn, one frame above the other, for as long as the window stays up. So only one wait may
// stand on the stack: a push that finds one already there is dropped (TraceCallDropped, the call does not
// happen), and a pop or an error entry goes on without waiting (answered false).
bool waitForReportWindow(bool isPush)
{
    State& s = st();
    if (!s.errorWindowBusy && !s.feed.holding()) {
        return true;
    }
    if (s.waits >= maxWaits) {
        if (isPush) {
            throw TraceCallDropped();
        }
        return false;
    }
    ++s.waits;
    while (st().errorWindowBusy || st().feed.holding()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    --st().waits;
    return true;
}

void readSeparators()
{
    State& s = st();
    if (s.separatorsRead) {
        return;
    }
    s.separatorsRead = true;
    s.separators.thousands =
        GetProfileString(QStringLiteral("INTL"), QStringLiteral("sThousand"), QStringLiteral(",")).left(1);
    s.separators.decimal =
        GetProfileString(QStringLiteral("INTL"), QStringLiteral("sDecimal"), QStringLiteral(".")).left(1);
}

void endProgramNow()
{
    State& s = st();
    if (s.endProgram) {
        s.endProgram();
        return;
    }
    std::fflush(nullptr);
    std::_Exit(0);
}

// Puts the arrow-and-hourglass pointer up and takes it down again once.
class BusyPointer
{
public:
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyPointer() { restore(); }
    void restore()
    {
        if (up_) {
            up_ = false;
            QGuiApplication::restoreOverrideCursor();
        }
    }

private:
    bool up_ = true;
};

int failureNumber()
{
    return RuntimeError::fromCurrentException().number();
}

// fsPUSH, with the argument text either given or to be had from the call's frame (deferred).
void pushEntry(const QString& module, const QString& procedure, const QString& arguments, tracing::DeferredFrame* frame)
{
    State& s = st();
    if (!s.started) {
        fsSTART();
    }
    if (s.trapOff) {
        return;
    }
    waitForReportWindow(true);
    // A push never reports anything.
    bestEffort([&] {
        const auto calibration = s.feed.calibrationStart(MonitorFeed::Event::Push);
        const int depth = s.stack.push(module, procedure, arguments, frame);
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

// The record of a failure at the current depth, as far as it can be put together.
ErrorRecord errorRecord(int number, int line, const QString& description)
{
    const State& s = st();
    ErrorRecord record;
    record.category = errorCategory(number);
    record.number = number;
    record.line = line;
    record.description = description;
    bestEffort([&] { s.stack.innermostProcedure(record.module, record.procedure); });
    bestEffort([&] {
        record.calls = s.stack.entries();
        record.calls << errorCallLine(s.stack.depth(), number, description);
    });
    return record;
}

// Shows the record in the report window and waits for the user's answer; the window adds the system report
// to the record when it builds one.
int showReportWindow(ErrorRecord& record, BusyPointer& pointer)
{
    State& s = st();
    frmFAILSAFE window;
    if (!s.devEnvironment) {
        bestEffort([&] {
            window.nsCtrlGoto->hide();
            window.nsCtrlMore->hide();
        });
    }
    bestEffort([&] { window.centerOnScreen(); });
    bestEffort([&] { window.showRecord(record); });
    playErrorSound();
    pointer.restore();
    window.exec();
    record.systemReport = window.record().systemReport;
    return s.devEnvironment ? s.userChoice : 0;
}

} // namespace

void installFailsafe()
{
    setTraceTrap(&theTrap());
}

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
            s.started = true;
            const bool monitorFound = s.feed.open();

            const QString settings = findFileNoCase(WindowsDir(), QStringLiteral("zentrova.ini"));
            if (QFileInfo(settings).isFile()) {
                const auto setting = [&](const QString& section, const QString& key) {
                    return GetPrivateProfileString(section, key, QString(), settings);
                };
                s.silentRun = leadingNumber(setting(QStringLiteral("ErrorReporting"), QStringLiteral("SilentRun"))) > 0;
                s.displayMode =
                    leadingNumber(setting(QStringLiteral("ErrorReporting"), QStringLiteral("DisplayMode"))) > 0;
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
        const int depth = s.stack.depth();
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

int fsERROR(int number, int line, const QString& description)
{
    State& s = st();
    if (s.trapOff) {
        return 0;
    }
    BusyPointer pointer;
    int result = 0;
    // A failure that cannot wait for the report window already up is written to the log only.
    bool logOnly = false;
    ErrorRecord record;
    QFile log;
    bool failed = !bestEffort(
        [&] {
            logOnly = !waitForReportWindow(false);
            if (!s.started) {
                fsSTART();
            }
            record = errorRecord(number, line, description);
        },
        [] { pfErr(failureNumber(), QStringLiteral("fsERROR()")); });

    if (!failed) {
        bestEffort([&] {
            if (s.feed.active()) {
                s.feed.sendLine(s.feed.prefix() + QStringLiteral("ERROR") + QLatin1Char(' ') + QString::number(number) +
                                QStringLiteral(" at") + QLatin1Char(' ') + record.module + QStringLiteral(" : ") +
                                record.procedure + QLatin1Char(' ') + QStringLiteral(": Line") +
                                errorFieldText(record, ErrorField::Line) + QStringLiteral(" : ") + description);
            }
        });
        // The notice names the file the record goes to, wherever that turned out to be.
        bestEffort([&] { record.logFile = openErrorLog(log, s.logFile); });

        if (!s.silentRun && !logOnly) {
            failed = !bestEffort([&] { result = showReportWindow(record, pointer); },
                                 [] { pfErr(failureNumber(), QStringLiteral("fsERROR()")); });
        } else {
            pointer.restore();
        }
    }

    if (!failed) {
        bestEffort([&] { appendErrorRecord(log, record, now()); });
        if (s.endRequested) {
            s.endRequested = false;
            endProgramNow();
        }
    }

    log.close();
    if (!logOnly) {
        s.errorWindowBusy = false;
    }
    return result;
}

void pfErr(int number, const QString& procedure)
{
    Q_UNUSED(procedure); // kept for a debugger; not shown
    const int line = 0;
    bestEffort(
        [&] {
            msgBox(QStringLiteral("There has been an error in the internal error handler.") + QStringLiteral("\r\n") +
                       internalErrorDetail(number),
                   programBaseName() + QStringLiteral(" - Internal Error Handler"), MsgIcon::Critical, MsgButtons::Ok);
        },
        [&] {
            msgBox(QStringLiteral("An internal error ") + QString::number(number) +
                       QStringLiteral(" has occured in module FAILSAFE, proceure pfErr(), line ") +
                       QString::number(line),
                   programBaseName(), MsgIcon::None, MsgButtons::Ok);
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

void setErrorWindowBusy(bool busy)
{
    st().errorWindowBusy = busy;
}

void setUserChoice(int choice)
{
    st().userChoice = choice;
}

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
    statePointer() = std::make_unique<State>();
    installFailsafe();
}

void setClock(std::function<QDateTime()> clock)
{
    st().clock = std::move(clock);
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
