#include "modFAILSAFE.h"

#include "Clock.h"
#include "ErrorSound.h"
#include "PrintModule.h"
#include "Profile.h"
#include "Prompter.h"
#include "RuntimeError.h"
#include "SystemReport.h"
#include "TraceMonitor.h"
#include "Traced.h"
#include "frmFAILSAFE.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Slots 1 to 1000 hold entries; deeper levels are counted but not stored.
constexpr int maxLevels = 1000;
// The depth is a 16-bit count; a push beyond it is skipped.
constexpr int maxDepth = 32767;
// How many waits for the report window may stand on the stack at once (see waitForReportWindow).
constexpr int maxWaits = 1;

const QString clientVersion = QStringLiteral("1.30.07 (for 32-bit QuillScript)");

// One slot of the trace stack. A push keeps the pieces of its entry; the entry's text
// (" 3 : \t\tMODULE : SUB NAME : (args)") is put together only when something reads it: the error entry,
// the report window, a pop that is not its own procedure's. Most procedures leave before anyone looks.
struct TraceSlot
{
    bool used = false;
    bool numbered = true; // false only while the monitor is told of the push: the depth is not shown yet
    QString module;
    QString procedure;
    QString arguments;
    // While the call runs, its argument text may still be to be made: then it comes from here.
    const TraceArguments* deferred = nullptr;

    void clear() { *this = TraceSlot(); }
    QString argumentText() const { return deferred ? deferred->text() : arguments; }
};

// The text of the entry at `depth` as the trace stack shows it; empty for an empty slot.
QString entryText(int depth, const TraceSlot& slot)
{
    if (!slot.used) {
        return QString();
    }
    const QString number = slot.numbered ? QString::number(depth) : QString();
    const QString arguments = slot.argumentText();
    QString text;
    text.reserve(1 + number.size() + 3 + (depth - 1) + slot.module.size() + 3 + slot.procedure.size() + 3 +
                 arguments.size());
    if (slot.numbered) {
        text += QLatin1Char(' ');
        text += number;
        text += QLatin1String(" : ");
    }
    text += QString(depth - 1, QLatin1Char('\t'));
    text += slot.module;
    text += QLatin1String(" : ");
    text += slot.procedure;
    text += QLatin1String(" : ");
    text += arguments;
    return text;
}

struct State
{
    bool trapOff = false;
    bool started = false;
    std::vector<TraceSlot> traceStack; // slots 0 to 1000 once started; slot 0 unused
    int traceDepth = 0;
    bool errorWindowBusy = false;
    int userChoice = 0;
    bool endRequested = false;
    bool devEnvironment = false; // there is no development environment in this build
    bool silentRun = false;
    bool displayMode = false;
    QString logFile;
    bool separatorsRead = false;
    QString decimalSeparator;
    QString thousandsSeparator;

    int waits = 0;        // waits for the report window (or a monitor hold) now on the stack
    bool holding = false; // the trace monitor holds the program

    TraceMonitorLink monitor;
    bool monitorActive = false;
    qint32 traceEventCount = 0;
    QVector<qint64> traceTimes;
    QString monitorPrefix;
    qint64 pushCost = 0;
    qint64 popCost = 0;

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
    void pushDeferred(const QString& module, const QString& procedure, const TraceArguments& arguments) override;
    void settle(const TraceArguments& arguments) noexcept override;
    int error(int number, int line, const QString& description) override { return fsERROR(number, line, description); }
};

FailsafeTrap& theTrap()
{
    static FailsafeTrap trap;
    return trap;
}

QString programBaseName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString programFolder()
{
    QString folder = QCoreApplication::applicationDirPath();
    if (folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
    }
    return folder;
}

QString bannerStamp()
{
    const QDateTime when = ClockNow();
    return when.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ') + when.toString(QStringLiteral("HH:mm:ss"));
}

