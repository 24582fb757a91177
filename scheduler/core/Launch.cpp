#include "Launch.h"

#include "DateTime.h"
#include "Engine.h"
#include "MyDir.h"
#include "NameEvent.h"
#include "Notifier.h"
#include "Profile.h"
#include "Prompter.h"
#include "RunHistory.h"
#include "RunRecorder.h"
#include "ShellOpen.h"
#include "StartRecord.h"
#include "Traced.h"

#include <functional>
#include <map>

namespace {

// The failure last shown for each event and the minute it was shown in: ticks of one start minute try a
// failing launch again, but the user is told once.
struct ShownFailure
{
    qint64 minute = -1;
    QString text;
};
std::map<qint16, ShownFailure> shownFailures;
// The schedule file the user has been told refuses our writes; told again only after a write to it has
// succeeded in between.
QString unwritableShownFor;

// A failed start is recorded in the run history with its shell code and told on the desktop as well as in the
// message. Not modal to the program: the tick goes on starting other events while the message is open.
void tell(const EventType& ThisEvent, int code, const QString& text, const QString& title, MsgIcon icon, bool byHand)
{
    AppendRun({RunStamp(),
               EventSection(ThisEvent.EventID),
               ThisEvent.Program,
               ThisEvent.CommandLine,
               QString::number(code) + (byHand ? ByHandMark : QString()),
               {}});
    NotifyFailure(title, text);
    prompter().notify(text, title, icon);
}

// A scheduled start that fails is tried at every tick of its minute, but the user is told once.
void tellOncePerMinute(const EventType& ThisEvent, int code, const QString& text, const QString& title, MsgIcon icon)
{
    const qint64 minute = Now().seconds() / 60;
    ShownFailure& shown = shownFailures[ThisEvent.EventID];
    if (shown.minute == minute && shown.text == text) {
        return;
    }
    shown = {minute, text};
    tell(ThisEvent, code, text, title, icon, false);
}

QString notFoundText(const EventType& ThisEvent)
{
    return ThisEvent.Program + QLatin1Char('\n') + QStringLiteral("is an invalid file. Please check and try again.");
}

QString shellErrorMessage(const EventType& ThisEvent, const QString& failure)
{
    return QStringLiteral("Error running ") + ThisEvent.Program + QLatin1Char('\n') + failure;
}

// Sets LastRun to `at` and writes it. When the file refuses the write the run still stands in memory (so the
// event is not started again in its minute) and the user is told once; false then.
bool recordRun(EventType& ThisEvent, const DateTime& at)
{
    ThisEvent.LastRun = at;
    if (WriteINI(Globals::ScheduleFile, EventSection(ThisEvent.EventID), ScheduleKeys::LastRun,
                 GeneralDate(ThisEvent.LastRun))) {
        ForgetUnrecordedRun(ThisEvent.EventID);
        unwritableShownFor.clear();
        return true;
    }
    KeepUnrecordedRun(ThisEvent.EventID, ThisEvent.LastRun);
    if (unwritableShownFor != Globals::ScheduleFile) {
        unwritableShownFor = Globals::ScheduleFile;
        prompter().notify(QStringLiteral("The run of ") + ThisEvent.Program +
                              QStringLiteral(" could not be recorded in ") + Globals::ScheduleFile + QLatin1Char('\n') +
                              QStringLiteral("Please check that the schedule file can be written."),
                          QStringLiteral("Schedule File Error"), MsgIcon::Exclamation);
    }
    return false;
}

// The run written down: LastRun, then the description that ends with it, then the list refreshed.
void writeRun(EventType& ThisEvent, EventListView& EventList, const DateTime& at)
{
    if (!recordRun(ThisEvent, at)) {
        return; // the file takes nothing now; the list stays as it is
    }
    WriteINI(Globals::ScheduleFile, ScheduleKeys::EventList, EventSection(ThisEvent.EventID),
             NameEvent(ThisEvent.Program, ThisEvent.CommandLine, ThisEvent.EventID));
    FillListWithEvents(EventList, false);
}

bool sameMinute(const DateTime& a, const DateTime& b)
{
    return a.seconds() / 60 == b.seconds() / 60;
}

} // namespace

