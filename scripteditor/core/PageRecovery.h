#pragma once

// Snapshots of modified pages, so that no page is lost when the program dies. Each running copy keeps
// its snapshot in a folder of its own under the state folder ($XDG_STATE_HOME/scriptel, else
// ~/.local/state/scriptel), held by a lock file; a folder whose lock no running copy holds belongs to a
// copy that ended without cleaning up, and its snapshot can be recovered. Nothing here needs a display.

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class QLockFile;

struct PageSnapshot
{
    QString file;         // the snapshot file
    QString documentPath; // the page's file, empty for an untitled page
    QDateTime savedAt;    // when the snapshot was taken
    QString text;

    // The first line that holds more than blanks, trimmed; empty for a blank page.
    QString firstLine() const;
};

// Writes a snapshot file whole or not at all (QSaveFile); false when it could not be written.
bool writeSnapshotFile(const QString& file, const QString& documentPath, const QDateTime& savedAt, const QString& text);
// Reads one; false when the file is missing or is not a snapshot.
bool readSnapshotFile(const QString& file, PageSnapshot* snapshot);

// The snapshots of one running copy, and the recovery of those other copies left behind.
class RecoveryStore
{
public:
    // $XDG_STATE_HOME/scriptel, or ~/.local/state/scriptel when the variable is unset or not absolute.
    static QString defaultFolder();

    explicit RecoveryStore(QString folder = defaultFolder());
    ~RecoveryStore(); // removes this copy's folder when it holds no snapshot
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    // Writes this copy's snapshot of the page, taking this copy's folder and lock first if need be.
    // False when the state folder cannot be written (full disk, no rights): nothing else changes, and
    // the next call tries again.
    bool save(const QString& documentPath, const QString& text);
    // Removes this copy's snapshot (the page was saved or given up).
    void discard();
    bool hasSnapshot() const { return hasSnapshot_; }

    // The snapshots left by copies that no longer run, newest first. Their folders stay locked by this
    // copy until release(), so that no other copy offers them meanwhile.
    QList<PageSnapshot> claimLeftBehind();
    // Removes a claimed snapshot with its folder.
    void drop(const PageSnapshot& snapshot);
    // Lets go of the claimed folders that still hold a snapshot, so a later start offers them again.
    void release();

    QString folder() const { return folder_; }
    QString ownFolder() const { return ownFolder_; }

private:
    bool takeOwnFolder();

    QString folder_;
    QString ownFolder_;
    std::unique_ptr<QLockFile> ownLock_;
    bool hasSnapshot_ = false;
    QList<std::pair<QString, std::shared_ptr<QLockFile>>> claimed_;
};
