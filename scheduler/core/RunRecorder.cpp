#include "RunRecorder.h"

#include "Notifier.h"
#include "RunHistory.h"

#include <QCoreApplication>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

QString recorderProgram;

// How long the scheduler waits for the recorder to say whether the program started.
constexpr int AnswerTimeoutMs = 10000;

// Reads the recorder's one-line answer; empty when it ended without one.
QByteArray readAnswer(int fd)
{
    QByteArray answer;
    pollfd p{fd, POLLIN, 0};
    while (!answer.endsWith('\n')) {
        const int ready = ::poll(&p, 1, AnswerTimeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return "timeout\n";
        }
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        answer.append(buffer, n);
    }
    return answer;
}

void writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += n;
    }
}

QString endResult(const QProcess& process)
{
    return process.exitStatus() == QProcess::CrashExit ? QStringLiteral("signal %1").arg(process.exitCode())
                                                       : QStringLiteral("exit %1").arg(process.exitCode());
}

} // namespace

void setRecorderProgram(const QString& executable)
{
    recorderProgram = executable;
}

RecordedStart StartRecorded(const QString& program, const QStringList& arguments, const QString& workingFolder,
                            const RunTag& tag)
{
    if (recorderProgram.isEmpty()) {
        return {};
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return {};
    }
    // The write end goes to the recorder (and only to it: this thread starts no other process meanwhile).
    ::fcntl(fds[1], F_SETFD, 0);
    QStringList recorderArguments = {
        QString::fromLatin1(RecorderSwitch), QString::number(fds[1]), tag.start, tag.section, tag.arguments, program};
    recorderArguments += arguments;
    QProcess recorder;
    recorder.setProgram(recorderProgram);
    recorder.setArguments(recorderArguments);
    recorder.setWorkingDirectory(workingFolder);
    recorder.setStandardInputFile(QProcess::nullDevice());
    const bool launched = recorder.startDetached();
    ::close(fds[1]);
    if (!launched) {
        ::close(fds[0]);
        return {};
    }
    const QByteArray answer = readAnswer(fds[0]);
    ::close(fds[0]);
    if (answer.startsWith("failed ")) {
        return {RecordedStart::Outcome::Failed, QString::fromUtf8(answer.mid(7).trimmed())};
    }
    if (answer.isEmpty()) {
        return {}; // the recorder ended before starting anything
    }
    // "started", or no answer in time: the program may be running, so it is not started a second time.
    return {RecordedStart::Outcome::Started, {}};
}

int RunRecorderMain(int argc, char** argv)
{
    if (argc < 7) {
        return 2;
    }
    const int answerFd = QByteArray(argv[2]).toInt();
    // Kept from the program: it is the scheduler's, not the program's.
    ::fcntl(answerFd, F_SETFD, FD_CLOEXEC);
    QCoreApplication app(argc, argv);
    const QStringList all = QCoreApplication::arguments();
    RunLine line{all.at(3), all.at(4), all.at(6), all.at(5), QStringLiteral("started"), {}};

    QProcess process;
    process.setProgram(line.program);
    process.setArguments(all.mid(7));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    // The scheduler may be gone before it reads the answer (closed, or ended with the session); the answer is
    // then lost, but the recorder must live on to write the end line. Set only now, after the fork, so the
    // program keeps the default for SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    if (!process.waitForStarted(-1)) {
        writeAll(answerFd, "failed " + process.errorString().toUtf8().replace('\n', ' ') + '\n');
        ::close(answerFd);
        return 1;
    }
    // Answered before the line is recorded: the history's lock may be held for a while, and the scheduler
    // (which recorded the start itself before asking for it) is not to wait for that.
    writeAll(answerFd, "started\n");
    ::close(answerFd);
    AppendRun(line);

    process.waitForFinished(-1);
    line.result = endResult(process);
    line.end = RunStamp();
    AppendRun(line);
    if (line.result != QLatin1String("exit 0")) {
        NotifyFailure(QStringLiteral("%1 failed").arg(line.section),
                      line.program + QLatin1Char(' ') + line.arguments + QStringLiteral("\nended with ") + line.result,
                      true);
    }
    return 0;
}
