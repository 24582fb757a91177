/*
 * Drives the scheduler engine through missed start times and compares the events it started with
 * the expected list. Two faked clocks decide what a gap means: the wall clock and the monotonic
 * counter `mono`. A wall jump that `mono` does not share is sleep, while a jump in both is time
 * spent awake. The tests write a schedule, load or open it, tick the engine while moving the
 * clocks, and read the starts back from the run history. An early tick before the gap gives the
 * engine a point to measure from.
 */
#include "CaseName.h"
#include "EngineFixture.h"

#include "CatchUp.h"
#include "DateTime.h"
#include "RunHistory.h"

namespace {

// Events 1 and 2 daily at 10:30 AM, event 3 daily at 10:40 AM; /bin/true as program. `catchUp` lists the
// events that carry CatchUp=1.
QByteArray schedule(const QList<int>& catchUp, const QString& lastRun = QStringLiteral("0"))
{
    QByteArray text = "[Globals]\nMaxEventID=3\n[EventList]\nEvent1=one\nEvent2=two\nEvent3=three\n";
    for (int n = 1; n <= 3; ++n) {
        // The event number fills %1; the second arg() call fills %2 with the start time and %3
        // with lastRun, the same for all three events.
        text += QStringLiteral("[Event%1]\nProgram=/bin/true\nCommandLine=\nFrequency=DAILY\nStartTime=%2\n"
                               "StartDate=3/1/2024\nLastRun=%3\n")
                    .arg(n)
                    .arg(n == 3 ? QStringLiteral("10:40 AM") : QStringLiteral("10:30 AM"), lastRun)
                    .toUtf8();
        if (catchUp.contains(n)) {
            text += "CatchUp=1\n";
        }
    }
    return text;
}

class CatchUpRuns : public EngineFixture
{
protected:
    void load(const QByteArray& text)
    {
        writeSchedule(text);
        engine.loadEvents();
    }
    // The events started so far, by section, in order.
    QStringList started() const
    {
        // Read from the history file on each call, so a test can compare the count before and
        // after a tick.
        QStringList sections;
        for (const RunLine& line : ReadRuns(dir.filePath(QStringLiteral("state/zvcron/runs.tsv")))) {
            sections.append(line.section);
        }
        return sections;
    }
};

DateTime at(int day, int h, int m, int s = 0)
{
    return DateTime::fromParts(2024, 3, day, h, m, s);
}

struct SleepCase
{
    const char* name;
    QList<int> catchUp;
    QStringList expected;
};

class CatchUpAfterSleep : public CatchUpRuns, public ::testing::WithParamInterface<SleepCase>
{
};

// The machine sleeps from 10:29:50 to 10:45: the wall clock moves on, the monotonic clock does not.
TEST_P(CatchUpAfterSleep, RunsTheOptedInEventsOnceEach)
{
    load(schedule(GetParam().catchUp));
    FakeClock clock(at(5, 10, 29, 50));
    engine.tick();
    // The wall clock jumps 910 seconds while `mono` gains one, so the engine sees a sleep over
    // both 10:30 and 10:40.
    clock.set(at(5, 10, 45, 0));
    mono += 1000;
    // Long enough for three starts that are spaced apart, and for an unwanted second run to show
    // up.
    for (int i = 0; i < 20; ++i) { // twenty seconds of ticks
        engine.tick();
        clock.advance(1);
        mono += 1000;
    }
    EXPECT_EQ(started(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Events, CatchUpAfterSleep,
    ::testing::Values(SleepCase{"without CatchUp nothing runs", {}, {}}, SleepCase{"one opted in", {2}, {"Event2"}},
                      SleepCase{"all opted in, in table order", {1, 2, 3}, {"Event1", "Event2", "Event3"}}),
    CaseName());

TEST_F(CatchUpRuns, SeveralCatchUpsStartSecondsApart)
{
    load(schedule({1, 2}));
    FakeClock clock(at(5, 10, 29, 50));
    engine.tick();
    // `mono` is not moved at all here, so the whole half hour counts as sleep.
    clock.set(at(5, 11, 0, 0));
    engine.tick();
    EXPECT_EQ(started(), QStringList{"Event1"});
    // Both clocks stop one second short of the spacing, so this tick must start nothing; the next
    // second completes it. The division needs a spacing of whole seconds to keep the clocks in
    // step.
    clock.advance(CatchUpSpacingMs / 1000 - 1);
    mono += CatchUpSpacingMs - 1000;
    engine.tick();
    EXPECT_EQ(started(), QStringList{"Event1"}) << "too soon after the first";
    clock.advance(1);
    mono += 1000;
    engine.tick();
    EXPECT_EQ(started(), (QStringList{"Event1", "Event2"}));
}

// The scan did not run for a quarter of an hour while the machine was awake (a tick held up behind an error
// report): no sleep, so every event's start in those minutes is made up, opted in or not.
TEST_F(CatchUpRuns, HeldScanWhileAwakeMakesUpEveryEventsStartNotOnlyTheOptedIn)
{
    load(schedule({}));
    FakeClock clock(at(5, 10, 29, 50));
    engine.tick();
    clock.set(at(5, 10, 45, 0));
    // 910 seconds, exactly the wall clock's jump from 10:29:50 to 10:45:00. A smaller step would
    // make part of the gap look like sleep.
    mono += (15 * 60 + 10) * 1000; // awake all along, the tick merely held
    for (int i = 0; i < 20; ++i) {
        engine.tick();
        clock.advance(1);
        mono += 1000;
    }
    EXPECT_EQ(started(), (QStringList{"Event1", "Event2", "Event3"}));
}

// A dialog of the scheduler open from `from` to `to` (the clock ticking every second meanwhile, nothing
// started); the machine asleep in between when `sleepFrom` is set.
struct PauseCase
{
    const char* name;
    DateTime from;
    DateTime to;
    QList<int> catchUp;
    QStringList expected;
    // Set both sleep times or neither: the test checks sleepFrom alone before it reads sleepTo.
    // They must lie between `from` and `to`, in that order.
    std::optional<DateTime> sleepFrom = std::nullopt;
    std::optional<DateTime> sleepTo = std::nullopt;
};

class HeldByADialog : public CatchUpRuns, public ::testing::WithParamInterface<PauseCase>
{
protected:
    // Ticks once a second from the clock's time to `until`; the monotonic clock keeps pace.
    void tickUntil(FakeClock& clock, const DateTime& until)
    {
        // Stops without a tick at `until` itself, so a following call continues from that second
        // without ticking it twice.
        while (Now() < until) {
            engine.tick();
            clock.advance(1);
            mono += 1000;
        }
    }
};

TEST_P(HeldByADialog, StartsWhatFellDueOnceAfterIt)
{
    const PauseCase& c = GetParam();
    load(schedule(c.catchUp));
    // Ten seconds of normal ticks come first. With `from` at 10:30:10 they cover 10:30:00 to
    // 10:30:09, enough for the scan to start Events 1 and 2 before the dialog opens.
    FakeClock clock(DateTime::fromSeconds(c.from.seconds() - 10));
    tickUntil(clock, c.from);
    {
        // Holds starts until the end of this block; the ticks after it are the first that may make
        // them up.
        const StartsHeld held(engine);
        // Compared as a count, not with zero, because events may have run before the dialog
        // opened.
        const qsizetype before = started().size();
        if (c.sleepFrom) {
            tickUntil(clock, *c.sleepFrom);
            clock.set(*c.sleepTo); // asleep: the monotonic clock stands still
        }
        tickUntil(clock, c.to);
        EXPECT_EQ(started().size(), before) << "started while the dialog was open";
    }
    // A further minute of ticks leaves room for spaced starts and would reveal a repeated one.
    tickUntil(clock, DateTime::fromSeconds(c.to.seconds() + 60));
    EXPECT_EQ(started(), c.expected);
}

// In the two sleep cases Events 1 and 2 fall due awake at 10:30, while Event 3's 10:40 lies inside
// the sleep from 10:35 to 10:55. It is therefore dropped unless it is opted in. Over the two days,
// 10:30 comes round on the 5th and the 6th, yet each event is made up once.
INSTANTIATE_TEST_SUITE_P(
    Windows, HeldByADialog,
    ::testing::Values(
        PauseCase{"closed within the start minute: the scan starts them",
                  at(5, 10, 29, 50),
                  at(5, 10, 30, 20),
                  {},
                  {"Event1", "Event2"}},
        PauseCase{"opened after the scan started them: nothing more",
                  at(5, 10, 30, 10),
                  at(5, 10, 31, 30),
                  {},
                  {"Event1", "Event2"}},
        PauseCase{
            "open over the start minute: made up once", at(5, 10, 29, 50), at(5, 10, 31, 10), {}, {"Event1", "Event2"}},
        PauseCase{"open over two start minutes: in the order of their times",
                  at(5, 10, 29, 50),
                  at(5, 10, 41, 10),
                  {},
                  {"Event1", "Event2", "Event3"}},
        PauseCase{"open for two days: once each", at(5, 10, 29, 50), at(7, 9, 0), {}, {"Event1", "Event2", "Event3"}},
        PauseCase{"asleep over one start: only what fell due awake",
                  at(5, 10, 29, 50),
                  at(5, 11, 0),
                  {},
                  {"Event1", "Event2"},
                  at(5, 10, 35),
                  at(5, 10, 55)},
        PauseCase{"asleep over an opted-in start: that one too",
                  at(5, 10, 29, 50),
                  at(5, 11, 0),
                  {3},
                  {"Event1", "Event2", "Event3"},
                  at(5, 10, 35),
                  at(5, 10, 55)}),
    CaseName());

TEST_F(CatchUpRuns, MadeUpStartsComeFiveSecondsApart)
{
    load(schedule({}));
    FakeClock clock(at(5, 10, 29, 50));
    engine.tick();
    engine.pause();
    clock.set(at(5, 10, 41, 0));
    // 670 seconds, matching the wall clock's move from 10:29:50 to 10:41:00, so the pause counts
    // as awake time and events need no CatchUp key.
    mono += (11 * 60 + 10) * 1000;
    engine.tick();
    engine.resume();
    QStringList startedAt;
    for (int i = 0; i < 20; ++i) {
        const qsizetype before = started().size();
        engine.tick();
        if (started().size() > before) {
            // The loop index equals the seconds since the resume, as both clocks advance one
            // second per pass.
            startedAt.append(QStringLiteral("%1").arg(i));
        }
        clock.advance(1);
        mono += 1000;
    }
    EXPECT_EQ(startedAt, (QStringList{"0", "5", "10"}));
}

TEST_F(CatchUpRuns, PausesNestAndNothingStartsUntilTheLastEnds)
{
    load(schedule({}));
    FakeClock clock(at(5, 10, 29, 50));
    engine.tick();
    engine.pause();
    engine.pause();
    clock.set(at(5, 10, 31, 0));
    mono += 70 * 1000;
    // Ends one of two pauses, so the engine must still be paused and the tick below must start
    // nothing.
    engine.resume();
    EXPECT_TRUE(engine.paused());
    engine.tick();
    EXPECT_TRUE(started().isEmpty());
    engine.resume();
    EXPECT_FALSE(engine.paused());
    engine.tick();
    // Event 2 is due as well, but a single tick makes up one start and leaves the next for later.
    EXPECT_EQ(started(), QStringList{"Event1"});
}

struct OffCase
{
    const char* name;
    QList<int> catchUp;
    const char* lastRun;
    DateTime startedAt;
    QStringList expected;
};

class CatchUpAtStart : public CatchUpRuns, public ::testing::WithParamInterface<OffCase>
{
};

// The scheduler was off over the start minute and starts later.
TEST_P(CatchUpAtStart, RunsTheLatestMissedStartOnce)
{
    const OffCase& c = GetParam();
    writeSchedule(schedule(c.catchUp, QString::fromLatin1(c.lastRun)));
    FakeClock clock(c.startedAt);
    // Goes through open() instead of loadEvents(), since the gap here is judged from the LastRun
    // in the file and not from an earlier tick.
    engine.open();
    for (int i = 0; i < 30; ++i) {
        engine.tick();
        clock.advance(1);
        mono += 1000;
    }
    EXPECT_EQ(started(), c.expected);
}

// Off since 3/1, Event 1 missed four starts, 3/2 to 3/5, and still runs once. A LastRun of 3/5
// 10:30:02 already covers that day's start, so nothing runs. At 10:30:10 the start minute is still
// on, so Event 2 runs too without being opted in.
INSTANTIATE_TEST_SUITE_P(
    Gaps, CatchUpAtStart,
    ::testing::Values(OffCase{"without CatchUp nothing runs", {}, "3/4/2024 10:30:02 AM", at(5, 12, 0), {}},
                      OffCase{"missed today", {1}, "3/4/2024 10:30:02 AM", at(5, 12, 0), {"Event1"}},
                      OffCase{"off for days: once", {1}, "3/1/2024 10:30:02 AM", at(5, 12, 0), {"Event1"}},
                      OffCase{"ran already", {1}, "3/5/2024 10:30:02 AM", at(5, 12, 0), {}},
                      OffCase{"started in the start minute: the tick's, not a catch-up",
                              {1},
                              "3/4/2024 10:30:02 AM",
                              at(5, 10, 30, 10),
                              {"Event1", "Event2"}}),
    CaseName());

TEST_F(CatchUpRuns, KeyWrittenAndRemovedByTheToggle)
{
    writeSchedule(schedule({}));
    EXPECT_FALSE(CatchUpEnabled(2));
    ASSERT_TRUE(SetCatchUpEnabled(2, true));
    EXPECT_EQ(key("Event2", "CatchUp"), QStringLiteral("1"));
    EXPECT_TRUE(CatchUpEnabled(2));
    ASSERT_TRUE(SetCatchUpEnabled(2, false));
    // Switching off removes the key instead of writing 0; the Program check shows that the rest of
    // the section survives.
    EXPECT_EQ(key("Event2", "CatchUp"), QStringLiteral("<missing>"));
    EXPECT_EQ(key("Event2", "Program"), QStringLiteral("/bin/true"));
}

} // namespace
