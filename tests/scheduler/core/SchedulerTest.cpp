// The scheduling engine as a whole, without a window: the order of one tick, the reload of a schedule file
// another program changed, the hold around the dialogs, and the days the clock changes.

#include "CaseName.h"
#include "ClockChangeDays.h"
#include "EngineFixture.h"

#include "RuntimeError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QTimeZone>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

DateTime at(int day, int h, int m, int s = 0)
{
    return DateTime::fromParts(2024, 3, day, h, m, s);
}

// A trap that also sees what the engine's timer is doing when a failure is reported.
class ReportWatchingTrap : public RecordingTrap
{
public:
    int error(int number, int line, const QString& description) override
    {
        if (onReport) {
            onReport();
        }
        return RecordingTrap::error(number, line, description);
    }
    std::function<void()> onReport;
};

class Engine : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        setTraceTrap(&reports);
        setAssociationLookup([](const QString&) { return true; });
        setDocumentOpener([this](const QString& path) {
            if (failOnce.removeOne(QFileInfo(path).baseName())) {
                throw RuntimeError(7, RuntimeError::standardDescription(7));
            }
            opened.append(QFileInfo(path).baseName());
            launchTimes.append(clockHourMinute());
            return true;
        });
        QObject::connect(&engine, &Scheduler::clockTicked, &engine, [this] { ++clockTicks; });
        QObject::connect(&engine, &Scheduler::eventsLoaded, &engine, [this](int count) { loads.append(count); });
    }
    void TearDown() override
    {
        setTraceTrap(nullptr);
        EngineFixture::TearDown();
    }

    QString page(int n) const { return dir.filePath(QStringLiteral("page%1.htm").arg(n)); }

    std::vector<int> itemData() const
    {
        std::vector<int> data;
        for (const MemoryEventList::Item& item : list.items) {
            data.push_back(item.data);
        }
        return data;
    }

    // Ticks, letting the event loop run in between (the file watch reports through it), until `done`.
    bool tickUntil(const std::function<bool()>& done)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > 5000) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
            engine.tick();
        }
        return true;
    }

    ReportWatchingTrap reports;
    QStringList failOnce; // pages ("page1") whose first opening fails
    QStringList opened;
    QStringList launchTimes; // "h:mm" of each opening
    int clockTicks = 0;
    QList<int> loads; // the event count of each load
};

struct FailedScanCase
{
    const char* name;
    DateTime reportClosed;
};

class FailedScan : public Engine, public ::testing::WithParamInterface<FailedScanCase>
{
};

// Events 1 and 2 are due at 10:30; opening event 1's page fails once. The failure leaves the scan before it
// reaches event 2, and the report stays up until `reportClosed`: event 2 starts once all the same, and the
// clock is off while the report is up.
TEST_P(FailedScan, LeavesItsMinuteToBeMadeUpAndTheTimerOffWhileReported)
{
    writeSchedule("[Globals]\nMaxEventID=2\n[EventList]\nEvent1=one\nEvent2=two\n" + pageEvent(1, "10:30 AM") +
                  pageEvent(2, "10:30 AM"));
    failOnce = {QStringLiteral("page1")};
    FakeClock clock(at(5, 10, 29, 50));
    engine.open();
    engine.tick();
    std::vector<bool> timerOnAtReport;
    reports.onReport = [&] { timerOnAtReport.push_back(engine.tickTimer()->isActive()); };

    clock.set(at(5, 10, 30, 5));
    mono += 15000;
    engine.tick();
    EXPECT_EQ(reports.errors, QList<int>{7});
    EXPECT_EQ(timerOnAtReport, std::vector<bool>{false}) << "no tick waits behind the report";
    EXPECT_TRUE(engine.tickTimer()->isActive()) << "the report is closed: the clock runs again";
    EXPECT_TRUE(opened.isEmpty());

    clock.set(GetParam().reportClosed);
    mono += 1000 * (GetParam().reportClosed.seconds() - at(5, 10, 30, 5).seconds());
    for (int i = 0; i < 20; ++i) {
        engine.tick();
        clock.advance(1);
        mono += 1000;
    }
    EXPECT_EQ(opened, QStringList{"page2"}) << "event 1 counts as started: its start was on record";
    EXPECT_EQ(reports.errors, QList<int>{7});
}

INSTANTIATE_TEST_SUITE_P(Reports, FailedScan,
                         ::testing::Values(FailedScanCase{"closed within the minute: the scan goes on",
                                                          at(5, 10, 30, 20)},
                                           FailedScanCase{"closed two minutes later: made up", at(5, 10, 32, 0)}),
                         CaseName());

