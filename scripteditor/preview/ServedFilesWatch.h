#pragma once

// Watches the files the preview has served (included files, style sheets, scripts, pictures) and tells
// when any of them changed on disk, once the changes have paused for a moment. A file that is replaced
// (saved through a new file renamed over it, or deleted and written again) stays watched: its folder is
// watched too, and the file is taken up again when it is back.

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

    void watch(const QStringList& files);
    QStringList watchedFiles() const;

signals:
    void changed();

private:
    void fileChanged(const QString& file);
    void folderChanged(const QString& folder);
    void settle();

    QFileSystemWatcher watcher_;
    QSet<QString> files_;
    QTimer pause_;
};
