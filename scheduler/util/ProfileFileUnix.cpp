#include "ProfileFile.h"

#include "PrivateFolder.h"
#include "ProfileMemory.h"

#include <QRandomGenerator>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace profile {

namespace {

FileIdentity identityFrom(const struct stat& st)
{
    FileIdentity id;
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.mtimeSeconds = st.st_mtim.tv_sec;
    id.mtimeNanoseconds = st.st_mtim.tv_nsec;
    return id;
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : slash == 0 ? QByteArray("/") : QByteArray(".");
}

QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Our temporary files are ".<name>." and six letters or digits.
constexpr int temporarySuffix = 6;

QByteArray temporaryPrefix(const QByteArray& path)
{
    return '.' + nameOf(path) + '.';
}

bool isOurTemporary(const char* entry, const QByteArray& prefix)
{
    const size_t length = std::strlen(entry);
    if (length != static_cast<size_t>(prefix.size()) + temporarySuffix ||
        std::strncmp(entry, prefix.constData(), static_cast<size_t>(prefix.size())) != 0) {
        return false;
    }
    for (size_t i = static_cast<size_t>(prefix.size()); i < length; ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

// A writer killed between naming its temporary file and renaming it leaves it behind; the next writer,
// holding the turn, takes it away.
void removeStaleTemporaries(const QByteArray& path)
{
    const QByteArray folder = folderOf(path);
    const QByteArray prefix = temporaryPrefix(path);
    DIR* dir = ::opendir(folder.constData());
    if (!dir) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (isOurTemporary(entry->d_name, prefix)) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

QByteArray temporaryName(const QByteArray& path)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = folderOf(path) + '/' + temporaryPrefix(path);
    for (int i = 0; i < temporarySuffix; ++i) {
        name += letters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof letters - 1))];
    }
    return name;
}

// An unnamed file in the folder where the system has them (nothing to leave behind if the writer dies),
// else a named one.
struct Temporary
{
    OpenFile file;
    QByteArray name; // empty while unnamed
};

