/*
 * Finds a writable place for the error log and appends finished records there. openErrorLog must
 * run first: on success it leaves the caller's QFile open on the path it returns, and
 * appendErrorRecord writes through that same object.
 */
#include "ErrorLog.h"

#include "ErrorRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString userStateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative path is ignored, as the XDG base directory rules ask.
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return base + QLatin1Char('/') + programBaseName();
}

} // namespace

QString programBaseName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString openErrorLog(QFile& log, const QString& configured)
{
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
    // mkpath also succeeds when the folder already exists, so later records reach the same file.
    if (QDir().mkpath(folder) && log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return own;
    }
    return QString();
}

void appendErrorRecord(QFile& log, const ErrorRecord& record, const QDateTime& when)
{
    if (!log.isOpen()) {
        return;
    }
    log.write(logRecordText(record, when).toUtf8());
    log.close();
}
