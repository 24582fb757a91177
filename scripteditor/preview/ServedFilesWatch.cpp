#include "ServedFilesWatch.h"

#include <QFileInfo>

ServedFilesWatch::ServedFilesWatch(int pauseMs, QObject* parent) : QObject(parent)
{
    pause_.setSingleShot(true);
    pause_.setInterval(pauseMs);
    connect(&pause_, &QTimer::timeout, this, &ServedFilesWatch::settle);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &ServedFilesWatch::fileChanged);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &ServedFilesWatch::folderChanged);
}

void ServedFilesWatch::watch(const QStringList& files)
{
    QStringList ready;
    for (const QString& file : files) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!watchedFolders_.contains(folder) && watcher_.addPath(folder)) {
            watchedFolders_.insert(folder);
        }
        files_.insert(file);
        if (!watchedFiles_.contains(file) && watcher_.addPath(file)) {
            watchedFiles_.insert(file);
        }
        if (watchedFiles_.contains(file) && watchedFolders_.contains(folder)) {
            ready.append(file);
        }
    }
    if (!ready.isEmpty()) {
        emit watching(ready);
    }
}

QStringList ServedFilesWatch::watchedFiles() const
{
    return QStringList(watchedFiles_.cbegin(), watchedFiles_.cend());
}

void ServedFilesWatch::fileChanged(const QString& file)
{
    // A file deleted or renamed over loses its watch with the old file.
    if (!watcher_.files().contains(file)) {
        watchedFiles_.remove(file);
    }
    emit fileTouched(file);
    pause_.start();
}

void ServedFilesWatch::folderChanged(const QString& folder)
{
    emit folderTouched(folder);
    // Only a folder change that brings back a watched file counts: one written next to it does not.
    for (const QString& file : std::as_const(files_)) {
        if (!watchedFiles_.contains(file) && QFileInfo(file).absolutePath() == folder && QFileInfo::exists(file) &&
            watcher_.addPath(file)) {
            watchedFiles_.insert(file);
            pause_.start();
        }
    }
}

void ServedFilesWatch::settle()
{
    // A file replaced by a rename lost its watch with the old file; take the new one up.
    for (const QString& file : std::as_const(files_)) {
        if (!watchedFiles_.contains(file) && QFileInfo::exists(file) && watcher_.addPath(file)) {
            watchedFiles_.insert(file);
        }
    }
    emit changed();
}
