/*
 * Writes small HTML pages that redirect to a given address, each in a folder checked to be private
 * to the user. Writing a page first settles the folder, then clears out pages whose process has
 * ended, and only then creates the new file and records its path. The recorded paths are what the
 * destructor deletes; the folder itself stays. Failures travel back as an empty string or false,
 * with the reason in *error.
 */
#include "ForwardingPages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The pattern in removeLeftBehind spells this prefix out again, so the two must change together.
const QString kPrefix = QStringLiteral("live-preview-");

QString reasonFor(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A real folder (not a link), owned by this user, that nobody else may enter.
bool isPrivateFolder(const QString& path)
{
    struct stat info = {};
    // The mask 077 picks the group's and others' bits: mode 0750 leaves 050 and is refused, 0700
    // leaves 0.
    return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// The folder `name` inside `base`, made with mode 0700, or set to it when this user owns it already.
bool makePrivateFolder(const QString& path, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    // A folder that exists already is no failure here; whether it may be used is decided by the
    // checks below.
    if (mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QStringLiteral("The folder \"%1\" could not be made: %2.").arg(path, reasonFor(errno));
        return false;
    }
    // Opened without following a link, so that the folder checked and set is the folder used.
    const int fd = open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info = {};
    const bool ours = fd >= 0 && fstat(fd, &info) == 0 && info.st_uid == geteuid();
    // The mode is changed only on a folder found to be the user's own. This also repairs a new
    // folder whose bits were cut down by the umask.
    const bool closed = ours && ((info.st_mode & 0777) == 0700 || fchmod(fd, 0700) == 0);
    if (fd >= 0) {
        close(fd);
    }
    // The path is looked at once more because callers go on to use the path, not the descriptor
    // closed above.
    if (!closed || !isPrivateFolder(path)) {
        *error = QStringLiteral("The folder \"%1\" is not this user's own private folder.").arg(path);
        return false;
    }
    return true;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than offered, so the loop goes on from where the last one
        // stopped.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return true;
}

// Removes the pages of copies of the program that ended without removing their own.
void removeLeftBehind(const QString& folder)
{
    // The captured number is the process that wrote the page: 1234 in live-preview-1234-2.html.
    // Files that merely share the prefix do not match and are kept.
    static const QRegularExpression ownName(QStringLiteral("^live-preview-(\\d+)-\\d+\\.html$"));
    const QStringList names = QDir(folder).entryList({kPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = ownName.match(name);
        if (!match.hasMatch()) {
            continue;
        }
        const pid_t pid = pid_t(match.captured(1).toLongLong());
        // Signal 0 delivers nothing and only tests whether the process exists. Just ESRCH means it
        // is gone; a refusal for lack of permission means it still runs, so its page stays.
        if (pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH) {
            QFile::remove(QDir(folder).filePath(name));
        }
    }
}

} // namespace

ForwardingPages::~ForwardingPages()
{
    for (const QString& page : written_) {
        QFile::remove(page);
    }
}

QString ForwardingPages::folder(QString* error)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unset, relative or non-private runtime folder leads on to the cache folder. Once the
    // runtime folder is accepted there is no such fallback: a failure inside it is returned as the
    // failure.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime)) {
        const QString folder = runtime + QStringLiteral("/scriptel");
        return makePrivateFolder(folder, error) ? folder : QString();
    }
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache)) {
        cache = QDir::homePath() + QStringLiteral("/.cache");
    }
    if (!QDir().mkpath(cache)) {
        *error = QStringLiteral("The folder \"%1\" could not be made.").arg(cache);
        return QString();
    }
    const QString folder = cache + QStringLiteral("/scriptel-preview");
    return makePrivateFolder(folder, error) ? folder : QString();
}

QByteArray ForwardingPages::pageFor(const QUrl& address)
{
    // Escaped because it lands inside quoted attributes; an "&" becomes "&amp;". The script reads
    // the address back from the link, so it needs no second escaping for JavaScript.
    const QByteArray to = address.toString(QUrl::FullyEncoded).toHtmlEscaped().toUtf8();
    // The script goes on at once and keeps this page out of the history; the refresh is for a browser
    // without scripts.
    return "<!DOCTYPE html>\n<meta charset=\"utf-8\">\n<meta http-equiv=\"refresh\" content=\"0; url=" + to +
           "\">\n<title>Scriptel Live Preview</title>\n<p><a id=\"preview\" href=\"" + to +
           "\">Live Preview</a></p>\n<script>location.replace(document.getElementById(\"preview\").href);</script>\n";
}

QString ForwardingPages::write(const QUrl& address, QString* error)
{
    const QString folder = ForwardingPages::folder(error);
    if (folder.isEmpty()) {
        return QString();
    }
    removeLeftBehind(folder);
    // Shared by all objects in the process, so two of them do not pick the same file name.
    static int made = 0;
    const QString path = QStringLiteral("%1/%2%3-%4.html").arg(folder, kPrefix).arg(getpid()).arg(++made);
    const QByteArray name = QFile::encodeName(path);
    unlink(name.constData()); // one left by an earlier copy with the same process number
    // With O_EXCL the open fails if anything stands at that name again after the unlink, so an
    // existing file is never written into.
    const int fd = open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = QStringLiteral("The page \"%1\" could not be written: %2.").arg(path, reasonFor(errno));
        return QString();
    }
    // The mode is set before the address is written, and the umask has no say in fchmod.
    const bool written = fchmod(fd, 0600) == 0 && writeAll(fd, pageFor(address));
    const int closeError = close(fd) == 0 ? 0 : errno;
    if (!written || closeError != 0) {
        *error = QStringLiteral("The page \"%1\" could not be written: %2.")
                     .arg(path, reasonFor(closeError != 0 ? closeError : errno));
        // A half-written page is removed here, as it is not yet in written_ and the destructor
        // would miss it.
        unlink(name.constData());
        return QString();
    }
    written_.append(path);
    return path;
}
