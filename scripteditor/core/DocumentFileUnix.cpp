/*
 * Replaces the content of an existing file through its own descriptor. The order matters: space is
 * secured first, then the bytes are written from offset 0, and only then is the file cut and
 * synced. An error after the first write is reported together with *changed set.
 */
#include "DocumentFileUnix.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QString reasonFor(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.');
}

// Makes sure the disk holds `length` bytes for the file without changing its content or size.
bool reserve(int fd, qint64 length, QString* error)
{
    struct stat info = {};
    if (fstat(fd, &info) != 0) {
        *error = reasonFor(errno);
        return false;
    }
    // Content that is not longer than the file needs no new room: 300 bytes over a 500-byte file
    // return here.
    if (length <= info.st_size) {
        return true;
    }
#if defined(__linux__)
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0) {
        return true;
    }
    // Only "not supported" falls through to the estimate below; a full disk, for example, is
    // final.
    if (errno != EOPNOTSUPP && errno != ENOSYS) {
        *error = reasonFor(errno);
        return false;
    }
#endif
    // A file system that cannot reserve: at least the free room must be there.
    struct statvfs disk = {};
    if (fstatvfs(fd, &disk) == 0 && qint64(disk.f_bavail) * qint64(disk.f_frsize) < length - info.st_size) {
        *error = reasonFor(ENOSPC);
        return false;
    }
    return true;
}

} // namespace

bool writeFileInPlace(const QString& path, const QByteArray& bytes, QString* error, bool* changed)
{
    *changed = false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = reasonFor(errno);
        return false;
    }
    bool written = reserve(fd, bytes.size(), error);
    qint64 done = 0;
    while (written && done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        // A signal before any byte was written; the same range is tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            *error = reasonFor(n < 0 ? errno : EIO);
            written = false;
            break;
        }
        *changed = true;
        // A write may be short: after 4 of 10 bytes the next starts at offset 4.
        done += n;
    }
    // Cutting comes last, so the old tail stays until the new content is written.
    if (written && (::ftruncate(fd, off_t(bytes.size())) != 0 || ::fsync(fd) != 0)) {
        *error = reasonFor(errno);
        written = false;
    }
    if (::close(fd) != 0 && written) {
        *error = reasonFor(errno);
        written = false;
    }
    return written;
}
