/*
 * Finds a local socket that belongs to this user and trades single text lines with the server
 * behind it, one request and one answer at a time. open() keeps a socket only after the path, the
 * socket file and the peer have passed their checks. sendLine(), query() and
 * activateMonitorWindow() all go through request(), which blocks until a whole answer line is
 * there or the wait runs out. A failed exchange drops the socket, so later requests return 0 at
 * once until open() succeeds again.
 */
#include "TraceMonitor.h"

#include "PeerUser.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A monitor that takes longer than this to answer is taken to have stopped.
constexpr int answerTimeoutMs = 1000;

bool privateFolder(const QString& folder)
{
    struct stat info;
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0) {
        return false;
    }
    // One permission bit for group or others is enough to refuse: 0700 & 077 is 0 and passes, 0750
    // & 077 is 050 and fails. As lstat() does not follow links, a symbolic link to a good folder
    // fails S_ISDIR.
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

bool ownSocketFile(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return false;
    }
    return S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}

} // namespace

QByteArray escapeMonitorText(const QString& text)
{
    QByteArray escaped;
    const QByteArray utf8 = text.toUtf8();
    escaped.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\n':
            escaped += "\\n";
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}

QString unescapeMonitorText(const QByteArray& text)
{
    QByteArray plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The backslash and its partner are taken together, so the three characters \\n give a
        // backslash and an n, not a line feed. A backslash at the very end has no partner and is
        // copied as it is.
        if (text.at(i) == '\\' && i + 1 < text.size()) {
            const char next = text.at(++i);
            plain += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
        } else {
            plain += text.at(i);
        }
    }
    return QString::fromUtf8(plain);
}

TraceMonitorLink::TraceMonitorLink() = default;

TraceMonitorLink::~TraceMonitorLink() = default;

QString TraceMonitorLink::serverPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && privateFolder(runtime)) {
        return runtime + QStringLiteral("/QSFSIPC");
    }
    // Also reached when XDG_RUNTIME_DIR is set but is relative or fails privateFolder().
    const QString fallback = QDir::tempPath() + QStringLiteral("/qsfsipc-") + QString::number(::getuid());
    if (privateFolder(fallback)) {
        return fallback + QStringLiteral("/QSFSIPC");
    }
    return QString();
}

bool TraceMonitorLink::open()
{
    close();
    const QString path = serverPath();
    if (path.isEmpty() || !ownSocketFile(path)) {
        return false;
    }
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(path);
    if (!socket->waitForConnected(answerTimeoutMs) || !peerIsThisUser(socket->socketDescriptor())) {
        socket->abort();
        return false;
    }
    socket_ = std::move(socket);
    return true;
}

bool TraceMonitorLink::isOpen() const
{
    return socket_ && socket_->state() == QLocalSocket::ConnectedState;
}

void TraceMonitorLink::close()
{
    if (socket_) {
        socket_->abort();
        socket_.reset();
    }
}

qint32 TraceMonitorLink::request(const QByteArray& line)
{
    if (!isOpen()) {
        return 0;
    }
    socket_->write(line + '\n');
    socket_->flush();
    const QDeadlineTimer deadline(answerTimeoutMs);
    while (!socket_->canReadLine()) {
        // The deadline covers the whole answer, so one that trickles in gets no fresh second per
        // piece. Closing matters here: a late answer left in the socket would be read as the
        // answer to the next request.
        if (deadline.hasExpired() || !socket_->waitForReadyRead(int(deadline.remainingTime()))) {
            close();
            return 0;
        }
    }
    bool ok = false;
    const qint32 answer = socket_->readLine().trimmed().toInt(&ok);
    if (!ok) {
        close();
        return 0;
    }
    return answer;
}

qint32 TraceMonitorLink::sendLine(const QString& line)
{
    return request(QByteArrayLiteral("T ") + escapeMonitorText(line));
}

qint32 TraceMonitorLink::query(int wParam)
{
    return request(QByteArrayLiteral("Q ") + QByteArray::number(wParam));
}

void TraceMonitorLink::activateMonitorWindow()
{
    request(QByteArrayLiteral("A"));
}
