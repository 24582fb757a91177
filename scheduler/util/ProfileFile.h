#pragma once

// What the profile layer needs of the file system: a file's identity, reading a file whole, taking turns
// with other writers, and replacing a file atomically. Paths are in the system's encoding.

#include "FileLock.h"

#include <QByteArray>

#include <cstdint>

namespace profile {

// A file as it stands on disk. A replaced file has another inode; a kept version holds its file open (see
// OpenFile), so that its inode number cannot be handed to a newer file meanwhile.
struct FileIdentity
{
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeSeconds = 0;
    std::int64_t mtimeNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// A file descriptor that closes itself.
class OpenFile
{
public:
    OpenFile() = default;
    explicit OpenFile(int fd) : fd_(fd) {}
    OpenFile(OpenFile&& other) noexcept : fd_(other.release()) {}
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();
    int fd() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

// The identity of the file at `path`; not existing for a missing file or one that is not a regular file.
FileIdentity identityOf(const QByteArray& path);

enum class ReadOutcome {
    Read,    // `content` holds the whole file as `identity` describes it
    Missing, // there is no such file
    Failed,  // there is a file, but it could not be read whole (no permission, too large, kept changing)
};

struct FileRead
{
    ReadOutcome outcome = ReadOutcome::Failed;
    QByteArray content;
    FileIdentity identity;
    OpenFile file; // the file read, held open
};

// Reads the file whole. A read that races a change of the file is done again, a few times at most. The
// content goes into `spare`'s memory where it is large enough (memory touched before costs no first touches).
FileRead readWhole(const QByteArray& path, std::int64_t largest, QByteArray spare = QByteArray());

// Writers of one file take turns: while a WriteTurn lives, no other writer of the profile layer (in this or
// another process) reads, changes or replaces a file in the same folder. The turn is a lock on the folder;
// where the folder cannot be opened for reading or locked, a lock file in the user's runtime folder stands
// for it. Waits a few seconds at most.
class WriteTurn
{
public:
    explicit WriteTurn(const QByteArray& path);
    WriteTurn(const WriteTurn&) = delete;
    WriteTurn& operator=(const WriteTurn&) = delete;
    // False when the turn could not be had in time, or could not be had at all: the write is then not made.
    bool held() const { return held_; }

private:
    OpenFile folder_;
    FileLock elsewhere_;
    bool held_ = true;
};

// The file a write goes to: through a symbolic link, the file it names. Empty when the link leads nowhere.
QByteArray writeTarget(const QByteArray& path);

// False when the file exists and the writer may not write it (as a direct write would be refused).
bool writable(const QByteArray& path);

struct Replaced
{
    bool ok = false;
    FileIdentity identity;
    OpenFile file; // the new file, held open
};

// Replaces the file with `content`: a temporary file in the same folder, flushed to disk and renamed over
// the old one, with the old file's mode (and, where the writer may, its owner and group). On any failure
// the old file is untouched and nothing is left behind. Temporary files that an earlier, killed writer left
// are removed first; call within the file's WriteTurn.
Replaced replaceWhole(const QByteArray& path, const QByteArray& content);

// Writes all of `bytes` at the descriptor's position, going on after interruptions; false when the system
// refused part of them.
bool writeAll(int fd, const QByteArray& bytes);

// A clock for "how long ago", in nanoseconds: cheap to read, moving in steps of cheapClockStepNanoseconds().
std::int64_t cheapClockNanoseconds();
std::int64_t cheapClockStepNanoseconds();

} // namespace profile
