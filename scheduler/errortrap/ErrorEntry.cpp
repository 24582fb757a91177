// The error entry: one failure reported in the report window (unless the run is silent) and in the error log,
// both from one ErrorRecord; and the message box for a failure inside the trap itself.

#include "modFAILSAFE.h"

#include "BestEffort.h"
#include "ErrorLog.h"
#include "ErrorRecord.h"
#include "ErrorSound.h"
#include "FailsafeState.h"
#include "Prompter.h"
#include "frmFAILSAFE.h"

#include <QFile>
#include <QGuiApplication>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

using namespace failsafe::internal;

namespace {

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
        bestEffort([&] { s.feed.error(record); });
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
