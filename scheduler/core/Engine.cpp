/*
 * Locates the mission engine through its settings file, with the scheduler's own folder as
 * fallback, and recognises the engine by path text alone.
 */
#include "Engine.h"

#include "Profile.h"
#include "Schedule.h"

#include <QCoreApplication>

QString EngineSettingsFile()
{
    return findFileNoCase(Globals::WindowsDir, QStringLiteral("zentrova.ini"));
}

bool IsEngineProgram(const QString& program)
{
    return program.toUpper().contains(QLatin1String("ZV.EXE"));
}

QString EngineFolder()
{
    return ReadINI(EngineSettingsFile(), QStringLiteral("Application"), QStringLiteral("Path"), QString());
}

QString DefaultEngineProgram()
{
    QString folder = EngineFolder();
    if (folder.isEmpty()) {
        folder = SchedulerFolder();
    }
    return folder + QStringLiteral("/zv.exe");
}

QString SchedulerFolder()
{
    // Qt can answer this only once the QCoreApplication object exists.
    return QCoreApplication::applicationDirPath();
}
