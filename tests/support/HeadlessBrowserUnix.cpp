/*
 * Runs a headless Chromium as a child process and exchanges JSON messages with it over two pipes,
 * each message ended by a zero byte. start() spawns the process, creates a page and attaches to
 * it; the session id it gets back then marks every command meant for the page. All commands go
 * through call(), which numbers a message, sends it and reads with receive() until the answer with
 * that number arrives. Without a running process call() returns nothing at once. The destructor
 * asks the browser to close and kills it if it does not.
 */
#include "HeadlessBrowser.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Asks every 10 ms without blocking. A true result means the child has been reaped, so its pid
// must not be waited for or signalled again.
bool waitForExit(pid_t pid, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return true;
        }
        usleep(10000);
    }
    return false;
}

// A pipe's ends moved above the descriptors the browser is given (3 and 4), so that placing one cannot
// overwrite the other.
bool highPipe(int ends[2])
{
    // Close-on-exec keeps these descriptors out of the browser; the copies made by dup2 for it do
    // not carry the flag.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        // Takes the lowest free descriptor from 10 up, so ends created as 3 and 4 could become 10
        // and 11.
        const int moved = fcntl(ends[i], F_DUPFD_CLOEXEC, 10);
        close(ends[i]);
        ends[i] = moved;
    }
    return ends[0] >= 0 && ends[1] >= 0;
}

} // namespace

QString HeadlessBrowser::program()
{
    for (const char* name : {"chromium-headless-shell", "chromium"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) {
            return found;
        }
    }
    return QString();
}

