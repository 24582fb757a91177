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
    QStringList folders;
    for (const QString& file : files) {
        if (files_.contains(file)) {
            continue;
        }
        files_.insert(file);
        watcher_.addPath(file);
        const QString folder = QFileInfo(file).absolutePath();
        if (!folders.contains(folder) && !watcher_.directories().contains(folder)) {
            folders.append(folder);
        }
    }
    if (!folders.isEmpty()) {
        watcher_.addPaths(folders);
    }
}

QStringList ServedFilesWatch::watchedFiles() const
{
    return QStringList(files_.cbegin(), files_.cend());
}

void ServedFilesWatch::fileChanged(const QString& file)
{
    Q_UNUSED(file);
    pause_.start();
}

void ServedFilesWatch::folderChanged(const QString& folder)
{
    // Only a folder change that brings back a watched file counts: one written next to it does not.
    const QStringList watched = watcher_.files();
    for (const QString& file : files_) {
        if (!watched.contains(file) && QFileInfo(file).absolutePath() == folder && QFileInfo::exists(file)) {
            watcher_.addPath(file);
            pause_.start();
        }
    }
}

void ServedFilesWatch::settle()
{
    // A file replaced by a rename lost its watch with the old file; take the new one up.
    const QStringList watched = watcher_.files();
    for (const QString& file : files_) {
        if (!watched.contains(file) && QFileInfo::exists(file)) {
            watcher_.addPath(file);
        }
    }
    emit changed();
}
