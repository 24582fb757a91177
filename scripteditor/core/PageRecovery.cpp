/*
 * Keeps snapshots of an edited page in one folder per running copy, so that a later start can
 * bring the page back. A lock in each folder tells a running copy from one that ended: whoever
 * gets the lock owns the folder and may read, move or remove what is in it. claimLeftBehind()
 * collects the folders nobody holds and keeps their locks; adopt() then makes one of them the
 * place for further saves, drop() deletes one, and release() leaves the rest for a later start.
 * Snapshots that cannot be read are moved to a folder of their own.
 */
#include "PageRecovery.h"

#include "PrivateFilesUnix.h"
#include "SnapshotFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStringEncoder>
#include <QUuid>

#include <algorithm>

namespace {

const QString kSnapshotName = QStringLiteral("page.snapshot");
const QString kLockName = QStringLiteral("lock");
const QString kUnreadableFolder = QStringLiteral("unreadable");
const QString kCopyPrefix = QStringLiteral("copy-");

std::unique_ptr<QLockFile> lockFolder(const QString& folder)
{
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(kLockName));
    // A lock is never stale by its age: a copy may run for weeks. Only a lock whose process is gone is.
    lock->setStaleLockTime(0);
    // Does not wait: a lock held elsewhere, or one that cannot be created, gives null at once, and
    // callers leave the folder alone.
    if (!lock->tryLock(0)) {
        return nullptr;
    }
    makeFilePrivate(lock->fileName());
    return lock;
}

// Removes a copy's folder with the files this program puts there (the snapshot, the temporary file of one
// being written, the lock); anything else keeps the folder.
void removeCopyFolder(const QString& folder, std::unique_ptr<QLockFile> lock)
{
    QDir dir(folder);
    dir.remove(kSnapshotName);
    // The temporary file of a broken-off write carries the snapshot's name plus a suffix, which
    // this pattern matches.
    for (const QString& partial : dir.entryList({kSnapshotName + QStringLiteral(".*")}, QDir::Files | QDir::Hidden)) {
        dir.remove(partial);
    }
    // The lock is held while the files go, so no other copy can claim a half-emptied folder. It
    // must be given up before rmdir, because its file would keep the folder from being empty.
    if (lock) {
        lock->unlock();
    }
    dir.rmdir(folder);
}

bool isSnapshotFile(const QString& path)
{
    // exists() follows links and is false for one whose target is gone; the second test still
    // counts such a link as something present.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool sameFolder(const QString& a, const QString& b)
{
    // Compares the absolute paths only; links are not resolved.
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

QString PageSnapshot::firstLine() const
{
    // Blank lines are skipped and the result is trimmed: "\n  <html>\n" gives "<html>". Text
    // without any visible character gives an empty string.
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty()) {
            return line.trimmed().toString();
        }
    }
    return QString();
}

bool writeSnapshotFile(const QString& file, const QString& documentPath, const QDateTime& savedAt,
                       const TextPieces& text, QString* reason, bool sync, const std::function<bool()>& cancelled)
{
    // The bytes go to a temporary file that takes the snapshot's name only at commit(). Every
    // failure before that leaves the previous snapshot as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        *reason = out.errorString();
        return false;
    }
    // The new file takes the umask's mode (or the old snapshot's) otherwise.
    if (!out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *reason = out.errorString();
        out.cancelWriting();
        return false;
    }
    const QByteArray header = snapshotHeader(documentPath, savedAt);
    bool written = out.write(header) == header.size();
    bool stopped = false;
    // One encoder for all the pieces: a character made of two UTF-16 units may be cut between two.
    QStringEncoder encoder(QStringEncoder::Utf8);
    // The encoder holds back half a character until its other half comes: with U+1F600 cut after
    // D83D, the first piece adds nothing for it and the next one yields all four bytes. Cancelling
    // is asked before each piece, so a long text stops at the next piece boundary.
    written = written && text.forEachPiece([&](QStringView piece) {
        if (cancelled && cancelled()) {
            stopped = true;
            return false;
        }
        const QByteArray bytes = encoder(piece);
        return out.write(bytes) == bytes.size();
    });
    // A snapshot whose last bytes did not reach the disk must not replace the one before it.
    written = written && out.flush();
    // The data must be on the disk before the rename, or a crash could leave the new name on a
    // file with missing content.
    if (written && sync && !syncFileData(out.handle(), reason)) {
        out.cancelWriting();
        return false;
    }
    if (!written) {
        *reason = stopped ? QStringLiteral("The snapshot was given up for a newer one.") : out.errorString();
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        *reason = out.errorString();
        return false;
    }
    // The rename is an entry in the folder, so the folder needs a sync of its own to make it last.
    return !sync || syncFolder(QFileInfo(file).absolutePath(), reason);
}

