#include "RunRecorder.h"

#include "Notifier.h"
#include "ProfileFile.h"
#include "RunHistory.h"
#include "RunOutput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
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
// How often what the program printed reaches its file, so a window following the run sees it in time.
constexpr int OutputFlushMs = 250;
// The lines of output a failure's notice carries.
constexpr int NoticeOutputLines = 3;
constexpr int NoticeLineChars = 200;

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

QString endResult(const QProcess& process)
{
    return process.exitStatus() == QProcess::CrashExit ? QStringLiteral("signal %1").arg(process.exitCode())
                                                       : QStringLiteral("exit %1").arg(process.exitCode());
}

// Passes what the program prints to its output file until the program ends.
void keepOutput(QProcess& process, RunOutputWriter& output)
{
    QElapsedTimer sinceFlush;
    sinceFlush.start();
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(OutputFlushMs);
        output.append(process.readAll());
        if (sinceFlush.elapsed() >= OutputFlushMs) {
            output.flush();
            sinceFlush.restart();
        }
    }
    output.append(process.readAll());
    output.flush();
}

} // namespace

QString RunTag::startedResult() const
{
    return byHand ? StartedResult + ByHandMark : StartedResult;
}

QString RunNoticeName(const QString& program, const QString& arguments)
{
    const QString name = QFileInfo(program).fileName();
    return arguments.isEmpty() ? name : name + QLatin1Char(' ') + arguments;
}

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
    QStringList recorderArguments = {QString::fromLatin1(RecorderSwitch),
                                     QString::number(fds[1]),
                                     tag.start,
                                     tag.section,
                                     tag.arguments,
                                     tag.startedResult(),
                                     program};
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
    if (argc < 8) {
        return 2;
    }
    const int answerFd = QByteArray(argv[2]).toInt();
    // Kept from the program: it is the scheduler's, not the program's.
    ::fcntl(answerFd, F_SETFD, FD_CLOEXEC);
    QCoreApplication app(argc, argv);
    const QStringList all = QCoreApplication::arguments();
    RunLine line{all.at(3), all.at(4), all.at(7), all.at(5), all.at(6), {}};

    // Room for this run's output before it starts; the folder is brought down to its limit again at the end.
    const QString outputFolder = RunOutputFolder();
    PruneRunOutputs(outputFolder, RunOutputFolderMaxBytes - RunOutputMaxBytes);
    QProcess process;
    process.setProgram(line.program);
    process.setArguments(all.mid(8));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    // The scheduler may be gone before it reads the answer (closed, or ended with the session); the answer is
    // then lost, but the recorder must live on to write the end line. Set only now, after the fork, so the
    // program keeps the default for SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    if (!process.waitForStarted(-1)) {
        profile::writeAll(answerFd, "failed " + process.errorString().toUtf8().replace('\n', ' ') + '\n');
        ::close(answerFd);
        return 1;
    }
    // Answered before the line is recorded: the history's lock may be held for a while, and the scheduler
    // (which recorded the start itself before asking for it) is not to wait for that.
    profile::writeAll(answerFd, "started\n");
    ::close(answerFd);
    RunOutputWriter output(RunOutputFile(line.start, line.section, outputFolder));
    AppendRun(line);

    keepOutput(process, output);
    line.result = endResult(process);
    line.end = RunStamp();
    AppendRun(line);
    PruneRunOutputs(outputFolder, RunOutputFolderMaxBytes);
    if (line.result != QLatin1String("exit 0")) {
        QString body = line.program + QLatin1Char(' ') + line.arguments + QStringLiteral("\nended with ") + line.result;
        for (const QString& outputLine : output.lastLines(NoticeOutputLines)) {
            body += QLatin1Char('\n') + outputLine.left(NoticeLineChars);
        }
        NotifyFailure(QStringLiteral("%1 failed").arg(RunNoticeName(line.program, line.arguments)), body, true);
    }
    return 0;
}