QString startBanner()
{
    return QStringLiteral("Start QS/FAILSAFE client v") + clientVersion + QStringLiteral(" data capture - ") +
           bannerStamp();
}

QString stopBanner()
{
    return QStringLiteral("Stop QS/FAILSAFE client v") + clientVersion + QStringLiteral(" data capture - ") +
           bannerStamp();
}

// Blanks only, as the trace entries are built with blanks and TABs that mean different things.
QString trimBlanks(const QString& text)
{
    int from = 0;
    int to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' ')) {
        ++from;
    }
    while (to > from && text.at(to - 1) == QLatin1Char(' ')) {
        --to;
    }
    return text.mid(from, to - from);
}

QString trimLeadingBlanks(const QString& text)
{
    int from = 0;
    while (from < text.size() && text.at(from) == QLatin1Char(' ')) {
        ++from;
    }
    return text.mid(from);
}

// Module and procedure of a trace entry (" 3 : \t\tMODULE : SUB NAME : (args)").
void splitTraceEntry(const QString& entry, QString& module, QString& procedure)
{
    module.clear();
    procedure.clear();
    if (entry.isEmpty()) {
        return;
    }
    QString text = entry;
    const int depthColon = text.indexOf(QLatin1Char(':'));
    if (depthColon >= 0) {
        text = trimLeadingBlanks(text.mid(depthColon + 1));
    }
    for (int tab = text.indexOf(QLatin1Char('\t')); tab >= 0; tab = text.indexOf(QLatin1Char('\t'))) {
        text = trimLeadingBlanks(text.mid(tab + 1));
    }
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        return;
    }
    module = trimBlanks(text.left(colon));
    const int start = colon + 2;
    const int end = text.indexOf(QLatin1Char(':'), start);
    procedure = trimBlanks(end < 0 ? text.mid(start) : text.mid(start, end - start));
}

// While the report window is up (or the monitor holds the program), a push, pop or error entry waits here,
// letting the event loop run. Timer ticks keep coming during that wait; each would start a traced call that
// waits in its turn, one frame above the other, for as long as the window stays up. So only one wait may
// stand on the stack: a push that finds one already there is dropped (TraceCallDropped, the call does not
// happen), and a pop or an error entry goes on without waiting (answered false).
bool waitForReportWindow(bool isPush)
{
    State& s = st();
    if (!s.errorWindowBusy && !s.holding) {
        return true;
    }
    if (s.waits >= maxWaits) {
        if (isPush) {
            throw TraceCallDropped();
        }
        return false;
    }
    ++s.waits;
    while (st().errorWindowBusy || st().holding) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    --st().waits;
    return true;
}

qint64 monitorClock()
{
    State& s = st();
    return s.monitor.isOpen() ? qint64(s.monitor.query(0)) : 0;
}

void sendMonitorLine(const QString& line)
{
    State& s = st();
    if (!s.monitorActive) {
        return;
    }
    if (s.monitor.sendLine(line) == 0) {
        // The monitor wants no more lines in this run.
        s.monitorActive = false;
        s.monitor.close();
    }
}

QString traceLine(int depth, const QString& arrow, const QString& text)
{
    State& s = st();
    const MemoryStatus memory = memoryStatus();
    return s.monitorPrefix + QLatin1Char('[') + QStringLiteral("%1").arg(s.traceEventCount, 5, 10, QLatin1Char('0')) +
           QStringLiteral("] [") + pfFormatNumber(double(s.traceTimes.at(depth)) / 1000000.0, NumberForm::TimeStamp) +
           QStringLiteral("] ") + arrow + text + QStringLiteral(" [res =") + QLatin1Char(' ') +
           QString::number(memory.loadPercent) + QStringLiteral("%, mem = ") +
           pfFormatNumber(double(memory.availableBytes), NumberForm::Grouped) + QLatin1Char(']');
}

