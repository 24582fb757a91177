/*
 * Checks when an event comes due and what a tick then starts, with a FakeClock in place of real
 * time. The DueTest rows build an entry in memory and put it straight to IsEventDue. The Scan and
 * ClockChange tests take the longer way: they write a schedule file, load it with
 * FillListWithEvents and let ScanEventTable start what is due. That order matters, as a scan
 * before loading starts nothing. Starts are counted by their traces: a prompt for each program
 * that does not exist, or a call of the document opener.
 */
#include "CaseName.h"
#include "ClockChangeDays.h"
#include "CoreTestSupport.h"

#include "ScriptedPrompter.h"
#include "ShellOpen.h"
#include "Tick.h"

#include <QDateTime>
#include <QTimeZone>

#include <ctime>

namespace {

// One entry and one moment, as text that CDate reads. A lastRun of "0" stands for an event that
// has not run, and a startDate of "0" for an entry without a date.
struct DueCase
{
    const char* name;
    const char* frequency;
    const char* startTime;
    const char* startDate;
    const char* lastRun;
    const char* now;
    bool due;
};

class DueTest : public CoreTest, public ::testing::WithParamInterface<DueCase>
{
};

TEST_P(DueTest, AgainstTheClock)
{
    const DueCase& c = GetParam();
    // The clock has to be in place before CurrentMinute() and Now() are called below, because both
    // take their time from it.
    FakeClock clock(CDate(QString::fromUtf8(c.now)));
    EventType entry;
    entry.EventID = 1;
    entry.Frequency = QString::fromUtf8(c.frequency);
    // The start time is matched against a time of day without a date. At 10:30:59 the current
    // minute is still 10:30, so "10:30 AM" matches; "6/22/1997 10:30 AM" does not match even on
    // that very date, as the last row shows.
    entry.StartTime = CDate(QString::fromUtf8(c.startTime));
    // What the start date means depends on the frequency. Daily ignores it, so a date in 2030 does
    // not hold back a run in 1997. Weekly takes only its weekday, monthly only its day number, and
    // one time needs the whole date. A month too short for the day uses its last day: the 31st
    // falls on 30 April, and the 29th on 28 February in 1997 but on 29 February in 2000.
    entry.StartDate = CDate(QString::fromUtf8(c.startDate));
    // The last run blocks by clock hours, not by elapsed minutes. For a start at 10:30, a run at
    // 9:50 lies in the hour before and blocks it; a run at 8:59 lies two clock hours back and does
    // not. A run at the same time yesterday does not block either.
    entry.LastRun = CDate(QString::fromUtf8(c.lastRun));
    // The minute and the full moment go in separately: the first has no date, so the weekday, day
    // of the month and last run can only be judged by the second.
    EXPECT_EQ(IsEventDue(entry, CurrentMinute(), Now()), c.due);
}

// 23 June 1997 is a Monday; 2000 is a leap year, 1997 is not.
INSTANTIATE_TEST_SUITE_P(
    Schedules, DueTest,
    ::testing::Values(
        DueCase{"daily at the start of its minute", "DAILY", "10:30 AM", "6/22/1997", "0", "6/25/1997 10:30:00 AM",
                true},
        DueCase{"daily at the end of its minute", "DAILY", "10:30 AM", "6/22/1997", "0", "6/25/1997 10:30:59 AM", true},
        DueCase{"daily the second before", "DAILY", "10:30 AM", "6/22/1997", "0", "6/25/1997 10:29:59 AM", false},
        DueCase{"daily the minute after", "DAILY", "10:30 AM", "6/22/1997", "0", "6/25/1997 10:31:00 AM", false},
        DueCase{"daily in the evening, not the morning", "DAILY", "10:30 PM", "6/22/1997", "0", "6/25/1997 10:30:10 AM",
                false},
        DueCase{"daily in the evening", "DAILY", "10:30 PM", "6/22/1997", "0", "6/25/1997 10:30:10 PM", true},
        DueCase{"daily at midnight", "DAILY", "12:00 AM", "6/22/1997", "0", "6/25/1997 12:00:20 AM", true},
        DueCase{"daily, run earlier in the same minute", "DAILY", "10:30 AM", "6/22/1997", "6/25/1997 10:30:00 AM",
                "6/25/1997 10:30:05 AM", false},
        DueCase{"daily, last run 9:50 in the clock hour before", "DAILY", "10:30 AM", "6/22/1997",
                "6/25/1997 9:50:00 AM", "6/25/1997 10:30:10 AM", false},
        DueCase{"daily, last run two clock hours before", "DAILY", "10:30 AM", "6/22/1997", "6/25/1997 8:59:00 AM",
                "6/25/1997 10:30:10 AM", true},
        DueCase{"daily, ran yesterday", "DAILY", "10:30 AM", "6/22/1997", "6/24/1997 10:30:01 AM",
                "6/25/1997 10:30:01 AM", true},
        DueCase{"daily before its start date", "DAILY", "10:30 AM", "6/22/2030", "0", "6/25/1997 10:30:00 AM", true},
        DueCase{"weekly on a Monday before its start date", "WEEKLY", "10:30 AM", "6/23/1997", "0",
                "6/16/1997 10:30:00 AM", true},
        DueCase{"weekly on a later Monday", "WEEKLY", "10:30 AM", "6/23/1997", "6/23/1997 10:30:00 AM",
                "6/30/1997 10:30:00 AM", true},
        DueCase{"weekly on a Tuesday", "WEEKLY", "10:30 AM", "6/23/1997", "0", "6/24/1997 10:30:00 AM", false},
        DueCase{"monthly on its day", "MONTHLY", "10:30 AM", "6/15/1997", "0", "7/15/1997 10:30:00 AM", true},
        DueCase{"monthly on another day", "MONTHLY", "10:30 AM", "6/15/1997", "0", "7/16/1997 10:30:00 AM", false},
        DueCase{"monthly on the 31st, 30 April", "MONTHLY", "10:30 AM", "1/31/1997", "0", "4/30/1997 10:30:00 AM",
                true},
        DueCase{"monthly on the 31st, 29 April", "MONTHLY", "10:30 AM", "1/31/1997", "0", "4/29/1997 10:30:00 AM",
                false},
        DueCase{"monthly on the 31st, 31 May", "MONTHLY", "10:30 AM", "1/31/1997", "0", "5/31/1997 10:30:00 AM", true},
        DueCase{"monthly on the 31st, 28 February", "MONTHLY", "10:30 AM", "1/31/1997", "0", "2/28/1997 10:30:00 AM",
                true},
        DueCase{"monthly on the 15th, last day of April", "MONTHLY", "10:30 AM", "1/15/1997", "0",
                "4/30/1997 10:30:00 AM", false},
        DueCase{"monthly on the 29th, 28 February of a leap year", "MONTHLY", "10:30 AM", "1/29/2000", "0",
                "2/28/2000 10:30:00 AM", false},
        DueCase{"monthly on the 29th, 29 February of a leap year", "MONTHLY", "10:30 AM", "1/29/2000", "0",
                "2/29/2000 10:30:00 AM", true},
        DueCase{"monthly on the 31st, 28 February of a leap year", "MONTHLY", "10:30 AM", "1/31/2000", "0",
                "2/28/2000 10:30:00 AM", false},
        DueCase{"monthly on the 31st, 29 February of a leap year", "MONTHLY", "10:30 AM", "1/31/2000", "0",
                "2/29/2000 10:30:00 AM", true},
        DueCase{"monthly on the 29th, 28 February of a common year", "MONTHLY", "10:30 AM", "1/29/1997", "0",
                "2/28/1997 10:30:00 AM", true},
        DueCase{"one time on its date", "ONETIME", "10:30 AM", "6/22/1997", "0", "6/22/1997 10:30:00 AM", true},
        DueCase{"one time the next day", "ONETIME", "10:30 AM", "6/22/1997", "0", "6/23/1997 10:30:00 AM", false},
        DueCase{"one time a year later", "ONETIME", "10:30 AM", "6/22/1997", "0", "6/22/1998 10:30:00 AM", false},
        DueCase{"one time, already run", "ONETIME", "10:30 AM", "6/22/1997", "6/22/1997 10:30:00 AM",
                "6/22/1997 10:30:30 AM", false},
        DueCase{"inert entry of a deleted event", "ONETIME", "10:30 AM", "0", "0", "6/22/1997 10:30:00 AM", false},
        DueCase{"empty frequency", "", "10:30 AM", "6/22/1997", "0", "6/22/1997 10:30:00 AM", false},
        DueCase{"lower-case frequency", "daily", "10:30 AM", "6/22/1997", "0", "6/22/1997 10:30:00 AM", false},
        DueCase{"start time with a date part", "DAILY", "6/22/1997 10:30 AM", "6/22/1997", "0", "6/22/1997 10:30:00 AM",
                false}),
    CaseName());

using CurrentMinuteOfATick = CoreTest;

// Being equal to a bare 22:30 shows that both the 47 seconds and the date are gone. Without that,
// an entry's start time would match in no more than one second of its minute.
TEST_F(CurrentMinuteOfATick, DropsTheSecondsAndTheDate)
{
    FakeClock clock(DateTime::fromParts(1997, 6, 22, 22, 30, 47));
    EXPECT_EQ(CurrentMinute(), DateTime::fromTime(22, 30));
}

using Scan = ScheduleFixture;

// None of the programs exists, so each attempted start ends in a prompt, and the prompts show
// which entries were started and in what order. The entries name neither a frequency nor a start
// date and still come due on two days running, as daily events do.
TEST_F(Scan, StartsDueEntriesInTableOrderWithinOneTick)
{
    FakeClock clock(DateTime::fromParts(1997, 6, 25, 10, 30, 0));
    writeSchedule("[Globals]\nMaxEventID=3\n[EventList]\nEvent1=one\nEvent2=two\nEvent3=three\n"
                  "[Event1]\nProgram=/nonexistent/first\nStartTime=10:30 AM\nLastRun=0\n"
                  "[Event2]\nProgram=/nonexistent/notdue\nStartTime=11:30 AM\nLastRun=0\n"
                  "[Event3]\nProgram=/nonexistent/third\nStartTime=10:30 AM\nLastRun=0\n");
    MemoryEventList list;
    FillListWithEvents(list, true);
    ScriptedPrompter prompter;

    ScanEventTable(list);

    ASSERT_EQ(prompter.shown.size(), 2);
    // The prompt's text begins with the program's path on a line of its own. Event2, due an hour
    // later, must leave no prompt between these two.
    EXPECT_TRUE(prompter.shown[0].text.startsWith("/nonexistent/first\n"));
    EXPECT_TRUE(prompter.shown[1].text.startsWith("/nonexistent/third\n"));

    // Both now count as run: the next tick of the same minute starts nothing.
    clock.advance(1);
    ScanEventTable(list);
    EXPECT_EQ(prompter.shown.size(), 2);

    // The next day, same minute: both again.
    clock.advance(24 * 3600);
    // The clock now stands at 10:30:01 on 26 June, so the last run is a day old and no longer
    // blocks.
    ScanEventTable(list);
    EXPECT_EQ(prompter.shown.size(), 4);
}

// The event in the file is due at this very minute, but the list was never filled from it. The
// scan must work from what was loaded and not read the file itself: no prompt, nothing pushed on
// the trap, and no LastRun key written.
TEST_F(Scan, DoesNothingBeforeAnyEventWasLoaded)
{
    FakeClock clock(DateTime::fromParts(1997, 6, 25, 10, 30, 0));
    writeSchedule("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=one\n"
                  "[Event1]\nProgram=/nonexistent/first\nStartTime=10:30 AM\n");
    ScriptedPrompter prompter;
    MemoryEventList list;
    ScanEventTable(list);
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_TRUE(trap.pushes.isEmpty());
    EXPECT_EQ(key("Event1", "LastRun"), "<missing>");
}

class ClockChange : public ScheduleFixture, public ::testing::WithParamInterface<ClockChangeCase>
{
protected:
    // The base class goes first. The C library takes up a changed TZ reliably only after tzset(),
    // so local times would otherwise still follow the earlier zone.
    void SetUp() override
    {
        ScheduleFixture::SetUp();
        qputenv("TZ", GetParam().zone); // put back by CoreTest, with the desktop seams
        tzset();
    }
};

// The event opens a page instead of running a program, so each launch can be caught in-process
// with the clock's time.
TEST_P(ClockChange, EventRunsOnceThatDay)
{
    const ClockChangeCase& c = GetParam();
    const QTimeZone zone(QByteArray(c.zone));
    // Without the zone's data the walk would prove nothing about the clock change, so the test
    // stops here with the zone's name.
    ASSERT_TRUE(zone.isValid()) << "time zone data missing for " << c.zone;
    writeSchedule(
        "[Globals]\nMaxEventID=1\n[EventList]\nEvent1=one\n" +
        schedulefile::pageEvent(dir.path(), 1, QString::fromLatin1(c.startTime), QStringLiteral("1/1/2024")).toUtf8());
    // The clock begins with a null time in the case's zone. It is handed to walkClockChangeDay
    // together with the scan to be run along the day.
    FakeClock clock(DateTime(), zone);
    QStringList launches;
    setAssociationLookup([](const QString&) { return true; });
    // Returning true reports the page as opened, which is why no prompt may appear by the end.
    setDocumentOpener([&](const QString&) {
        launches.append(clockHourMinute());
        return true;
    });
    MemoryEventList list;
    FillListWithEvents(list, true);
    ScriptedPrompter prompter;

    walkClockChangeDay(c, clock, [&](qint64) { ScanEventTable(list); });
    // The whole list is compared, so a second launch in a repeated hour fails just as a launch
    // lost in a skipped hour does.
    EXPECT_EQ(launches, c.launches);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Zones, ClockChange, ::testing::ValuesIn(clockChangeDays()), CaseName());

} // namespace
