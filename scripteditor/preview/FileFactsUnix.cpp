/*
 * Turns the results of the POSIX stat calls into FileFacts and reads regular files whole. The
 * lookups by name differ only in whether a final link is followed, and the reader takes its facts
 * from the descriptor it has open. All of them share one conversion, so facts obtained in
 * different ways can be compared field by field.
 */
#include "FileFacts.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileFacts factsFrom(const struct stat& info)
{
    FileFacts facts;
    // Link can only come out of lstat, since stat reports on the link's target. Pipes, sockets and
    // devices fall through to Other.
    facts.kind = S_ISREG(info.st_mode)   ? FileFacts::Kind::File
                 : S_ISDIR(info.st_mode) ? FileFacts::Kind::Folder
                 : S_ISLNK(info.st_mode) ? FileFacts::Kind::Link
                                         : FileFacts::Kind::Other;
    facts.size = qint64(info.st_size);
    // The seconds are widened to 64 bits before multiplying; 2 s and 5 ns become 2000000005.
    facts.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    facts.changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    facts.inode = quint64(info.st_ino);
    facts.device = quint64(info.st_dev);
    return facts;
}

} // namespace

std::optional<FileFacts> factsOfName(const QString& path)
{
    struct stat info = {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return std::nullopt;
    }
    return factsFrom(info);
}

std::optional<FileFacts> factsOfFile(const QString& path)
{
    struct stat info = {};
    if (stat(QFile::encodeName(path).constData(), &info) != 0) {
        return std::nullopt;
    }
    return factsFrom(info);
}

std::optional<QByteArray> readPlainFile(const QString& path, FileFacts* facts)
{
    // Not blocking: opening a named pipe would otherwise wait for a writer. The path is a real path, so a
    // link at its end was put there since it was resolved, and is not followed.
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info = {};
    std::optional<QByteArray> content;
    // Asking the descriptor, not the path, ties the type check to the file that is read, even if
    // the name is replaced meanwhile.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        bool failed = false;
        while (!failed) {
            if (done == bytes.size()) {
                bytes.resize(done + 65536); // the file grew since its size was taken
            }
            // The end is known only from a read of 0 bytes, so a full buffer is enlarged first.
            // For a 100-byte file the first read may fill all 100, the buffer grows to 65636, the
            // next read gives 0 and the truncation below returns to 100.
            const ssize_t n = read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            failed = n < 0;
            if (n <= 0) {
                break;
            }
            done += n;
        }
        // After a read error the partial bytes are dropped and *facts is left untouched.
        if (!failed) {
            bytes.truncate(done);
            content = std::move(bytes);
            *facts = factsFrom(info);
        }
    }
    close(fd);
    return content;
}
