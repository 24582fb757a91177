// Starting an event by hand (Run Now) and disabling one, in the scheduling engine with a fake clock: what a
// start by hand leaves of the schedule, and that a disabled event stays listed but never starts on its own.

#include "CaseName.h"
#include "ClockChangeDays.h"
#include "EngineFixture.h"

#include "CatchUp.h"
#include "RunHistory.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

namespace {

DateTime at(int day, int h, int m, int s = 0)
{
    return DateTime::fromParts(2024, 3, day, h, m, s);
}

class StartsAndPauses : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        setAssociationLookup([](const QString&) { return true; });
        setDocumentOpener([this](const QString& path) {
            opened.append(QFileInfo(path).baseName() + QLatin1Char('@') + clockHourMinute());
            return true;
        });
    }

    // Ticks once a second from the clock's time for `seconds`, the monotonic clock keeping pace.
    void tickFor(FakeClock& clock, int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            engine.tick();
            clock.advance(1);
            mono += 1000;
        }
    }

    QStringList historyResults() const
    {
        QStringList results;
        for (const RunLine& line : ReadRuns(RunHistoryFile())) {
            results.append(line.section + QLatin1Char(' ') + line.result);
        }
        return results;
    }

    QStringList opened; // "page1@10:30"
};

// Where the scheduled start lies from the start by hand: the next day, or the very next minute.
struct ByHandCase
{
    const char* name;
    const char* startTime;
    DateTime byHandAt;
    DateTime scheduledAt;
};

class RunNow : public StartsAndPauses, public ::testing::WithParamInterface<ByHandCase>
{
};

TEST_P(RunNow, StartsAtOnceMarkedByHandAndLeavesTheScheduledStartAlone)
{
    const ByHandCase& c = GetParam();
    writeSchedule("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=one\n" + pageEvent(1, c.startTime));
    FakeClock clock(c.byHandAt);
    engine.open();
    engine.tick();
    const QByteArray before = scheduleBytes();

    ASSERT_TRUE(engine.runNow(1));
    EXPECT_EQ(opened, QStringList{"page1@" + clockHourMinute()});
    EXPECT_EQ(historyResults(), QStringList{"Event1 started (by hand)"});
    EXPECT_EQ(scheduleBytes(), before) << "neither LastRun nor the description is written";
    EXPECT_EQ(EventTable(1).LastRun, DateTime());
    EXPECT_EQ(list.itemText(0), QStringLiteral("one"));

    clock.set(c.scheduledAt);
    mono += 1000 * (c.scheduledAt.seconds() - c.byHandAt.seconds());
    tickFor(clock, 70);
    ASSERT_EQ(opened.size(), 2) << opened.join(' ').toStdString();
    EXPECT_EQ(opened.at(1), "page1@" + QString::fromLatin1(c.startTime).section(' ', 0, 0));
    EXPECT_EQ(historyResults(), (QStringList{"Event1 started (by hand)", "Event1 started"}));
    EXPECT_TRUE(prompter.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    ScheduledStarts, RunNow,
    ::testing::Values(ByHandCase{"due tomorrow", "10:30 AM", at(5, 15, 0, 10), at(6, 10, 29, 59)},
                      ByHandCase{"due a minute later", "10:31 AM", at(5, 10, 30, 30), at(5, 10, 31, 0)},
                      ByHandCase{"due this very minute", "10:30 AM", at(5, 10, 29, 58), at(5, 10, 30, 0)}),
    CaseName());

// A start by hand is no start for making up missed ones: the start missed while the scheduler was not running
// is still made up after it.
TEST_F(StartsAndPauses, StartByHandDoesNotTakeThePlaceOfAMissedStart)
{
    writeSchedule("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=one\n" + pageEvent(1, "10:30 AM", true));
    FakeClock clock(at(5, 11, 0, 0));
    engine.open(); // the 10:30 start was missed
    ASSERT_TRUE(engine.runNow(1));
    tickFor(clock, 10);
    EXPECT_EQ(opened, (QStringList{"page1@11:00", "page1@11:00"}));
    EXPECT_EQ(historyResults(), (QStringList{"Event1 started (by hand)", "Event1 started"}));
}

// The same messages as a due start, each shown (the user asked each time), and a history line marked by hand;
// the schedule stays as it was.
TEST_F(StartsAndPauses, MissingProgramByHandIsToldEachTimeAndChangesNothing)
{
    writeSchedule("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=one\n"
                  "[Event1]\nProgram=/no/such/program\nFrequency=DAILY\nStartTime=10:30 AM\nLastRun=0\n");
    FakeClock clock(at(5, 15, 0, 0));
    engine.open();
    const QByteArray before = scheduleBytes();
    ASSERT_TRUE(engine.runNow(1));
    ASSERT_TRUE(engine.runNow(1));
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown[1].title, QStringLiteral("Program Not Found"));
    EXPECT_EQ(prompter.shown[1].text,
              QStringLiteral("/no/such/program\nis an invalid file. Please check and try again."));
    EXPECT_EQ(scheduleBytes(), before);
    EXPECT_EQ(historyResults(), (QStringList{"Event1 2 (by hand)", "Event1 2 (by hand)"}));
    EXPECT_FALSE(engine.runNow(7)) << "no such event";
}

