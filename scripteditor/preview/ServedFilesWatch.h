#pragma once

// Watches the files the preview has served (included files, style sheets, scripts, pictures) and tells
// when any of them changed on disk, once the changes have paused for a moment. A file that is replaced
// (saved through a new file renamed over it, or deleted and written again) stays watched: its folder is
// watched too, and the file is taken up again when it is back. Each change is also told at once, so that
// what was kept of the file can be dropped before anyone reads it again.

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

class ServedFilesWatch : public QObject
{
    Q_OBJECT
public:
    // `pauseMs`: how long changes must pause before changed() is sent.
    explicit ServedFilesWatch(int pauseMs, QObject* parent = nullptr);

    // Takes the files up, those not watched yet; then tells which of them are watched, with their folders.
    void watch(const QStringList& files);
    QStringList watchedFiles() const;

signals:
    // Changes have paused.
    void changed();
    // At once: the file changed, or something in the folder did.
    void fileTouched(const QString& file);
    void folderTouched(const QString& folder);
    // These files and their folders are watched now: any change to them will be told.
    void watching(const QStringList& files);

private:
    void fileChanged(const QString& file);
    void folderChanged(const QString& folder);
    void settle();

    QFileSystemWatcher watcher_;
    QSet<QString> files_;        // every file asked for
    QSet<QString> watchedFiles_; // those the system watches now
    QSet<QString> watchedFolders_;
    QTimer pause_;
};
