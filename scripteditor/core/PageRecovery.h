#pragma once

// Snapshots of modified pages, so that no page is lost when the program dies. Each running copy keeps
// its snapshot in a folder of its own under the state folder ($XDG_STATE_HOME/scriptel, else
// ~/.local/state/scriptel), held by a lock file; a folder whose lock no running copy holds belongs to a
// copy that ended without cleaning up, and its snapshot can be recovered. Everything there is the user's
// alone (folders 0700, files 0600). A snapshot that cannot be read is never deleted unasked: it is set
// aside in the folder "unreadable" and listed until the user discards it. Nothing here needs a display.

#include "TextPieces.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QLockFile;

struct PageSnapshot
{
    QString file;         // the snapshot file
    QString documentPath; // the page's file, empty for an untitled page
    QDateTime savedAt;    // when the snapshot was taken (the file's own time when its header does not say)
    QString text;
    QString problem; // why the file cannot be read; empty for a page that can be opened

    bool canBeRead() const { return problem.isEmpty(); }
    // The first line that holds more than blanks, trimmed; empty for a blank page.
    QString firstLine() const;
};

// Files larger than this are not read: no page the editing area can hold comes near it.
constexpr qint64 kLargestSnapshot = qint64(1) << 30;

// Writes a snapshot file whole or not at all, readable by its owner alone. With `sync` it is on the disk,
// with its folder's entry, before this answers. `cancelled`, when given, is asked between pieces of the
// text; a write it stops leaves the file as it was. False, with the reason, when nothing was written.
bool writeSnapshotFile(const QString& file, const QString& documentPath, const QDateTime& savedAt,
                       const TextPieces& text, QString* reason, bool sync = false,
                       const std::function<bool()>& cancelled = {});
// Reads one; when it cannot be read (missing, too large, not a snapshot, damaged) `problem` says why.
PageSnapshot readSnapshotFile(const QString& file);

// The snapshots of one running copy, and the recovery of those other copies left behind. Not for use
// from two threads at once.
class RecoveryStore
{
public:
    // $XDG_STATE_HOME/scriptel, or ~/.local/state/scriptel when the variable is unset or not absolute.
    static QString defaultFolder();

    explicit RecoveryStore(QString folder = defaultFolder());
    // Lets go of the claimed pages (they stay for a later start) and removes this copy's folder when it
    // holds no snapshot.
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    // Makes the state folder and all in it the user's alone: what an older version left readable to others
    // is narrowed. False, with the reason, when the folder is a link or another user's; nothing is written
    // there then.
    bool makePrivate(QString* reason);

    // Writes the snapshot of the page in the window: into the folder of the recovered page when one was
    // adopted, else into this copy's own (taken, with its lock, on first use). `sync` and `cancelled` as
    // for writeSnapshotFile. False, with the reason, when it could not be written (a full disk, no rights);
    // the snapshot before it stays and the next call tries again.
    bool save(const QString& documentPath, const TextPieces& text, QString* reason, bool sync = false,
              const std::function<bool()>& cancelled = {});
    // The page in the window was saved, or given up when it was not a recovered one: its snapshot goes,
    // and with it the folder of a recovered page.
    void discard();
    // The recovered page in the window was left without being saved: its folder, with the last snapshot
    // written, is let go so that the next start offers it again. Later snapshots go to this copy's own.
    void leaveAdopted();
    bool hasSnapshot() const { return hasSnapshot_; }
    bool hasAdopted() const { return adopted_ != nullptr; }

    // The snapshots left by copies that no longer run, newest first, then those that cannot be read.
    // Their folders stay locked by this copy until release(), so that no other copy offers them meanwhile.
    // A snapshot that cannot be read is moved to the folder "unreadable" first.
    QList<PageSnapshot> claimLeftBehind();
    // A claimed page opened in the window: its snapshots are written to its own folder from now on, so
    // that until it is saved a crash or a "No" leaves it listed for the next start.
    void adopt(const PageSnapshot& snapshot);
    // Removes a claimed snapshot with its folder, or a file that cannot be read: the user discarded it.
    void drop(const PageSnapshot& snapshot);
    // Lets go of the claimed folders that still hold a snapshot, so a later start offers them again.
    void release();

    QString folder() const { return folder_; }
    QString ownFolder() const { return ownFolder_; }
    // Where the next snapshot goes; empty until this copy's own folder is taken.
    QString pageFolder() const;

private:
    struct Claimed
    {
        QString folder;
        std::unique_ptr<QLockFile> lock;
    };
    bool takeOwnFolder(QString* reason);
    QString setAside(const QString& folder);

    QString folder_;
    QString ownFolder_;
    std::unique_ptr<QLockFile> ownLock_;
    bool hasSnapshot_ = false;
    std::unique_ptr<Claimed> adopted_;
    QList<std::shared_ptr<Claimed>> claimed_;
};