// A real program: started at once, not awaited.
TEST_F(StartsAndPauses, RunNowStartsARealProgramAtOnce)
{
    const QString marker = dir.filePath(QStringLiteral("ran"));
    const QString program = dir.filePath(QStringLiteral("job.sh"));
    schedulefile::write(program, "#!/bin/sh\necho \"$1\" > \"$0.part\" && mv \"$0.part\" '" + marker.toUtf8() + "'\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeSchedule("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=one\n[Event1]\nProgram=" + program.toUtf8() +
                  "\nCommandLine=hello\nFrequency=DAILY\nStartTime=10:30 AM\nLastRun=0\n");
    FakeClock clock(at(5, 15, 0, 0));
    engine.open();
    ASSERT_TRUE(engine.runNow(1));
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(marker) && !deadline.hasExpired()) {
        QThread::msleep(10);
    }
    EXPECT_EQ(schedulefile::read(marker), "hello\n");
    EXPECT_EQ(key("Event1", "LastRun"), QStringLiteral("0"));
}

// The ways an event could be started without the user: the tick in its minute, making up a start missed while
// asleep or while the scheduler was not running, and a clock set over its start minute.
class DisabledEvent;

struct DisabledCase
{
    const char* name;
    bool catchUp;
    std::function<void(DisabledEvent&, FakeClock&)> walk;
};

class DisabledEvent : public StartsAndPauses, public ::testing::WithParamInterface<DisabledCase>
{
public:
    using StartsAndPauses::engine;
    using StartsAndPauses::mono;
    using StartsAndPauses::tickFor;
};

TEST_P(DisabledEvent, IsNeverStartedOnItsOwnButByHandAndRunsAgainOnceEnabled)
{
    const DisabledCase& c = GetParam();
    const QByteArray enabled =
        "[Globals]\nMaxEventID=1\n[EventList]\nEvent1=one\n" + pageEvent(1, "10:30 AM", c.catchUp);
    writeSchedule(enabled + "Disabled=1\n");
    FakeClock clock(at(5, 10, 29, 30));
    c.walk(*this, clock);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();

    ASSERT_TRUE(engine.runNow(1)) << "Run Now starts a disabled event";
    EXPECT_EQ(opened.size(), 1);

    ASSERT_TRUE(engine.setEventDisabled(1, false));
    EXPECT_EQ(scheduleBytes(), enabled) << "only the Disabled line goes";
    tickFor(clock, 30);
    EXPECT_EQ(opened.size(), 1) << "what it missed while disabled is not made up";
    clock.set(at(6, 10, 29, 50));
    mono += 86400 * 1000;
    tickFor(clock, 30);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(1), QStringLiteral("page1@10:30"));
}

INSTANTIATE_TEST_SUITE_P(Starts, DisabledEvent,
                         ::testing::Values(DisabledCase{"three minutes of ticks over its start minute", false,
                                                        [](DisabledEvent& e, FakeClock& clock) {
                                                            e.engine.open();
                                                            e.tickFor(clock, 180);
                                                        }},
                                           DisabledCase{"missed while the scheduler was not running", true,
                                                        [](DisabledEvent& e, FakeClock& clock) {
                                                            clock.set(at(5, 11, 0));
                                                            e.engine.open();
                                                            e.tickFor(clock, 30);
                                                        }},
                                           DisabledCase{"missed while asleep", true,
                                                        [](DisabledEvent& e, FakeClock& clock) {
                                                            clock.set(at(5, 10, 0));
                                                            e.engine.open();
                                                            e.tickFor(clock, 5);
                                                            clock.set(
                                                                at(5, 11,
                                                                   0)); // an hour on the wall, no time on the monotonic
                                                            e.tickFor(clock, 30);
                                                        }},
                                           DisabledCase{"a clock set over its start minute", false,
                                                        [](DisabledEvent& e, FakeClock& clock) {
                                                            e.engine.open();
                                                            e.tickFor(clock, 20);
                                                            clock.set(at(5, 10, 31, 10));
                                                            e.tickFor(clock, 60);
                                                        }}),
                         CaseName());

// Disabling writes one line and enabling takes it out again, byte for byte; the table follows at once.
TEST_F(StartsAndPauses, DisableWritesOnlyItsKeyAndEnableRemovesIt)
{
    const QByteArray file = "; kept\n[Globals]\nMaxEventID=2\n[EventList]\nEvent1=one\nEvent2=two\n\n" +
                            pageEvent(1, "10:30 AM") + "MissionList=A.MIS, B.MIS\n\n" + pageEvent(2, "11:00 AM");
    writeSchedule(file);
    FakeClock clock(at(5, 9, 0));
    engine.open();
    ASSERT_TRUE(engine.setEventDisabled(1, true));
    QByteArray expected = file;
    expected.insert(expected.indexOf("MissionList=A.MIS, B.MIS\n") + 25, "Disabled=1\n");
    EXPECT_EQ(scheduleBytes(), expected);
    EXPECT_TRUE(EventTable(1).Disabled);
    EXPECT_FALSE(EventTable(2).Disabled);

    engine.loadEvents();
    EXPECT_TRUE(EventTable(1).Disabled) << "read back by a reload";
    ASSERT_TRUE(engine.setEventDisabled(1, false));
    EXPECT_EQ(scheduleBytes(), file);
    EXPECT_FALSE(EventTable(1).Disabled);

    // An event another program removed meanwhile gets no section back.
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("EventList"), QStringLiteral("Event2"), std::nullopt,
                                          Globals::ScheduleFile));
    const QByteArray without = scheduleBytes();
    EXPECT_FALSE(engine.setEventDisabled(2, true));
    EXPECT_EQ(scheduleBytes(), without);
}

} // namespace
