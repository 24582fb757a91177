// Lock files on a POSIX system: flock, which the kernel drops with the last descriptor of the holder.
#include "FileLock.h"

#include <QFile>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

FileLock::FileLock(const QString& path, int waitMs)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    // A lock file somebody else made is not ours to trust: its maker could hold it for ever.
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return;
    }
    if (waitMs == WaitAsLongAsNeeded) {
        int locked;
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (locked == 0) {
            fd_ = fd;
        } else {
            ::close(fd);
        }
        return;
    }
    constexpr int stepMs = 2;
    for (int waited = 0;; waited += stepMs) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= waitMs) {
            busy_ = errno == EWOULDBLOCK;
            ::close(fd);
            return;
        }
        const struct timespec step = {0, stepMs * 1000000L};
        ::nanosleep(&step, nullptr);
    }
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)), busy_(other.busy_) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
        busy_ = other.busy_;
    }
    return *this;
}

FileLock::~FileLock()
{
    if (fd_ >= 0) {
        ::close(fd_); // drops the lock
    }
}