Temporary createTemporary(const QByteArray& path)
{
    Temporary t;
#ifdef O_TMPFILE
    t.file = OpenFile(::open(folderOf(path).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (t.file.fd() >= 0) {
        return t;
    }
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        t.name = temporaryName(path);
        t.file = OpenFile(::open(t.name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (t.file.fd() >= 0 || errno != EEXIST) {
            break;
        }
    }
    if (t.file.fd() < 0) {
        t.name.clear();
    }
    return t;
}

// Gives the unnamed file a name, so that it can be renamed over the old one.
bool nameTemporary(Temporary& t, const QByteArray& path)
{
    if (!t.name.isEmpty()) {
        return true;
    }
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(t.file.fd());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporaryName(path);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            t.name = name;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

mode_t newFileMode()
{
    static const mode_t mode = [] {
        const mode_t mask = ::umask(022);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// Reads until the end of the file or until `room` is full; the count read, -1 on an error.
qsizetype readUpTo(int fd, char* into, qsizetype room)
{
    qsizetype done = 0;
    while (done < room) {
        const ssize_t n = ::read(fd, into + done, static_cast<size_t>(room - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    return done;
}

} // namespace

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = other.release();
    }
    return *this;
}

OpenFile::~OpenFile()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

FileIdentity identityOf(const QByteArray& path)
{
    struct stat st;
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return {};
    }
    return identityFrom(st);
}

FileRead readWhole(const QByteArray& path, std::int64_t largest, QByteArray spare)
{
    FileRead r;
    constexpr int attempts = 5;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        r.file = OpenFile(::open(path.constData(), O_RDONLY | O_CLOEXEC));
        if (r.file.fd() < 0) {
            r.outcome = errno == ENOENT || errno == ENOTDIR ? ReadOutcome::Missing : ReadOutcome::Failed;
            return r;
        }
        struct stat before;
        if (::fstat(r.file.fd(), &before) != 0 || !S_ISREG(before.st_mode) || before.st_size > largest) {
            r.outcome = ReadOutcome::Failed;
            return r;
        }
        // One byte more than the file holds: a file that grew meanwhile fills it and is read again.
        const qsizetype room = static_cast<qsizetype>(before.st_size) + 1;
        if (spare.capacity() >= room && !spare.isDetached()) {
            spare.clear(); // shared with another copy: not ours to write into
        }
        if (spare.capacity() >= room) {
            r.content = std::move(spare);
            r.content.resize(room);
        } else {
            spare.clear();
            r.content = QByteArray(room, Qt::Uninitialized);
            preferLargePages(r.content.data(), static_cast<size_t>(room));
        }
        const qsizetype done = readUpTo(r.file.fd(), r.content.data(), room);
        struct stat after;
        if (done < 0 || ::fstat(r.file.fd(), &after) != 0) {
            r.outcome = ReadOutcome::Failed;
            return r;
        }
        if (done == before.st_size && identityFrom(after) == identityFrom(before)) {
            r.content.truncate(done);
            r.identity = identityFrom(after);
            r.outcome = ReadOutcome::Read;
            return r;
        }
    }
    r.content.clear();
    r.outcome = ReadOutcome::Failed;
    return r;
}

WriteTurn::WriteTurn(const QByteArray& path)
{
    // A writer holds the turn for one read, change and replace; one that keeps it longer is stuck.
    constexpr int waitMs = 5000;
    const QByteArray folder = folderOf(path);
    folder_ = OpenFile(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder_.fd() >= 0) {
        constexpr int stepMs = 2;
        for (int waited = 0;; waited += stepMs) {
            if (::flock(folder_.fd(), LOCK_EX | LOCK_NB) == 0) {
                return;
            }
            if (errno == EWOULDBLOCK) {
                if (waited >= waitMs) {
                    held_ = false;
                    return;
                }
            } else if (errno != EINTR) {
                break; // a file system without locks: the turn is taken elsewhere
            }
            const struct timespec step = {0, stepMs * 1000000L};
            ::nanosleep(&step, nullptr);
        }
        folder_ = OpenFile();
    }
    // A folder that may be written but not read (mode 0300), or not locked: the turn is taken on a lock
    // file in the user's runtime folder named after the folder's device and inode, so that every writer of
    // this user meets there. Without one, the write does not go on alone.
    held_ = false;
    struct stat st;
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return;
    }
    const PrivateFolder runtime = RuntimeFolder();
    if (!runtime.usable()) {
        return;
    }
    elsewhere_ = FileLock(runtime.path + QStringLiteral("/profile-%1-%2.lock")
                                             .arg(static_cast<qulonglong>(st.st_dev))
                                             .arg(static_cast<qulonglong>(st.st_ino)),
                          waitMs);
    held_ = elsewhere_.held();
}

QByteArray writeTarget(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        return path;
    }
    // Write through a link to the file it names, so the link stays a link.
    char* real = ::realpath(path.constData(), nullptr);
    if (!real) {
        return QByteArray();
    }
    QByteArray target(real);
    std::free(real);
    return target;
}

bool writable(const QByteArray& path)
{
    struct stat st;
    if (::stat(path.constData(), &st) != 0) {
        return true; // a new file: the folder decides
    }
    return S_ISREG(st.st_mode) && ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0;
}

Replaced replaceWhole(const QByteArray& path, const QByteArray& content)
{
    Replaced result;
    struct stat old;
    const bool existed = ::stat(path.constData(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) {
        return result;
    }
    removeStaleTemporaries(path);
    Temporary t = createTemporary(path);
    if (t.file.fd() < 0) {
        return result;
    }
    const auto fail = [&] {
        if (!t.name.isEmpty()) {
            ::unlink(t.name.constData());
        }
        return Replaced();
    };
    const int fd = t.file.fd();
    if (existed) {
        // Owner and group as they were, where the writer may set them (root always may).
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
                [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
            }
        }
    }
    if (::fchmod(fd, existed ? (old.st_mode & 07777) : newFileMode()) != 0) {
        return fail();
    }
    struct stat written;
    if (!writeAll(fd, content) || ::fsync(fd) != 0 || ::fstat(fd, &written) != 0) {
        return fail();
    }
    if (!nameTemporary(t, path) || ::rename(t.name.constData(), path.constData()) != 0) {
        return fail();
    }
    // Make the rename itself durable.
    const OpenFile folder(::open(folderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd() >= 0) {
        ::fsync(folder.fd());
    }
    result.ok = true;
    result.identity = identityFrom(written);
    result.file = std::move(t.file);
    return result;
}

namespace {

using ClockFunction = int (*)(clockid_t, struct timespec*);

// The kernel's own clock function, where it lends one to the program (its vDSO), called directly: every read
// looks at the clock, and through the C library each look costs half as much again.
ClockFunction clockFunction()
{
#ifdef __linux__
    if (void* vdso = ::dlopen("linux-vdso.so.1", RTLD_LAZY | RTLD_NOLOAD)) {
        for (const char* name : {"__vdso_clock_gettime", "__kernel_clock_gettime"}) {
            if (void* function = ::dlsym(vdso, name)) {
                return reinterpret_cast<ClockFunction>(function);
            }
        }
    }
#endif
    return &::clock_gettime;
}

} // namespace

std::int64_t cheapClockNanoseconds()
{
    static const ClockFunction readClock = clockFunction();
    struct timespec now;
    if (readClock(CLOCK_MONOTONIC_COARSE, &now) != 0) {
        ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    }
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::int64_t cheapClockStepNanoseconds()
{
    struct timespec step;
    ::clock_getres(CLOCK_MONOTONIC_COARSE, &step);
    return static_cast<std::int64_t>(step.tv_sec) * 1000000000 + step.tv_nsec;
}

} // namespace profile
