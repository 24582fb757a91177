/*
 * Appends runs to a tab-separated history file and checks what comes back, as raw lines and as
 * folded runs. A start and its end are separate lines: AppendRun adds each, ReadRuns returns them
 * oldest first, and LatestRuns joins them into runs, newest first. The file lies in a temporary
 * folder, while the path and stamp tests depend on the environment and the fake clock instead.
 */
#include "RunHistory.h"
#include "CoreTestSupport.h"

#include "DateTime.h"
#include "FakeClock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class RunHistory : public CoreTest
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Neither state nor zvcron exists at first, so the first AppendRun has to create both.
    QString file() const { return dir.filePath(QStringLiteral("state/zvcron/runs.tsv")); }
    QByteArray bytes() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(RunHistory, FileUnderTheStateFolderElseTheHomeFolder)
{
    // The environment belongs to the whole process. The checks are EXPECT, not ASSERT, so that a
    // failed one still reaches the qputenv calls at the end.
    const QByteArray savedState = qgetenv("XDG_STATE_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("XDG_STATE_HOME", "/state/here");
    EXPECT_EQ(RunHistoryFile(), QStringLiteral("/state/here/zvcron/runs.tsv"));
    qunsetenv("XDG_STATE_HOME");
    qputenv("HOME", "/home/someone");
    EXPECT_EQ(RunHistoryFile(), QStringLiteral("/home/someone/.local/state/zvcron/runs.tsv"));
    // The XDG rules accept absolute paths only, so a relative value counts as unset and HOME
    // decides.
    qputenv("XDG_STATE_HOME", "relative/ignored");
    EXPECT_EQ(RunHistoryFile(), QStringLiteral("/home/someone/.local/state/zvcron/runs.tsv"));
    qputenv("XDG_STATE_HOME", savedState);
    qputenv("HOME", savedHome);
}

TEST_F(RunHistory, FieldsWithTabsNewlinesAndBackslashesComeBackWhole)
{
    const RunLine line{"2024-03-05T10:30:00+01:00", "Event7", "/opt/a\tb", "x\\y \"q\"\nnext", "started", {}};
    ASSERT_TRUE(AppendRun(line, file()));
    // The newline inside the arguments must be escaped: written raw it would make a second line.
    EXPECT_EQ(bytes().count('\n'), 1) << "one line per start";
    const QList<RunLine> lines = ReadRuns(file());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].program, line.program);
    EXPECT_EQ(lines[0].arguments, line.arguments);
    EXPECT_EQ(lines[0].result, QStringLiteral("started"));
    EXPECT_TRUE(lines[0].end.isEmpty());
}

TEST_F(RunHistory, EndLinesFoldIntoTheirStartNewestFirst)
{
    const auto start = [](const char* at, const char* section, const char* result) {
        return RunLine{at, section, "/bin/job", "", result, {}};
    };
    AppendRun(start("2024-03-05T10:30:00Z", "Event1", "started"), file());
    AppendRun(start("2024-03-05T10:31:00Z", "Event2", "started"), file());
    AppendRun(start("2024-03-05T10:32:00Z", "Event3", "31"), file());
    // An end line repeats the start time and section of its start. Event1 runs twice, so the
    // section alone could not tell which run ended.
    AppendRun({"2024-03-05T10:30:00Z", "Event1", "/bin/job", "", "exit 3", "2024-03-05T10:30:09Z"}, file());
    AppendRun(start("2024-03-05T10:33:00Z", "Event1", "started"), file());
    AppendRun({"2024-03-05T10:33:00Z", "Event1", "/bin/job", "", "exit 0", "2024-03-05T10:33:01Z"}, file());
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("not a line of ours\n2024-03-05T10:34:00Z\tEvent9\t/bin/cut"); // a foreign line, a cut line
    }

    const QList<RunEntry> runs = LatestRuns(10, file());
    // Six lines were appended, four starts and two ends, so four runs remain once the foreign and
    // the cut line are skipped.
    ASSERT_EQ(runs.size(), 4);
    EXPECT_EQ(runs[0].started.start, QStringLiteral("2024-03-05T10:33:00Z"));
    EXPECT_EQ(runs[0].exitStatus, QStringLiteral("exit 0"));
    EXPECT_FALSE(runs[0].failed());
    EXPECT_EQ(runs[1].started.result, QStringLiteral("31"));
    EXPECT_TRUE(runs[1].failed()) << "refused by the shell";
    EXPECT_TRUE(runs[2].exitStatus.isEmpty()) << "still running";
    EXPECT_FALSE(runs[2].failed());
    EXPECT_EQ(runs[3].exitStatus, QStringLiteral("exit 3"));
    EXPECT_EQ(runs[3].end, QStringLiteral("2024-03-05T10:30:09Z"));
    EXPECT_TRUE(runs[3].failed());
    // The limit counts runs, not lines: the two newest whole lines both belong to the 10:33 run.
    EXPECT_EQ(LatestRuns(2, file()).size(), 2);
}

TEST_F(RunHistory, BoundedSizeDropsTheOldestLines)
{
    constexpr qint64 maxBytes = 4096;
    for (int i = 0; i < 400; ++i) {
        // The field text alone is at least 1+6+8+7 = 22 bytes a line, so 400 lines need at least
        // 8800 bytes and trimming has to happen.
        ASSERT_TRUE(AppendRun({QString::number(i), "Event1", "/bin/job", "", "started", {}}, file(), maxBytes));
    }
    const QByteArray all = bytes();
    EXPECT_LE(all.size(), maxBytes);
    EXPECT_GT(all.size(), maxBytes / 2);
    const QList<RunLine> lines = ReadRuns(file());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last().start, QStringLiteral("399")) << "the newest line stays";
    EXPECT_NE(lines.first().start, QStringLiteral("0")) << "the oldest lines go";
    // A cut in mid-line would leave a fragment ahead of the first line that ReadRuns accepts.
    EXPECT_TRUE(all.startsWith(lines.first().start.toUtf8() + '\t')) << "no half line left at the top";
}

TEST_F(RunHistory, UnwritableFolderLosesTheLineQuietly)
{
    QFile blocker(dir.filePath(QStringLiteral("state")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    EXPECT_FALSE(AppendRun({"t", "Event1", "/bin/job", "", "started", {}}, file()));
    EXPECT_TRUE(ReadRuns(file()).isEmpty());
}

using RunStamps = CoreTest;

TEST_F(RunStamps, IsoWithTheClocksOffset)
{
    // Berlin is on summer time in July, hence the +02:00.
    FakeClock clock(DateTime::fromParts(2024, 7, 1, 10, 30, 5), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(RunStamp(), QStringLiteral("2024-07-01T10:30:05+02:00"));
}

} // namespace