QString ShellErrorText(int code)
{
    switch (code) {
    case 2:
        return QStringLiteral("File was not found.");
    case 3:
        return QStringLiteral("Path was not found.");
    case 5:
        return QStringLiteral("Attempt was made to dynamically link to a task, or there was a sharing or "
                              "network-protection error.");
    case 8:
        return QStringLiteral("There was insufficient memory to start the application.");
    case 11:
        return QStringLiteral("Executable file was invalid. Either it was not a Windows application or there was an "
                              "error in the .EXE image.");
    case 31:
        return QStringLiteral(
            "There is no association for the specified file type or if there is no association for the specified "
            "action within the file type.  Please make sure you associate an HTM extension with the browser you "
            "wish to use with Zentrova.  In Windows 95 you can set this under 'My Computer' | View | Options | "
            "File Types.");
    default:
        return QString();
    }
}

namespace {

// The file is the truth: an event removed from it by another program since the last load is not started, and
// nothing is written that would bring its section back.
bool stillListed(EventType& ThisEvent)
{
    if (!EventListed(ThisEvent.EventID)) {
        MakeEntryInert(ThisEvent);
        return false;
    }
    return true;
}

// Ordinary files only: a folder, a hidden file or nothing at all is no program.
bool programFound(const EventType& ThisEvent)
{
    return !MyDir(ThisEvent.Program).isEmpty();
}

// Opens the program through the shell, its start going into the run history under `tag`. The shell's code.
int openTagged(const EventType& ThisEvent, const RunTag& tag)
{
    return ShellOpen(ThisEvent.Program, ThisEvent.CommandLine, SchedulerFolder(), &tag);
}

void traceRunEvent(const std::function<void()>& body)
{
    tracedNoHandler(QLatin1String(MainWindowModule), QStringLiteral("SUB RUNEVENT"),
                    QStringLiteral("(ThisEvent=<EventType>)"), body);
}

const QString NotFoundTitle = QStringLiteral("Program Not Found");
const QString ShellErrorTitle = QStringLiteral("Shell Error");

} // namespace

void RunEvent(EventType& ThisEvent, EventListView& EventList)
{
    traceRunEvent([&] {
        if (!stillListed(ThisEvent)) {
            return;
        }
        if (!programFound(ThisEvent)) {
            tellOncePerMinute(ThisEvent, 2, notFoundText(ThisEvent), NotFoundTitle, MsgIcon::Critical);
            // Counts as run, so the rest of this minute's ticks pass it by.
            recordRun(ThisEvent, Now());
            return;
        }
        // Started in this minute already, by a scheduler that ended before it wrote LastRun (or before an edit
        // wrote LastRun=0): not again. What that one did not write is written now.
        if (const auto recorded = LastRecordedStart(ThisEvent.EventID); recorded && sameMinute(*recorded, Now())) {
            if (*recorded > ThisEvent.LastRun) {
                writeRun(ThisEvent, EventList, *recorded);
            }
            return;
        }
        // The start is on disk before the program is: whatever happens to this process from here on, the start
        // is not made twice.
        const QString stamp = RunStamp();
        RecordStartAttempt(ThisEvent.EventID, stamp);
        const int code = openTagged(ThisEvent, {stamp, EventSection(ThisEvent.EventID), ThisEvent.CommandLine});
        const QString failure = ShellErrorText(code);
        if (!failure.isEmpty()) {
            // Not counted as run: the next tick of the same minute tries again.
            RecordStartRefused(ThisEvent.EventID, stamp, code);
            tellOncePerMinute(ThisEvent, code, shellErrorMessage(ThisEvent, failure), ShellErrorTitle,
                              MsgIcon::Exclamation);
            return;
        }
        writeRun(ThisEvent, EventList, Now());
    });
}

void RunEventByHand(EventType& ThisEvent)
{
    traceRunEvent([&] {
        if (!stillListed(ThisEvent)) {
            return;
        }
        if (!programFound(ThisEvent)) {
            tell(ThisEvent, 2, notFoundText(ThisEvent), NotFoundTitle, MsgIcon::Critical, true);
            return;
        }
        const int code =
            openTagged(ThisEvent, {RunStamp(), EventSection(ThisEvent.EventID), ThisEvent.CommandLine, true});
        if (const QString failure = ShellErrorText(code); !failure.isEmpty()) {
            tell(ThisEvent, code, shellErrorMessage(ThisEvent, failure), ShellErrorTitle, MsgIcon::Exclamation, true);
        }
    });
}

void ForgetShownLaunchFailures()
{
    shownFailures.clear();
    unwritableShownFor.clear();
}
