#include "Launch.h"

#include "Clock.h"
#include "Engine.h"
#include "MyDir.h"
#include "NameEvent.h"
#include "Profile.h"
#include "Prompter.h"
#include "ShellOpen.h"
#include "Traced.h"

namespace {

void recordRun(EventType& ThisEvent)
{
    ThisEvent.LastRun = Now();
    WriteINI(Globals::ScheduleFile, EventSection(ThisEvent.EventID), QStringLiteral("LastRun"),
             GeneralDate(ThisEvent.LastRun));
}

} // namespace

QString ShellErrorText(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("System was out of memory, executable file was corrupt, or relocations were invalid.");
    case 2:
        return QStringLiteral("File was not found.");
    case 3:
        return QStringLiteral("Path was not found.");
    case 5:
        return QStringLiteral("Attempt was made to dynamically link to a task, or there was a sharing or "
                              "network-protection error.");
    case 6:
        return QStringLiteral("Library required separate data segments for each task.");
    case 8:
        return QStringLiteral("There was insufficient memory to start the application.");
    case 10:
        return QStringLiteral("Windows version was incorrect.");
    case 11:
        return QStringLiteral("Executable file was invalid. Either it was not a Windows application or there was an "
                              "error in the .EXE image.");
    case 12:
        return QStringLiteral("Application was designed for a different operating system.");
    case 13:
        return QStringLiteral("Application was designed for MS-DOS 4.0.");
    case 14:
        return QStringLiteral("Type of executable file was unknown.");
    case 15:
        return QStringLiteral("Attempt was made to load a real-mode application (developed for an earlier version of "
                              "Windows).");
    case 16:
        return QStringLiteral("Attempt was made to load a second instance of an executable file containing multiple "
                              "data segments that were not marked read-only.");
    case 19:
        return QStringLiteral("Attempt was made to load a compressed executable file. The file must be decompressed "
                              "before it can be loaded.");
    case 20:
        return QStringLiteral("Dynamic-link library (DLL) file was invalid. One of the DLLs required to run this "
                              "application was corrupt.");
    case 21:
        return QStringLiteral("Application requires Microsoft Windows 32-bit extensions.");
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

void RunEvent(EventType& ThisEvent, EventListView& EventList, QWidget* owner)
{
    tracedNoHandler(QLatin1String(MainWindowModule), QStringLiteral("SUB RUNEVENT"),
                    QStringLiteral("(ThisEvent=<EventType>)"), [&] {
                        // Ordinary files only: a folder, a hidden file or nothing at all is no program.
                        if (MyDir(ThisEvent.Program).isEmpty()) {
                            msgBox(ThisEvent.Program + QLatin1Char('\n') +
                                       QStringLiteral("is an invalid file. Please check and try again."),
                                   QStringLiteral("Program Not Found"), MsgIcon::Critical, MsgButtons::Ok, owner);
                            // Counts as run, so the rest of this minute's ticks pass it by.
                            recordRun(ThisEvent);
                            return;
                        }
                        const int code = ShellOpen(ThisEvent.Program, ThisEvent.CommandLine, SchedulerFolder());
                        const QString failure = ShellErrorText(code);
                        if (!failure.isEmpty()) {
                            // Not counted as run: the next tick of the same minute tries again.
                            msgBox(QStringLiteral("Error running ") + ThisEvent.Program + QLatin1Char('\n') + failure,
                                   QStringLiteral("Shell Error"), MsgIcon::Exclamation, MsgButtons::Ok, owner);
                            return;
                        }
                        recordRun(ThisEvent);
                        WriteINI(Globals::ScheduleFile, QStringLiteral("EventList"), EventSection(ThisEvent.EventID),
                                 NameEvent(ThisEvent.Program, ThisEvent.CommandLine, ThisEvent.EventID));
                        FillListWithEvents(EventList, false);
                    });
}
