#include "FileState.h"

#include <QDateTime>
#include <QFileInfo>

// Every write of the profile layer replaces the file, so a write gives a new change time even when the size
// and the modification time stay.
QString FileState(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        return QString();
    }
    return QString::number(info.size()) + QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch()) +
           QLatin1Char('|') + QString::number(info.metadataChangeTime().toMSecsSinceEpoch());
}