// The monitor may ask the program to hold between two procedure entries: its windows are disabled and the
// event loop runs until the monitor lets go.
void holdCheck()
{
    State& s = st();
    if (!s.monitorActive || s.monitor.query(1) == 0) {
        return;
    }
    QList<QPointer<QWidget>> disabled;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isEnabled()) {
            window->setEnabled(false);
            disabled << window;
        }
    }
    if (s.monitor.query(1) != 0) {
        s.monitor.activateMonitorWindow();
    }
    s.holding = true;
    ++s.waits;
    while (s.monitor.isOpen() && s.monitor.query(1) != 0 && s.monitor.query(2) == 0) {
        QEventLoop pause;
        QTimer::singleShot(50, &pause, &QEventLoop::quit);
        pause.exec();
    }
    --s.waits;
    s.holding = false;
    for (const QPointer<QWidget>& window : disabled) {
        if (window) {
            window->setEnabled(true);
        }
    }
}

void readSeparators()
{
    State& s = st();
    if (s.separatorsRead) {
        return;
    }
    s.separatorsRead = true;
    s.thousandsSeparator =
        GetProfileString(QStringLiteral("INTL"), QStringLiteral("sThousand"), QStringLiteral(",")).left(1);
    s.decimalSeparator =
        GetProfileString(QStringLiteral("INTL"), QStringLiteral("sDecimal"), QStringLiteral(".")).left(1);
}

// The user's own folder for this program's state: $XDG_STATE_HOME (an absolute path), else ~/.local/state,
// then the program's name.
QString userStateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return base + QLatin1Char('/') + programBaseName();
}

// Opens the error log for appending (created when missing, the configured folder never) and answers the path
// opened. When the configured file cannot be written there (a program installed where the user cannot
// write), the same file name in the user's state folder takes the records, so that none is silently lost.
// Empty when there is no log or neither place can be written.
QString openLog(QFile& log)
{
    const QString configured = st().logFile;
    if (configured.isEmpty()) {
        return QString();
    }
    log.setFileName(configured);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return configured;
    }
    const QString folder = userStateFolder();
    const QString own = folder + QLatin1Char('/') + QFileInfo(configured).fileName();
    log.setFileName(own);
    if (QDir().mkpath(folder) && log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return own;
    }
    return QString();
}

void appendLogRecord(const frmFAILSAFE& window, QFile& log)
{
    if (!log.isOpen()) {
        return;
    }
    const QString indent(14, QLatin1Char(' '));
    QStringList lines;
    lines << startBanner() << QString(65, QLatin1Char('*')) << QStringLiteral("Error Information");
    lines << indent + window.nsCtrlLabel7->text() + window.ErrType->text();
    lines << indent + window.nsCtrlLabel1->text() + window.ErrModule->text();
    lines << indent + window.nsCtrlLabel2->text() + window.ErrProcedure->text();
    lines << indent + window.nsCtrlLabel4->text() + window.ErrLine->text();
    lines << indent + window.nsCtrlLabel5->text() + window.ErrNo->text();
    lines << indent + window.nsCtrlLabel6->text() + window.ErrText->text();
    lines << QString() << QStringLiteral("Call Tree & Arguments");
    for (int i = 0; i < window.nsCtrlCalls->count(); ++i) {
        lines << indent + window.nsCtrlCalls->item(i)->text();
    }
    lines << QString() << QStringLiteral("System State Information");
    lines << window.reportText();
    lines << stopBanner();
    log.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    // Closed here, before End Program may end the process without unwinding.
    log.close();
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
    try {
        s.traceStack.assign(std::size_t(maxLevels + 1), TraceSlot());
        s.started = true;
        s.traceTimes = QVector<qint64>(maxLevels + 1, 0);
        const bool monitorFound = s.monitor.open();

        const QString settings = findFileNoCase(WindowsDir(), QStringLiteral("zentrova.ini"));
        if (QFileInfo(settings).isFile()) {
            s.silentRun = leadingNumber(GetPrivateProfileString(QStringLiteral("ErrorReporting"),
                                                                QStringLiteral("SilentRun"), QString(), settings)) > 0;
            s.displayMode =
                leadingNumber(GetPrivateProfileString(QStringLiteral("ErrorReporting"), QStringLiteral("DisplayMode"),
                                                      QString(), settings)) > 0;
            const QString log =
                GetPrivateProfileString(QStringLiteral("LogFile"), QStringLiteral("LogFile"), QString(), settings)
                    .left(127);
            if (!log.isEmpty()) {
                // A bare file name lives in the program's folder.
                s.logFile = log.contains(QLatin1Char('/')) ? log : programFolder() + QLatin1Char('/') + log;
            }
        }
        s.devEnvironment = false;

        s.monitorPrefix = QLatin1Char('[') + programBaseName() + QStringLiteral("] ");
        if (monitorFound) {
            s.monitorActive = true;
            s.traceTimes[0] = monitorClock();
            sendMonitorLine(s.monitorPrefix + startBanner());
        }
    } catch (...) {
        pfErr(failureNumber(), QStringLiteral("fsSTART()"));
    }
}