TEST_F(Engine, ScheduleChangedByAnotherProgramIsLoadedBeforeTheScanAndOwnWritesAreNot)
{
    writeSchedule("[Globals]\nMaxEventID=2\n[EventList]\nEvent1=one\nEvent2=two\n" + pageEvent(1, "10:30 AM") +
                  pageEvent(2, "10:30 AM"));
    pageEvent(3, "10:30 AM"); // only its page: the event comes later
    FakeClock clock(at(5, 10, 29, 0));
    engine.open();
    ASSERT_EQ(loads, QList<int>{2});

    // Another program removes event 2 and adds event 3.
    const QString file = Globals::ScheduleFile;
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("Event2"), std::nullopt, std::nullopt, file));
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("EventList"), QStringLiteral("Event2"), std::nullopt, file));
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("Globals"), QStringLiteral("MaxEventID"), "3", file));
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("Event3"), QStringLiteral("Program"), page(3), file));
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("Event3"), QStringLiteral("StartTime"), "10:30 AM", file));
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("EventList"), QStringLiteral("Event3"), "three", file));

    ASSERT_TRUE(tickUntil([&] { return itemData() == std::vector<int>{1, 3}; }));
    ASSERT_EQ(EventTable.upperBound(), 2);
    EXPECT_EQ(EventTable(2).EventID, 3);
    EXPECT_EQ(loads.last(), 2);

    clock.set(at(5, 10, 30, 5));
    engine.tick();
    EXPECT_EQ(opened, (QStringList{"page1", "page3"}));

    // The starts wrote LastRun: the engine's own writes, which bring no reload.
    const qsizetype loadsSoFar = loads.size();
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
        clock.advance(1);
        engine.tick();
    }
    EXPECT_EQ(loads.size(), loadsSoFar);
}

TEST_F(Engine, WhileHeldTheClockTicksButNothingLoadsOrStarts)
{
    writeSchedule("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=one\n" + pageEvent(1, "10:30 AM"));
    FakeClock clock(at(5, 10, 29, 50));
    engine.open();
    engine.tick();
    {
        const StartsHeld held(engine);
        // A dialog writes the file meanwhile (as the event editor does).
        ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("EventList"), QStringLiteral("Event1"), "changed",
                                              Globals::ScheduleFile));
        clockTicks = 0;
        for (int i = 0; i < 40; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            clock.advance(1);
            mono += 1000;
            engine.tick();
        }
        EXPECT_EQ(clockTicks, 40) << "the caption's clock keeps moving";
        EXPECT_EQ(loads, QList<int>{1});
        EXPECT_TRUE(opened.isEmpty());
    }
    // 10:30:30: still the start minute. The file is loaded again, and the scan starts the event, once.
    ASSERT_TRUE(tickUntil([&] { return loads.size() == 2 && !opened.isEmpty(); }));
    EXPECT_EQ(loads, (QList<int>{1, 1}));
    EXPECT_EQ(opened, QStringList{"page1"});
}

// The days clocks change (ClockChangeDays.h), for an event that also asks for its missed starts to be made up:
// the sleep the jump looks like to the engine adds no second start.
class DaylightSaving : public Engine, public ::testing::WithParamInterface<ClockChangeCase>
{
};

TEST_P(DaylightSaving, EventMakingUpMissedStartsRunsOnceThatDay)
{
    const ClockChangeCase& c = GetParam();
    qputenv("TZ", c.zone); // put back by CoreTest
    tzset();
    const QTimeZone zone(QByteArray(c.zone));
    ASSERT_TRUE(zone.isValid()) << "time zone data missing for " << c.zone;
    writeSchedule("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=one\n" + pageEvent(1, c.startTime, true));
    FakeClock clock(DateTime(), zone);
    engine.loadEvents(); // running since before that day: nothing missed at start
    walkClockChangeDay(c, clock, [&](qint64 t) {
        mono = t * 1000;
        engine.tick();
    });
    EXPECT_EQ(launchTimes, c.launches);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Zones, DaylightSaving, ::testing::ValuesIn(clockChangeDays()), CaseName());

// The clock set by hand (or stepped by time synchronisation) while the scheduler runs: ticks every five
// seconds from `from`; after `jumpAfter` seconds the wall clock shows `jumpTo` and goes on from there, while the
// monotonic clock simply keeps counting.
struct ClockSetCase
{
    const char* name;
    bool catchUp;
    DateTime from;
    qint64 jumpAfter;
    DateTime jumpTo;
    qint64 walked; // seconds in all
    QStringList launches;
};

class ClockSet : public Engine, public ::testing::WithParamInterface<ClockSetCase>
{
};

TEST_P(ClockSet, MakesUpWhatTheJumpSkippedAtMostOnce)
{
    const ClockSetCase& c = GetParam();
    writeSchedule("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=one\n" + pageEvent(1, "10:30 AM", c.catchUp));
    FakeClock clock(c.from);
    engine.loadEvents(); // running since before: nothing missed at start
    for (qint64 t = 0; t < c.walked; t += 5) {
        const qint64 seconds = t < c.jumpAfter ? c.from.seconds() + t : c.jumpTo.seconds() + (t - c.jumpAfter);
        clock.set(DateTime::fromSeconds(seconds));
        mono = t * 1000;
        engine.tick();
    }
    EXPECT_EQ(launchTimes, c.launches);
}

INSTANTIATE_TEST_SUITE_P(
    Jumps, ClockSet,
    ::testing::Values(
        // A day ahead counts as a day asleep: the missed start only for an event that asks for it.
        ClockSetCase{
            "a day ahead, made-up starts asked for", true, at(5, 8, 0), 600, at(6, 8, 10), 3 * 3600, {"8:10", "10:30"}},
        ClockSetCase{
            "a day ahead, made-up starts not asked for", false, at(5, 8, 0), 600, at(6, 8, 10), 3 * 3600, {"10:30"}},
        // Too small a step for a sleep: the start minute it skipped is made up like a held one.
        ClockSetCase{
            "80 seconds ahead over the start minute", false, at(5, 10, 29, 0), 50, at(5, 10, 31, 10), 300, {"10:31"}},
        ClockSetCase{"an hour back after the start", true, at(5, 10, 29, 0), 960, at(5, 9, 45), 960 + 3000, {"10:30"}}),
    CaseName());

} // namespace