PageSnapshot readSnapshotFile(const QString& file)
{
    PageSnapshot snapshot;
    snapshot.file = file;
    const QFileInfo info(file);
    snapshot.savedAt = info.lastModified().toUTC();
    // Tested before opening, so a link is never followed. A missing file passes this test and gets
    // its reason from open() below.
    if (info.isSymLink() || (info.exists() && !info.isFile())) {
        snapshot.problem = QStringLiteral("It is not an ordinary file.");
        return snapshot;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        snapshot.problem = in.errorString();
        return snapshot;
    }
    // The size is checked before readAll() so that a huge file is not loaded into memory. Shifting
    // by 20 turns bytes into units of 1048576.
    if (in.size() > kLargestSnapshot) {
        snapshot.problem = QStringLiteral("It is larger than %1 MB.").arg(kLargestSnapshot >> 20);
        return snapshot;
    }
    ParsedSnapshot parsed = parseSnapshot(in.readAll());
    if (!parsed.ok) {
        snapshot.problem = parsed.problem;
        return snapshot;
    }
    snapshot.documentPath = std::move(parsed.documentPath);
    // The time in the header wins; the file's own time, set above, stays when the header has no
    // valid one.
    if (parsed.savedAt.isValid()) {
        snapshot.savedAt = parsed.savedAt;
    }
    snapshot.text = std::move(parsed.text);
    return snapshot;
}

QString RecoveryStore::defaultFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value would depend on the folder the program was started in, so it is treated
    // like an unset one.
    if (state.isEmpty() || QDir::isRelativePath(state)) {
        state = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return state + QStringLiteral("/scriptel");
}

RecoveryStore::RecoveryStore(QString folder) : folder_(std::move(folder)) {}

RecoveryStore::~RecoveryStore()
{
    release();
    if (adopted_) {
        adopted_->lock->unlock();
    }
    // A folder that never got a snapshot, or whose snapshot was discarded, leaves nothing behind.
    if (ownLock_ && !hasSnapshot_) {
        removeCopyFolder(ownFolder_, std::move(ownLock_));
    }
}

bool RecoveryStore::makePrivate(QString* reason)
{
    if (!makePrivateFolder(folder_, reason)) {
        return false;
    }
    narrowToOwner(folder_);
    return true;
}

QString RecoveryStore::pageFolder() const
{
    // The adopted folder takes precedence, so later saves replace the recovered page's snapshot
    // instead of adding a second one.
    return adopted_ ? adopted_->folder : ownFolder_;
}

bool RecoveryStore::takeOwnFolder(QString* reason)
{
    // Saves after the first reuse the folder and its lock.
    if (ownLock_) {
        return true;
    }
    if (!makePrivateFolder(folder_, reason)) {
        return false;
    }
    // A random name for each copy keeps two running copies from sharing a folder; the prefix is
    // what claimLeftBehind() searches for.
    const QString folder = QDir(folder_).filePath(kCopyPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!makePrivateFolder(folder, reason)) {
        return false;
    }
    ownLock_ = lockFolder(folder);
    if (!ownLock_) {
        *reason = QStringLiteral("The folder %1 cannot be locked.").arg(folder);
        QDir().rmdir(folder);
        return false;
    }
    ownFolder_ = folder;
    return true;
}

bool RecoveryStore::save(const QString& documentPath, const TextPieces& text, QString* reason, bool sync,
                         const std::function<bool()>& cancelled)
{
    // The own folder is made only at the first save that needs it; an adopted page already has
    // one, locked since it was claimed.
    if (!adopted_ && !takeOwnFolder(reason)) {
        return false;
    }
    if (!writeSnapshotFile(QDir(pageFolder()).filePath(kSnapshotName), documentPath, QDateTime::currentDateTimeUtc(),
                           text, reason, sync, cancelled)) {
        return false;
    }
    hasSnapshot_ = true;
    return true;
}

void RecoveryStore::discard()
{
    // An adopted folder goes entirely, and the next save starts in the own folder. The own folder
    // loses just its snapshot and stays locked for further saves.
    if (adopted_) {
        removeCopyFolder(adopted_->folder, std::move(adopted_->lock));
        adopted_.reset();
    } else if (ownLock_ && hasSnapshot_) {
        QFile::remove(QDir(ownFolder_).filePath(kSnapshotName));
    }
    hasSnapshot_ = false;
}

void RecoveryStore::leaveAdopted()
{
    if (!adopted_) {
        return;
    }
    // Unlocking removes the lock file; the snapshot stays for a later start.
    adopted_->lock->unlock();
    adopted_.reset();
    hasSnapshot_ = false;
}