namespace {

// fsPUSH, with the argument text either given or still to be made (deferred).
void pushEntry(const QString& module, const QString& procedure, const QString& arguments,
               const TraceArguments* deferred)
{
    State& s = st();
    if (!s.started) {
        fsSTART();
    }
    if (s.trapOff) {
        return;
    }
    waitForReportWindow(true);
    try {
        std::optional<qint64> calibrationBase;
        if (s.monitorActive && s.traceEventCount == 0) {
            calibrationBase = monitorClock() - s.traceTimes.value(0);
        }
        if (s.traceDepth >= maxDepth) {
            return;
        }
        ++s.traceDepth;
        ++s.traceEventCount;
        const int depth = s.traceDepth;
        if (depth <= maxLevels && std::size_t(depth) < s.traceStack.size()) {
            TraceSlot& slot = s.traceStack[std::size_t(depth)];
            slot.used = true;
            slot.module = module;
            slot.procedure = procedure;
            slot.arguments = arguments;
            slot.deferred = deferred;
            if (deferred) {
                deferred->mark = depth;
            }
            if (s.monitorActive) {
                // The monitor line shows the entry without its depth; so does the slot until the line is sent
                // and the monitor lets the program go on.
                slot.numbered = false;
                const QString text = entryText(depth, slot);
                s.traceTimes[depth] = monitorClock() - s.traceTimes.value(0) - s.pushCost;
                sendMonitorLine(traceLine(depth, QStringLiteral("->"), text));
                holdCheck();
                s.traceStack[std::size_t(depth)].numbered = true;
            }
        }
        if (calibrationBase) {
            s.pushCost = monitorClock() - s.traceTimes.value(0) - *calibrationBase;
        }
    } catch (...) {
        // A push never reports anything.
    }
}

} // namespace

void fsPUSH(const QString& module, const QString& procedure, const QString& arguments)
{
    pushEntry(module, procedure, arguments, nullptr);
}

void FailsafeTrap::pushDeferred(const QString& module, const QString& procedure, const TraceArguments& arguments)
{
    arguments.mark = 0;
    pushEntry(module, procedure, QString(), &arguments);
}

// The call ends: an entry of it still on the stack (its pop did not take it) keeps its text from now on.
void FailsafeTrap::settle(const TraceArguments& arguments) noexcept
{
    const int depth = std::exchange(arguments.mark, 0);
    std::vector<TraceSlot>& stack = st().traceStack;
    if (depth < 1 || std::size_t(depth) >= stack.size() || stack[std::size_t(depth)].deferred != &arguments) {
        return;
    }
    TraceSlot& slot = stack[std::size_t(depth)];
    try {
        slot.arguments = arguments.text();
    } catch (...) {
    }
    slot.deferred = nullptr;
}

