#include "HelpPage.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString pageName = QStringLiteral("scriptel-help.html");

} // namespace

QString helpPageFor(const QString& programFolder)
{
    const QDir folder(programFolder);
    const QString beside = folder.filePath(pageName);
    if (QFileInfo(beside).isFile()) {
        return beside;
    }
    // The data folder as the build set it up, relative to the program folder.
    return QDir::cleanPath(folder.filePath(QStringLiteral(SCRIPTEL_DATA_FROM_BINDIR "/") + pageName));
}
