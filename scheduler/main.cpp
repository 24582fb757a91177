// zvcron, shown as Chronodesk: the main window is the program. Creating it loads the schedule and starts
// the one-second tick; the program ends when the window closes. One copy runs per schedule file: a second
// start on the same file brings the running copy's window to the front and ends.

#include "MessageBoxPrompter.h"
#include "ReadableText.h"
#include "RunRecorder.h"
#include "Schedule.h"
#include "SingleInstance.h"
#include "StartOptions.h"
#include "frmScheduleGrid.h"
#include "modFAILSAFE.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    // Recorder mode: waits for one started program and records its end; no window, no display.
    if (argc > 1 && qstrcmp(argv[1], RecorderSwitch) == 0) {
        return RunRecorderMain(argc, argv);
    }
    // --help, --version and unknown options are answered before any window, display or lock.
    if (const int code = answerStartOptions(argc, argv); code >= 0) {
        return code;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Chronodesk"));
    keepTextReadable();
    // Every question of every layer is asked through this one seam.
    static MessageBoxPrompter messageBoxes;
    setPrompter(&messageBoxes);

    const QString executable = QCoreApplication::applicationFilePath();
    SingleInstance instance(ScheduleFileFor(executable));
    switch (instance.claim()) {
    case SingleInstance::Claim::First:
        break;
    case SingleInstance::Claim::AnotherRunning:
        return 0;
    case SingleInstance::Claim::NoPrivateFolder:
        msgBox(QStringLiteral("Chronodesk cannot keep its lock where only you can reach it:\n") + instance.problem() +
                   QStringLiteral("\nThis copy ends rather than run without protection against a second copy."),
               QStringLiteral("Chronodesk"), MsgIcon::Critical);
        return 1;
    case SingleInstance::Claim::Unreachable:
        msgBox(QStringLiteral("Chronodesk is already running on the schedule file ") + ScheduleFileFor(executable) +
                   QStringLiteral(" but does not answer.\nThis copy ends so that no event is started twice."),
               QStringLiteral("Chronodesk"), MsgIcon::Exclamation);
        return 1;
    }

    setRecorderProgram(executable);
    // Every traced procedure from here on runs under the error trap.
    installFailsafe();

    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty()) {
        arguments.removeFirst();
    }
    frmScheduleGrid grid({arguments.join(QLatin1Char(' ')), executable});
    messageBoxes.setNoticeOwner(&grid);
    QObject::connect(&instance, &SingleInstance::activationRequested, &grid, &frmScheduleGrid::bringToFront);
    grid.show();
    return app.exec();
}
