// The run history against other processes: many recorders at once while the file is trimmed, and a
// recorder that finds the history's lock held.

#include "FileLock.h"
#include "RunHistory.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Writers started together: each waits for its standard input to end, which happens to all at once.
class Writers
{
public:
    Writers()
    {
        if (::pipe(gate_) != 0) {
            gate_[0] = gate_[1] = -1;
        }
    }
    ~Writers()
    {
        release();
        for (const pid_t pid : pids_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    bool start(const QStringList& arguments)
    {
        QList<QByteArray> bytes{QByteArrayLiteral(RUN_HISTORY_WRITER)};
        for (const QString& a : arguments) {
            bytes.append(a.toLocal8Bit());
        }
        std::vector<char*> argv;
        for (QByteArray& b : bytes) {
            argv.push_back(b.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, gate_[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, gate_[1]);
        pid_t pid = 0;
        const int started = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (started != 0) {
            return false;
        }
        pids_.append(pid);
        return true;
    }
    // Lets every writer go.
    void release()
    {
        for (int& fd : gate_) {
            if (fd >= 0) {
                ::close(fd);
                fd = -1;
            }
        }
    }
    // How many writers ended with status 0; waits for all.
    int succeeded()
    {
        int ok = 0;
        for (const pid_t pid : std::exchange(pids_, {})) {
            int status = 0;
            if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                ++ok;
            }
        }
        return ok;
    }
    bool anyRunning() const
    {
        for (const pid_t pid : pids_) {
            if (::waitpid(pid, nullptr, WNOHANG) == 0) {
                return true;
            }
        }
        return false;
    }

private:
    int gate_[2];
    QList<pid_t> pids_;
};

QByteArray fillerLine(int n)
{
    return "2026-12-01T00:00:00+00:00\tFiller\t/usr/bin/filler\t" + QByteArray(40, 'f') + QByteArray::number(n) +
           "\tstarted\t\n";
}

int count(const QList<RunLine>& lines, const QString& section)
{
    int n = 0;
    for (const RunLine& line : lines) {
        n += line.section == section ? 1 : 0;
    }
    return n;
}

TEST(RunHistoryProcesses, FourHundredRecordersAtOnceWhileTheFileIsTrimmedLoseNoLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("runs.tsv"));
    // Just under the limit: the first lines push it over, and every trim after drops old lines only (the
    // four hundred new lines take less than the three quarters a trim keeps).
    constexpr qint64 maxBytes = 64 * 1024;
    QByteArray filler;
    for (int n = 0; filler.size() + fillerLine(n).size() < maxBytes - 200; ++n) {
        filler += fillerLine(n);
    }
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(filler);
    }
    const int fillerLines = filler.count('\n');

    constexpr int recorders = 400;
    Writers writers;
    for (int i = 0; i < recorders; ++i) {
        ASSERT_TRUE(writers.start({file, QString::number(maxBytes), QStringLiteral("Event%1").arg(i)}));
    }
    writers.release();
    EXPECT_EQ(writers.succeeded(), recorders);

    const QList<RunLine> lines = ReadRuns(file);
    QSet<QString> sections;
    for (const RunLine& line : lines) {
        sections.insert(line.section);
    }
    int missing = 0;
    for (int i = 0; i < recorders; ++i) {
        missing += sections.contains(QStringLiteral("Event%1").arg(i)) ? 0 : 1;
    }
    EXPECT_EQ(missing, 0) << "lines lost";
    EXPECT_LT(count(lines, QStringLiteral("Filler")), fillerLines) << "the file was never trimmed";
    EXPECT_LE(QFile(file).size(), maxBytes);
}

// Another recorder keeps the lock longer than any fixed wait: the line waits for it rather than going in
// without it.
TEST(RunHistoryProcesses, RecorderWaitsForTheLockAsLongAsItIsHeld)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("runs.tsv"));
    auto holder = std::make_unique<FileLock>(file + QStringLiteral(".lock"), 0);
    ASSERT_TRUE(holder->held());

    Writers writer;
    ASSERT_TRUE(writer.start({file, QString::number(RunHistoryMaxBytes), QStringLiteral("Event1")}));
    writer.release();
    QThread::msleep(3000);
    EXPECT_TRUE(writer.anyRunning()) << "the recorder gave up waiting";
    EXPECT_TRUE(ReadRuns(file).isEmpty()) << "appended without the lock";

    holder.reset();
    EXPECT_EQ(writer.succeeded(), 1);
    const QList<RunLine> lines = ReadRuns(file);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().section, QStringLiteral("Event1"));
}

} // namespace