QString RecoveryStore::setAside(const QString& folder)
{
    // Returns where the snapshot is afterwards. The old path means it could not be moved, which
    // the caller detects by comparing.
    const QString from = QDir(folder).filePath(kSnapshotName);
    const QString aside = QDir(folder_).filePath(kUnreadableFolder);
    QString ignored;
    if (!makePrivateFolder(aside, &ignored)) {
        return from;
    }
    const QString name = QFileInfo(folder).fileName();
    QString to = QDir(aside).filePath(name + QStringLiteral(".snapshot"));
    // Finds a free name: "copy-x.snapshot", then "copy-x-2.snapshot", "copy-x-3.snapshot" and so
    // on. A dangling link counts as occupied.
    for (int n = 2; QFileInfo::exists(to) || QFileInfo(to).isSymLink(); ++n) {
        to = QDir(aside).filePath(QStringLiteral("%1-%2.snapshot").arg(name).arg(n));
    }
    return QFile::rename(from, to) ? to : from;
}

QList<PageSnapshot> RecoveryStore::claimLeftBehind()
{
    QList<PageSnapshot> found;
    QList<PageSnapshot> unreadable;
    const QStringList copies = QDir(folder_).entryList({kCopyPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::System);
    for (const QString& name : copies) {
        const QString folder = QDir(folder_).filePath(name);
        // Folders this store already holds are passed over, so a repeated call does not list their
        // pages again.
        const bool taken = sameFolder(folder, ownFolder_) || (adopted_ && sameFolder(folder, adopted_->folder)) ||
                           std::any_of(claimed_.cbegin(), claimed_.cend(),
                                       [&](const auto& claimed) { return sameFolder(claimed->folder, folder); });
        // Another user's folder, or a link put in place of one, is never used.
        if (taken || !isOwnFolder(folder)) {
            continue;
        }
        std::unique_ptr<QLockFile> lock = lockFolder(folder);
        if (!lock) {
            continue; // a running copy's, or one that cannot be told
        }
        // From here the lock is held, so no other copy works on this folder while it is examined.
        const QString file = QDir(folder).filePath(kSnapshotName);
        if (!isSnapshotFile(file)) {
            // A copy that ended before it had anything to keep.
            removeCopyFolder(folder, std::move(lock));
            continue;
        }
        PageSnapshot snapshot = readSnapshotFile(file);
        if (!snapshot.canBeRead()) {
            if (setAside(folder) != file) {
                removeCopyFolder(folder, std::move(lock)); // listed from the folder of those set aside, below
            } else {
                unreadable.append(snapshot); // it could not be moved: listed where it is
            }
            continue;
        }
        // The lock moves into claimed_ and keeps other copies away until adopt(), drop() or
        // release() deals with this folder.
        claimed_.append(std::make_shared<Claimed>(Claimed{folder, std::move(lock)}));
        found.append(snapshot);
    }
    // Newest first.
    std::sort(found.begin(), found.end(),
              [](const PageSnapshot& a, const PageSnapshot& b) { return a.savedAt > b.savedAt; });

    // What could not be read, now and at earlier starts: listed until the user discards it.
    const QDir aside(QDir(folder_).filePath(kUnreadableFolder));
    // Read after the loop, so that files set aside a moment ago are listed too.
    if (isOwnFolder(aside.path())) {
        for (const QString& name : aside.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name)) {
            PageSnapshot snapshot = readSnapshotFile(aside.filePath(name));
            // A file here that can be read is still given a problem, so it is listed among the
            // unreadable ones.
            if (snapshot.canBeRead()) {
                snapshot.problem = QStringLiteral("It was set aside at an earlier start.");
            }
            snapshot.text.clear();
            snapshot.documentPath.clear();
            unreadable.append(snapshot);
        }
    }
    return found + unreadable;
}

void RecoveryStore::adopt(const PageSnapshot& snapshot)
{
    const QString folder = QFileInfo(snapshot.file).absolutePath();
    for (qsizetype i = 0; i < claimed_.size(); ++i) {
        if (sameFolder(claimed_.at(i)->folder, folder)) {
            // The lock is handed over without being released, so no other copy can take the folder
            // in between. A snapshot that was not claimed changes nothing.
            adopted_ = std::make_unique<Claimed>(Claimed{folder, std::move(claimed_.at(i)->lock)});
            claimed_.removeAt(i);
            hasSnapshot_ = true;
            return;
        }
    }
}

void RecoveryStore::drop(const PageSnapshot& snapshot)
{
    const QString folder = QFileInfo(snapshot.file).absolutePath();
    for (qsizetype i = 0; i < claimed_.size(); ++i) {
        if (sameFolder(claimed_.at(i)->folder, folder)) {
            removeCopyFolder(folder, std::move(claimed_.at(i)->lock));
            claimed_.removeAt(i);
            return;
        }
    }
    // Without a claimed folder only the single file of an unreadable snapshot is deleted; a
    // readable one is left alone.
    if (!snapshot.canBeRead()) {
        QFile::remove(snapshot.file);
    }
}

void RecoveryStore::release()
{
    // Unlocking removes the lock file; the snapshot stays for a later start.
    for (const auto& claimed : claimed_) {
        claimed->lock->unlock();
    }
    claimed_.clear();
}
