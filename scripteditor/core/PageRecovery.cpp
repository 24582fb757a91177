#include "PageRecovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace {

const QByteArray kMagic = "SCRIPTEL-PAGE-SNAPSHOT 1";
const QString kSnapshotName = QStringLiteral("page.snapshot");
const QString kLockName = QStringLiteral("lock");

std::unique_ptr<QLockFile> lockFolder(const QString& folder)
{
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(kLockName));
    // A lock is never stale by its age: a copy may run for weeks. Only a lock whose process is gone is.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        return nullptr;
    }
    return lock;
}

} // namespace

QString PageSnapshot::firstLine() const
{
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty()) {
            return line.trimmed().toString();
        }
    }
    return QString();
}

bool writeSnapshotFile(const QString& file, const QString& documentPath, const QDateTime& savedAt, const QString& text)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    // A header of three lines, then the page as UTF-8; the path is percent-encoded so that no name can
    // break a line.
    QByteArray header = kMagic + '\n';
    header += QUrl::toPercentEncoding(documentPath) + '\n';
    header += savedAt.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n';
    out.write(header);
    out.write(text.toUtf8());
    // A snapshot whose last bytes did not reach the disk must not replace the one before it.
    if (!out.flush()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool readSnapshotFile(const QString& file, PageSnapshot* snapshot)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return false;
    }
    if (in.readLine().chopped(1) != kMagic) {
        return false;
    }
    QByteArray path = in.readLine();
    QByteArray time = in.readLine();
    if (!path.endsWith('\n') || !time.endsWith('\n')) {
        return false;
    }
    snapshot->file = file;
    snapshot->documentPath = QUrl::fromPercentEncoding(path.chopped(1));
    snapshot->savedAt = QDateTime::fromString(QString::fromLatin1(time.chopped(1)), Qt::ISODateWithMs);
    snapshot->text = QString::fromUtf8(in.readAll());
    return true;
}

QString RecoveryStore::defaultFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state)) {
        state = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return state + QStringLiteral("/scriptel");
}

RecoveryStore::RecoveryStore(QString folder) : folder_(std::move(folder)) {}

RecoveryStore::~RecoveryStore()
{
    release();
    if (ownLock_ && !hasSnapshot_) {
        ownLock_->unlock();
        QDir(ownFolder_).removeRecursively();
    }
}

bool RecoveryStore::takeOwnFolder()
{
    if (ownLock_) {
        return true;
    }
    const QString folder =
        QDir(folder_).filePath(QStringLiteral("copy-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!QDir().mkpath(folder)) {
        return false;
    }
    ownLock_ = lockFolder(folder);
    if (!ownLock_) {
        QDir(folder).removeRecursively();
        return false;
    }
    ownFolder_ = folder;
    return true;
}

bool RecoveryStore::save(const QString& documentPath, const QString& text)
{
    if (!takeOwnFolder()) {
        return false;
    }
    if (!writeSnapshotFile(QDir(ownFolder_).filePath(kSnapshotName), documentPath, QDateTime::currentDateTimeUtc(),
                           text)) {
        return false;
    }
    hasSnapshot_ = true;
    return true;
}

void RecoveryStore::discard()
{
    if (ownLock_ && hasSnapshot_) {
        QFile::remove(QDir(ownFolder_).filePath(kSnapshotName));
    }
    hasSnapshot_ = false;
}

QList<PageSnapshot> RecoveryStore::claimLeftBehind()
{
    QList<PageSnapshot> found;
    const QStringList copies = QDir(folder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : copies) {
        const QString folder = QDir(folder_).filePath(name);
        if (folder == ownFolder_ ||
            std::any_of(claimed_.cbegin(), claimed_.cend(), [&](const auto& c) { return c.first == folder; })) {
            continue;
        }
        std::shared_ptr<QLockFile> lock = lockFolder(folder);
        if (!lock) {
            continue; // a running copy's, or one that cannot be told
        }
        PageSnapshot snapshot;
        if (!readSnapshotFile(QDir(folder).filePath(kSnapshotName), &snapshot)) {
            // A copy that ended before it had anything to keep.
            lock->unlock();
            QDir(folder).removeRecursively();
            continue;
        }
        claimed_.append({folder, lock});
        found.append(snapshot);
    }
    std::sort(found.begin(), found.end(),
              [](const PageSnapshot& a, const PageSnapshot& b) { return a.savedAt > b.savedAt; });
    return found;
}

void RecoveryStore::drop(const PageSnapshot& snapshot)
{
    const QString folder = QFileInfo(snapshot.file).absolutePath();
    for (qsizetype i = 0; i < claimed_.size(); ++i) {
        if (QFileInfo(claimed_.at(i).first).absoluteFilePath() == folder) {
            claimed_.at(i).second->unlock();
            QDir(folder).removeRecursively();
            claimed_.removeAt(i);
            return;
        }
    }
}

void RecoveryStore::release()
{
    // Unlocking removes the lock file; the snapshot stays for a later start.
    for (auto& [folder, lock] : claimed_) {
        lock->unlock();
    }
    claimed_.clear();
}