void fsPOP(const QString& module, const QString& procedure, const QString& result)
{
    State& s = st();
    if (s.trapOff) {
        return;
    }
    waitForReportWindow(false);
    try {
        const int depth = s.traceDepth;
        if (depth > maxLevels) {
            // Nothing was stored this deep: the pop is taken on trust.
            --s.traceDepth;
            ++s.traceEventCount;
            return;
        }
        if (depth < 1 || std::size_t(depth) >= s.traceStack.size()) {
            return;
        }
        TraceSlot& slot = s.traceStack[std::size_t(depth)];
        // The entry is this procedure's when its text holds "module : procedure"; the pieces it was made of
        // tell at once in the usual case, the text itself otherwise.
        if (!(slot.used && slot.module == module && slot.procedure == procedure) &&
            !entryText(depth, slot).contains(module + QStringLiteral(" : ") + procedure)) {
            return;
        }
        std::optional<qint64> calibrationBase;
        if (s.monitorActive && s.traceEventCount == 1) {
            calibrationBase = monitorClock() - s.traceTimes.value(0);
        }
        slot.clear();
        ++s.traceEventCount;
        if (s.monitorActive) {
            s.traceTimes[depth] = monitorClock() - s.traceTimes.value(0) - s.popCost;
            const QString text = QString(depth - 1, QLatin1Char('\t')) + module + QStringLiteral(" : ") + procedure +
                                 QStringLiteral(" : ") + result;
            sendMonitorLine(traceLine(depth, QStringLiteral("<-"), text));
        }
        --s.traceDepth;
        if (calibrationBase) {
            s.popCost = monitorClock() - s.traceTimes.value(0) - *calibrationBase;
        }
    } catch (...) {
        // A pop never reports anything.
    }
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
    std::unique_ptr<frmFAILSAFE> window;
    QFile log;
    bool failed = false;

    try {
        logOnly = !waitForReportWindow(false);
        if (!s.started) {
            fsSTART();
        }
        const QString category = errorCategory(number);
        window = std::make_unique<frmFAILSAFE>();
        window->ErrType->setText(QLatin1Char(' ') + category + QStringLiteral(" error"));
        window->nsCtrlCalls->clear();
    } catch (...) {
        pfErr(failureNumber(), QStringLiteral("fsERROR()"));
        failed = true;
    }

    if (!failed) {
        QString module;
        QString procedure;
        try {
            for (int depth = std::min(s.traceDepth, maxLevels); depth >= 1; --depth) {
                if (std::size_t(depth) < s.traceStack.size() && s.traceStack[std::size_t(depth)].used) {
                    splitTraceEntry(entryText(depth, s.traceStack[std::size_t(depth)]), module, procedure);
                    break;
                }
            }
        } catch (...) {
        }
        try {
            if (!s.devEnvironment) {
                window->nsCtrlGoto->hide();
                window->nsCtrlMore->hide();
                window->centerOnScreen();
            }
            if (s.displayMode) {
                window->centerOnScreen();
            }
        } catch (...) {
        }
        try {
            window->ErrModule->setText(QLatin1Char(' ') + module);
            window->ErrProcedure->setText(QLatin1Char(' ') + procedure);
            window->ErrLine->setText(line == 0 ? QStringLiteral(" <unavailable: line numbers not used>")
                                               : QLatin1Char(' ') + QString::number(line));
            window->ErrNo->setText(QLatin1Char(' ') + QString::number(number));
            window->ErrText->setText(QLatin1Char(' ') + description);
        } catch (...) {
        }
        try {
            if (s.monitorActive) {
                sendMonitorLine(s.monitorPrefix + QStringLiteral("ERROR") + QLatin1Char(' ') + QString::number(number) +
                                QStringLiteral(" at") + QLatin1Char(' ') + module + QStringLiteral(" : ") + procedure +
                                QLatin1Char(' ') + QStringLiteral(": Line") + window->ErrLine->text() +
                                QStringLiteral(" : ") + description);
            }
        } catch (...) {
        }
        try {
            for (int depth = 1; depth <= s.traceDepth && depth <= maxLevels && std::size_t(depth) < s.traceStack.size();
                 ++depth) {
                window->nsCtrlCalls->addItem(entryText(depth, s.traceStack[std::size_t(depth)]));
            }
            window->nsCtrlCalls->addItem(QString(5, QLatin1Char(' ')) + QString(s.traceDepth, QLatin1Char('\t')) +
                                         QStringLiteral("ERROR: ") + description.toUpper() + QStringLiteral(" NO: ") +
                                         QString::number(number));
            window->nsCtrlCalls->setCurrentRow(window->nsCtrlCalls->count() - 1);
        } catch (...) {
        }
        try {
            // The notice names the file the record goes to, wherever that turned out to be.
            window->showLogFile(openLog(log));
        } catch (...) {
        }

        if (!s.silentRun && !logOnly) {
            try {
                playErrorSound();
                pointer.restore();
                window->exec();
                result = s.devEnvironment ? s.userChoice : 0;
            } catch (...) {
                pfErr(failureNumber(), QStringLiteral("fsERROR()"));
                failed = true;
            }
        } else {
            pointer.restore();
        }
    }

    if (!failed) {
        try {
            appendLogRecord(*window, log);
        } catch (...) {
        }
        if (s.endRequested) {
            s.endRequested = false;
            endProgramNow();
        }
    }

    log.close();
    window.reset();
    if (!logOnly) {
        s.errorWindowBusy = false;
    }
    return result;
}

