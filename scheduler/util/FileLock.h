#pragma once

// An exclusive lock on a lock file, held while the object lives. The lock is the system's: it goes with
// the process that holds it however that process ends (kill -9 included), so a lock is never stale.

#include <QString>

class FileLock
{
public:
    static constexpr int WaitAsLongAsNeeded = -1;

    FileLock() = default;
    // Takes the lock on the file at `path` (made with mode 0600 when missing): at once when waitMs is 0,
    // within waitMs milliseconds, or waiting as long as another holder keeps it (WaitAsLongAsNeeded). Not
    // held when the file cannot be made, is not a plain file of the user's own, or the time ran out.
    FileLock(const QString& path, int waitMs);
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    bool held() const { return fd_ >= 0; }
    // Whether the file was there and ours but another holder kept the lock.
    bool busy() const { return busy_; }

private:
    int fd_ = -1;
    bool busy_ = false;
};
