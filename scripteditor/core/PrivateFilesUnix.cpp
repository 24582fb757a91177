/*
 * Keeps files and folders to the current user through POSIX calls, and puts written data on the
 * disk. Ownership is judged by the effective user and by lstat, which looks at a link itself and
 * not at its target. makePrivateFolder prepares one folder and its missing parents, while
 * narrowToOwner handles what lies inside a folder. A function that takes a reason fills it only on
 * failure and needs a valid pointer.
 */
#include "PrivateFilesUnix.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QString reasonFor(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The result is a temporary at the call sites, so its constData() must not be kept beyond the
// statement.
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

bool isOwnFolder(const QString& path)
{
    struct stat info = {};
    return ::lstat(native(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

bool makePrivateFolder(const QString& folder, QString* reason)
{
    // A trailing slash would make lstat follow a link, so the path is cleaned first.
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    struct stat info = {};
    if (::lstat(native(clean).constData(), &info) != 0) {
        if (errno != ENOENT) {
            *reason = QStringLiteral("The folder %1 cannot be reached (%2).").arg(clean, reasonFor(errno));
            return false;
        }
        // Missing parents are made for the user alone too; those that are there are not ours to change.
        const QString parent = QDir::cleanPath(clean + QStringLiteral("/.."));
        if (parent != clean && !QDir(parent).exists() && !makePrivateFolder(parent, reason)) {
            return false;
        }
        // EEXIST means someone else made it in the meantime; the second lstat then examines what
        // is there.
        if (::mkdir(native(clean).constData(), 0700) != 0 && errno != EEXIST) {
            *reason = QStringLiteral("The folder %1 cannot be made (%2).").arg(clean, reasonFor(errno));
            return false;
        }
        if (::lstat(native(clean).constData(), &info) != 0) {
            *reason = QStringLiteral("The folder %1 cannot be reached (%2).").arg(clean, reasonFor(errno));
            return false;
        }
    }
    if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        *reason = QStringLiteral("%1 is not a folder of this user's own, so nothing is kept there.").arg(clean);
        return false;
    }
    // The mask covers the setgid and sticky bits too, so 02700 is reset just like 0755.
    if ((info.st_mode & 07777) != 0700 && ::chmod(native(clean).constData(), 0700) != 0) {
        *reason = QStringLiteral("The folder %1 cannot be made private (%2).").arg(clean, reasonFor(errno));
        return false;
    }
    return true;
}

void narrowToOwner(const QString& folder)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QByteArray path = native(it.next());
        struct stat info = {};
        // Links are passed over because chmod would change their target.
        if (::lstat(path.constData(), &info) != 0 || S_ISLNK(info.st_mode) || info.st_uid != ::geteuid()) {
            continue;
        }
        // Folders need the execute bit to be entered: 0755 becomes 0700, 0644 becomes 0600.
        const mode_t wanted = S_ISDIR(info.st_mode) ? 0700 : 0600;
        if ((info.st_mode & 07777) != wanted) {
            ::chmod(path.constData(), wanted);
        }
    }
}

bool makeFilePrivate(const QString& file)
{
    return ::chmod(native(file).constData(), 0600) == 0;
}

// Reaches only what the kernel already has, so a caller's own write buffer must be flushed before.
// The descriptor stays open.
bool syncFileData(int descriptor, QString* reason)
{
    if (::fsync(descriptor) != 0) {
        *reason = reasonFor(errno);
        return false;
    }
    return true;
}

// Syncing a file need not cover its name; a new or renamed entry is kept by syncing the folder.
bool syncFolder(const QString& folder, QString* reason)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *reason = reasonFor(errno);
        return false;
    }
    // The reason is taken before close can change errno.
    const bool synced = syncFileData(fd, reason);
    ::close(fd);
    return synced;
}

// Acts on the calling thread, so the thread to be slowed has to call it. A failure goes
// unreported, and outside Linux nothing happens.
void lowerThreadPriority()
{
#if defined(__linux__)
    // On Linux the nice value belongs to the thread.
    ::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), 10);
#endif
}