void pfErr(int number, const QString& procedure)
{
    Q_UNUSED(procedure); // kept for a debugger; not shown
    const int line = 0;
    QString detail;
    if (number == 32766) {
        detail = QStringLiteral(
            "The program is too deeply nested. The error handler can only handle 1000 levels of recursion.");
    } else if (number == 32767) {
        detail = QStringLiteral("The error handler was not initialized before a call to 'fsPOP()' was made.");
    } else {
        detail = RuntimeError::standardDescription(number) + QStringLiteral(" : ") + QString::number(line) +
                 QStringLiteral(" : ") + QString::number(number);
    }
    try {
        msgBox(QStringLiteral("There has been an error in the internal error handler.") + QStringLiteral("\r\n") +
                   detail,
               programBaseName() + QStringLiteral(" - Internal Error Handler"), MsgIcon::Critical, MsgButtons::Ok);
    } catch (...) {
        try {
            msgBox(QStringLiteral("An internal error ") + QString::number(number) +
                       QStringLiteral(" has occured in module FAILSAFE, proceure pfErr(), line ") +
                       QString::number(line),
                   programBaseName(), MsgIcon::None, MsgButtons::Ok);
        } catch (...) {
        }
    }
}

QString pfFormatNumber(double value, NumberForm form)
{
    readSeparators();
    const State& s = st();
    const bool negative = value < 0;
    const QString sign = negative ? QStringLiteral("-") : QString();
    const double magnitude = std::fabs(value);
    if (form == NumberForm::TimeStamp) {
        const double whole = std::floor(magnitude);
        const qint64 seconds = qint64(std::fmod(whole, 100000.0));
        // Cut, not rounded; the small addend keeps 0.000001 (not exact in binary) from reading 0.000000.
        qint64 micros = qint64(std::floor((magnitude - whole) * 1000000.0 + 1e-6));
        micros = std::min<qint64>(micros, 999999);
        return sign + QStringLiteral("%1").arg(seconds, 5, 10, QLatin1Char('0')) + s.decimalSeparator +
               QStringLiteral("%1").arg(micros, 6, 10, QLatin1Char('0'));
    }
    QString digits = QString::number(std::floor(magnitude + 0.5), 'f', 0);
    const qsizetype length = digits.size();
    // Right to left, so that each insertion leaves the places of the next ones alone.
    for (int last : {3, 6, 9}) {
        if (length > last) {
            digits.insert(length - last, s.thousandsSeparator);
        }
    }
    return sign + digits;
}

