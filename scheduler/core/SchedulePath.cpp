// Where this platform keeps the schedule file.
#include "Schedule.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// Whether a file can be created in the folder. Asked of the file system rather than of the permission
// bits, which say nothing about read-only mounts and everything-allowed accounts.
bool canCreateFilesIn(const QString& folder)
{
    if (!QFileInfo(folder).isDir()) {
        return false;
    }
    QTemporaryFile probe(folder + QStringLiteral("/.zvcron-probe-XXXXXX"));
    return probe.open();
}

// The same file however it was named: through links and relative parts, also before it exists.
QString canonicalScheduleFile(const QString& scheduleFile)
{
    const QFileInfo info(scheduleFile);
    if (info.exists()) {
        return info.canonicalFilePath();
    }
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

QString userConfigFolder()
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty()) {
        return configured;
    }
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace

QString ScheduleFileFor(const QString& executablePath)
{
    const QFileInfo executable(executablePath);
    const QString name = executable.completeBaseName() + QStringLiteral(".ini");
    const QString besideExecutable = executable.absolutePath() + QLatin1Char('/') + name;
    if (canCreateFilesIn(executable.absolutePath())) {
        return besideExecutable;
    }
    const QString folder = userConfigFolder();
    QDir().mkpath(folder);
    const QString own = folder + QLatin1Char('/') + name;
    // A schedule installed read-only beside the program is carried over once, so its events stay.
    if (!QFileInfo::exists(own) && QFileInfo::exists(besideExecutable)) {
        QFile::copy(besideExecutable, own);
        QFile(own).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    return own;
}

QString ScheduleFileKey(const QString& scheduleFile)
{
    const QByteArray hash =
        QCryptographicHash::hash(canonicalScheduleFile(scheduleFile).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(hash.left(32));
}
