// The start of an event is recorded on disk before its program starts, and that record keeps a start from
// being made twice: by a scheduler that comes back in the same minute, and by making up missed starts after
// an edit wrote LastRun=0.

#include "CaseName.h"
#include "CoreTestSupport.h"

#include "RunHistory.h"
#include "Scheduler.h"
#include "ScriptedPrompter.h"
#include "StartRecord.h"
#include "Tick.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <sys/stat.h>

namespace {

DateTime at(int day, int h, int m, int s = 0)
{
    return DateTime::fromParts(2024, 3, day, h, m, s);
}

// A stamp as RunStamp() writes it, in the tests' zone (UTC).
QString stamp(const DateTime& t)
{
    return QStringLiteral("2024-03-%1T%2:%3:%4Z")
        .arg(t.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

class StartRecords : public ScheduleFixture
{
protected:
    void SetUp() override
    {
        ScheduleFixture::SetUp();
        qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toUtf8()); // put back by CoreTest
        history = dir.filePath(QStringLiteral("state/zvcron/runs.tsv"));
    }

    QString makeProgram(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Event 1, daily at 10:30 AM, with `program`.
    void load(const QString& program, const QString& lastRun, bool catchUp = false)
    {
        writeSchedule(QStringLiteral("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=one\n[Event1]\nProgram=%1\n"
                                     "CommandLine=\nFrequency=DAILY\nStartTime=10:30 AM\nStartDate=3/1/2024\n"
                                     "LastRun=%2\n%3")
                          .arg(program, lastRun, catchUp ? QStringLiteral("CatchUp=1\n") : QString())
                          .toUtf8());
        FillListWithEvents(list, true);
    }
    int starts() const
    {
        int n = 0;
        for (const RunLine& line : ReadRuns(history)) {
            n += line.result == QLatin1String("started") && line.end.isEmpty() ? 1 : 0;
        }
        return n;
    }

    ScriptedPrompter prompter;
    MemoryEventList list;
    QString history;
};

TEST_F(StartRecords, TheProgramFindsItsStartRecordedWhenItRuns)
{
    const QString seen = dir.filePath(QStringLiteral("seen.txt"));
    const QString record = dir.filePath(QStringLiteral("state/zvcron/starts/")) +
                           ScheduleFileKey(Globals::ScheduleFile) + QStringLiteral("/Event1");
    const QString program =
        makeProgram(QStringLiteral("look.sh"),
                    QStringLiteral("#!/bin/sh\ncat '%1' > '%2.part'\nmv '%2.part' '%2'\n").arg(record, seen).toUtf8());
    load(program, QStringLiteral("0"));
    FakeClock clock(at(5, 10, 30, 1));
    ASSERT_EQ(ScanEventTable(list), 1);

    const QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(seen) && !deadline.hasExpired()) {
        QThread::msleep(20);
    }
    QFile file(seen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the program did not run";
    EXPECT_EQ(file.readAll(), stamp(at(5, 10, 30, 1)).toUtf8() + "\tstarted\n");
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(record).absolutePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

struct ComebackCase
{
    const char* name;
    const char* lastRun; // as the schedule file holds it when the scheduler comes back
    bool recorded;       // a start at 10:30:01 is recorded
    bool refused;        // ... and the shell refused it
    int expectedStarts;
};

class ComingBackInTheMinute : public StartRecords, public ::testing::WithParamInterface<ComebackCase>
{
};

// A scheduler ended (kill -9) right after it started the event, before it wrote LastRun; a new one comes
// back at 10:30:20 of the same minute.
TEST_P(ComingBackInTheMinute, StartsOnlyWhatWasNotStarted)
{
    const ComebackCase& c = GetParam();
    load(QStringLiteral("/bin/true"), QString::fromLatin1(c.lastRun));
    if (c.recorded) {
        ASSERT_TRUE(RecordStartAttempt(1, stamp(at(5, 10, 30, 1))));
    }
    if (c.refused) {
        ASSERT_TRUE(RecordStartRefused(1, stamp(at(5, 10, 30, 1)), 2));
    }
    FakeClock clock(at(5, 10, 30, 20));
    for (int i = 0; i < 5; ++i) {
        ScanEventTable(list);
        clock.advance(1);
    }
    EXPECT_EQ(starts(), c.expectedStarts);
    if (c.recorded && !c.refused) {
        // What the ended scheduler did not write is written now, with the time of its start.
        EXPECT_EQ(key("Event1", "LastRun"), "3/5/2024 10:30:01 AM");
        EXPECT_EQ(key("EventList", "Event1"), "Daily at 10:30 AM run /bin/true . Last run on Tuesday, March 5, 2024");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComingBackInTheMinute,
    ::testing::Values(ComebackCase{"nothing recorded: started", "3/4/2024 10:30:02 AM", false, false, 1},
                      ComebackCase{"start recorded, LastRun not written: not again", "3/4/2024 10:30:02 AM", true,
                                   false, 0},
                      ComebackCase{"start recorded, LastRun reset by an edit: not again", "0", true, false, 0},
                      ComebackCase{"start refused by the shell: tried again", "3/4/2024 10:30:02 AM", true, true, 1}),
    CaseName());

// The shell refuses the start (the script's interpreter is missing); the user mends the program within the
// minute: the next tick starts it.
TEST_F(StartRecords, RefusedStartDoesNotBlockTheRetryInTheSameMinute)
{
    const QString program = makeProgram(QStringLiteral("job.sh"), "#!/nonexistent/interpreter\n");
    load(program, QStringLiteral("0"));
    FakeClock clock(at(5, 10, 30, 0));
    ScanEventTable(list);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().title, QStringLiteral("Shell Error"));
    EXPECT_EQ(LastRecordedStart(1), std::nullopt);

    makeProgram(QStringLiteral("job.sh"), "#!/bin/sh\nexit 0\n");
    clock.advance(5);
    ScanEventTable(list);
    EXPECT_EQ(starts(), 1) << "the retry was blocked";
    EXPECT_EQ(LastRecordedStart(1), at(5, 10, 30, 5));
}

struct CatchUpCase
{
    const char* name;
    const char* lastRun;
    bool recorded; // a start today at 10:30:02 is recorded
    int expectedStarts;
};

class CatchUpFromTheLastStart : public StartRecords, public ::testing::WithParamInterface<CatchUpCase>
{
};

// The event ran today at 10:30; the scheduler starts again at noon with "Run Missed Starts" on.
TEST_P(CatchUpFromTheLastStart, MakesUpOnlyAStartThatWasNotMade)
{
    const CatchUpCase& c = GetParam();
    load(QStringLiteral("/bin/true"), QString::fromLatin1(c.lastRun), true);
    if (c.recorded) {
        ASSERT_TRUE(RecordStartAttempt(1, stamp(at(5, 10, 30, 2))));
    }
    FakeClock clock(at(5, 12, 0));
    qint64 mono = 0;
    Scheduler engine(list, [&mono] { return mono; });
    engine.open();
    for (int i = 0; i < 10; ++i) {
        engine.tick();
        clock.advance(1);
        mono += 1000;
    }
    EXPECT_EQ(starts(), c.expectedStarts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatchUpFromTheLastStart,
    ::testing::Values(CatchUpCase{"LastRun written: nothing to make up", "3/5/2024 10:30:02 AM", true, 0},
                      CatchUpCase{"LastRun reset to 0 by the editor: nothing to make up", "0", true, 0},
                      CatchUpCase{"never ran, nothing recorded: made up", "0", false, 1},
                      CatchUpCase{"LastRun of yesterday, nothing recorded: made up", "3/4/2024 10:30:02 AM", false, 1}),
    CaseName());

} // namespace