QString errorCategory(int n)
{
    auto in = [n](int from, int to) { return n >= from && n <= to; };
    auto oneOf = [n](std::initializer_list<int> numbers) {
        return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
    };

    if (in(3, 51)) {
        return QStringLiteral("General run-time");
    }
    if (oneOf({3006, 3008, 3009, 3045, 3046, 3186, 3187, 3188, 3189, 3196, 3197, 3211, 3212, 3218, 3225, 3260, 3261}) ||
        in(3050, 3052)) {
        return QStringLiteral("ODBC Network");
    }
    if (n == 70) {
        return QStringLiteral("Network ");
    }
    if (in(52, 76) || oneOf({708, 712, 713, 716, 719, 722, 725, 730, 731})) {
        return QStringLiteral("File System (disk, directory or file) access");
    }
    if (in(91, 95)) {
        return QStringLiteral("Non-initialzed object or variant");
    }
    if (in(281, 298)) {
        return QStringLiteral("Dynamic Data Exchange protocol");
    }
    if (n == 260 || in(320, 394)) {
        return QStringLiteral("Form, control, property or object value");
    }
    if (in(400, 404) || n == 426) {
        return QStringLiteral("Form or MDI child form");
    }
    if (in(420, 425)) {
        return QStringLiteral("Object reference");
    }
    if (in(429, 451)) {
        return QStringLiteral("Object Linking and Embedding");
    }
    if (oneOf({460, 461, 520, 521})) {
        return QStringLiteral("Clipboard access or format");
    }
    if (oneOf({480, 481, 485})) {
        return QStringLiteral("Picturebox or image control");
    }
    if (in(482, 484)) {
        return QStringLiteral("Printer access");
    }
    if (n == 457 || in(600, 646)) {
        return QStringLiteral("ODBC");
    }
    if (oneOf({2055, 2390, 2442, 2443, 3393, 3394, 3414, 3415}) || in(2420, 2439) || in(2445, 2477) || in(3000, 3037) ||
        in(3039, 3071) || in(3073, 3342) || in(3344, 3346) || in(3349, 3356) || in(3358, 3362) || in(3364, 3390) ||
        in(3396, 3412) || in(3418, 3423) || in(3428, 3440) || in(3442, 3444)) {
        return QStringLiteral("Data Access");
    }
    if (in(708, 785)) {
        return QStringLiteral("Design-time");
    }
    if (in(30000, 30019) || in(32001, 32015)) {
        return QStringLiteral("Grid control");
    }
    if (n == 31001 || n == 31039) {
        return QStringLiteral("OLE Automation Error");
    }
    if (in(20476, 20478) || n == 24574 || in(28660, 28671) || in(32751, 32766)) {
        return QStringLiteral("Common Dialog");
    }
    if (in(31999, 32767)) {
        return QStringLiteral("Custom Control or user defined");
    }
    return QStringLiteral("Miscellaneous");
}

long long leadingNumber(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
        if (value < 1000000000000000LL) {
            value = value * 10 + (text.at(i).unicode() - '0');
        }
    }
    return negative ? -value : value;
}

namespace failsafe {

bool started()
{
    return st().started;
}

int traceDepth()
{
    return st().traceDepth;
}

QString traceEntry(int depth)
{
    const State& s = st();
    return depth >= 1 && std::size_t(depth) < s.traceStack.size() ? entryText(depth, s.traceStack[std::size_t(depth)])
                                                                  : QString();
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

void setEndProgram(std::function<void()> endProgram)
{
    st().endProgram = std::move(endProgram);
}

void setReportPrinter(std::function<void(QWidget*, const QString&)> printer)
{
    st().printer = std::move(printer);
}

} // namespace failsafe