HeadlessBrowser::~HeadlessBrowser()
{
    if (pid_ > 0) {
        // The answer is ignored: whether the browser has really gone is decided by the wait that
        // follows.
        call(QStringLiteral("Browser.close"), {}, true, 5000);
        if (!waitForExit(pid_, 5000)) {
            kill(pid_, SIGKILL);
            // Reaps the killed process, which would otherwise remain as a zombie.
            waitpid(pid_, nullptr, 0);
        }
    }
    // Closed only now because Browser.close still needed both pipes. They are -1 if start() never
    // got as far as spawning.
    for (int fd : {toBrowser_, fromBrowser_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

bool HeadlessBrowser::start(QString* error, int width, int height)
{
    const QString browser = program();
    if (browser.isEmpty()) {
        *error = QStringLiteral("no headless Chromium (scripts/install-deps.sh installs chromium-headless-shell)");
        return false;
    }
    int commands[2];
    int answers[2];
    // A browser that dies must fail the call that writes to it, not end the test program.
    signal(SIGPIPE, SIG_IGN);
    if (!highPipe(commands) || !highPipe(answers)) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // The browser reads commands from descriptor 3 and writes answers to descriptor 4.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these actions out in the order in which they are added.
    posix_spawn_file_actions_adddup2(&actions, commands[0], 3);
    posix_spawn_file_actions_adddup2(&actions, answers[1], 4);
    const QByteArray log = QFile::encodeName(QDir(profile_.path()).filePath(QStringLiteral("browser.log")));
    posix_spawn_file_actions_addopen(&actions, 1, log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Has to follow the opening of descriptor 1, so that error output joins the same log. start()
    // quotes that log when the browser does not answer.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    std::vector<QByteArray> arguments = {
        QFile::encodeName(browser),
        "--headless",
        "--no-sandbox",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--remote-debugging-pipe",
        "--user-data-dir=" + QFile::encodeName(QDir(profile_.path()).filePath(QStringLiteral("profile"))),
        "--window-size=" + QByteArray::number(width) + ',' + QByteArray::number(height),
        "about:blank",
    };
    // The pointers lead into the byte arrays above, so that vector must stay unchanged until the
    // spawn is done.
    std::vector<char*> argv;
    for (QByteArray& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    // posix_spawn does not search PATH; argv[0] is already the path that program() found.
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The browser has its own copies of these two ends. If ours stayed open, reading would never
    // see the end of the stream after the browser dies, and writing to it would not fail.
    close(commands[0]);
    close(answers[1]);
    toBrowser_ = commands[1];
    fromBrowser_ = answers[0];
    // posix_spawn returns the error number itself. The pid is reset so that neither call() nor the
    // destructor takes it for a running process.
    if (spawned != 0) {
        pid_ = -1;
        *error = QString::fromLocal8Bit(std::strerror(spawned));
        return false;
    }
    const std::optional<QJsonObject> target =
        call(QStringLiteral("Target.createTarget"), {{QStringLiteral("url"), QStringLiteral("about:blank")}}, true);
    // With flatten, the page's messages travel over this same pipe, told apart by their session
    // id.
    const std::optional<QJsonObject> attached =
        target ? call(QStringLiteral("Target.attachToTarget"),
                      {{QStringLiteral("targetId"), target->value(QStringLiteral("targetId"))},
                       {QStringLiteral("flatten"), true}},
                      true)
               : std::nullopt;
    // The process is still recorded in pid_, so the destructor ends it after this failure too.
    if (!attached) {
        QFile browserLog(QString::fromLocal8Bit(log));
        browserLog.open(QIODevice::ReadOnly);
        *error = QStringLiteral("the browser did not answer: ") + QString::fromLocal8Bit(browserLog.read(2000));
        return false;
    }
    // From here on call() addresses the page unless told otherwise; Page.enable is the first
    // command to use the session.
    session_ = attached->value(QStringLiteral("sessionId")).toString();
    return call(QStringLiteral("Page.enable")).has_value();
}

bool HeadlessBrowser::send(const QJsonObject& message)
{
    const QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\0';
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A pipe may take only part of a long message, so the loop goes on from the first unsent
        // byte.
        const ssize_t n = write(toBrowser_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A browser that has died is noticed here, as SIGPIPE is ignored.
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return true;
}

std::optional<QJsonObject> HeadlessBrowser::receive(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // The buffer is looked at before the clock and the pipe: one read can bring several
        // messages, and those after the first wait here for the next call.
        const qsizetype end = pending_.indexOf('\0');
        if (end >= 0) {
            const QJsonObject message = QJsonDocument::fromJson(pending_.first(end)).object();
            pending_.remove(0, end + 1);
            return message;
        }
        if (deadline.hasExpired()) {
            return std::nullopt;
        }
        // Events and the pipe take turns of about a millisecond each. A handler run here must not
        // use this same browser: its call() would drop the answer the outer call is waiting for.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        pollfd ready = {fromBrowser_, POLLIN, 0};
        if (poll(&ready, 1, 1) > 0) {
            char buffer[65536];
            const ssize_t n = read(fromBrowser_, buffer, sizeof buffer);
            // End of stream means the browser has closed its end; interrupted or empty reads are
            // simply tried again.
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                return std::nullopt;
            }
            if (n > 0) {
                pending_.append(buffer, n);
            }
        }
    }
}

std::optional<QJsonObject> HeadlessBrowser::call(const QString& method, const QJsonObject& params, bool toBrowser,
                                                 int timeoutMs)
{
    if (pid_ <= 0) {
        return std::nullopt;
    }
    // Numbers start at 1, while a message without an id reads as 0, so an event can never pass for
    // an answer.
    const int id = ++lastId_;
    QJsonObject message{
        {QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
    if (!toBrowser && !session_.isEmpty()) {
        message.insert(QStringLiteral("sessionId"), session_);
    }
    if (!send(message)) {
        return std::nullopt;
    }
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Passes on only the time that is left, so a stream of events cannot stretch the wait
        // beyond timeoutMs.
        const std::optional<QJsonObject> answer = receive(int(deadline.remainingTime()));
        if (!answer) {
            return std::nullopt;
        }
        // Events carry no id; answers to earlier calls that timed out are dropped too.
        if (answer->value(QStringLiteral("id")).toInt() != id) {
            continue;
        }
        if (answer->contains(QStringLiteral("error"))) {
            return std::nullopt;
        }
        return answer->value(QStringLiteral("result")).toObject();
    }
    return std::nullopt;
}

bool HeadlessBrowser::navigate(const QUrl& url)
{
    const std::optional<QJsonObject> result =
        call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}});
    // A failed navigation still counts as an answered command and is reported through errorText.
    // True does not mean that the page has finished loading; waitUntil() can check for that.
    return result && !result->contains(QStringLiteral("errorText"));
}

QJsonValue HeadlessBrowser::evaluate(const QString& expression)
{
    // returnByValue asks for the value itself as JSON instead of a reference to an object in the
    // page.
    const std::optional<QJsonObject> result =
        call(QStringLiteral("Runtime.evaluate"),
             {{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true}});
    if (!result || result->contains(QStringLiteral("exceptionDetails"))) {
        return QJsonValue(QJsonValue::Undefined);
    }
    return result->value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
}

bool HeadlessBrowser::waitUntil(const QString& expression, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Only a JSON true counts: an expression giving 1 or "yes" is taken as false and tried
        // until time runs out. A single evaluation may wait as long as call() allows by default,
        // so the total can exceed timeoutMs.
        if (evaluate(expression).toBool()) {
            return true;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    return false;
}

QByteArray HeadlessBrowser::screenshot()
{
    const std::optional<QJsonObject> result =
        call(QStringLiteral("Page.captureScreenshot"), {{QStringLiteral("format"), QStringLiteral("png")}});
    // The picture arrives as base64 text; an empty array means the command failed.
    return result ? QByteArray::fromBase64(result->value(QStringLiteral("data")).toString().toLatin1()) : QByteArray();
}
