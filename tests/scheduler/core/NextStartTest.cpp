/*
 * Checks the search for an event's starts in both directions: NextStart and its text look ahead
 * from a given moment, and LatestStartBetween looks back over a gap for a start that was missed.
 * Events are built in memory, and the moment and the time zone are passed in, so neither the
 * machine's clock nor its zone affects a result.
 */
#include "NextStart.h"
#include "CaseName.h"
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DateTime::fromParts(y, mo, d, h, mi, s);
}

// Without a last run the event counts as not run yet. The start time is a time of day only; the
// date part comes from the start date.
EventType event(const char* frequency, DateTime startDate, DateTime startTime, DateTime lastRun = {})
{
    EventType e;
    e.EventID = 1;
    e.Program = QStringLiteral("/bin/true");
    e.Frequency = QString::fromLatin1(frequency);
    e.StartDate = startDate;
    e.StartTime = startTime;
    e.LastRun = lastRun;
    return e;
}

struct NextCase
{
    const char* name;
    EventType entry;
    DateTime from;
    std::optional<DateTime> next;
};

// Comparing the formatted texts makes a failure readable. The first check leaves this function
// when only one side has a value, so the other is never read while empty.
void expectStart(const std::optional<DateTime>& got, const std::optional<DateTime>& expected)
{
    ASSERT_EQ(got.has_value(), expected.has_value());
    if (got) {
        EXPECT_EQ(GeneralDate(*got), GeneralDate(*expected));
    }
}

class NextStartTable : public CoreTest, public ::testing::WithParamInterface<NextCase>
{
};

TEST_P(NextStartTable, FollowsTheTicksDueRules)
{
    const NextCase& c = GetParam();
    // Berlin is used for its clock changes: in 2024 it skips from 2:00 to 3:00 on March 31 and
    // goes back from 3:00 to 2:00 on October 27.
    expectStart(NextStart(c.entry, c.from, QTimeZone("Europe/Berlin")), c.next);
}

const DateTime T1030 = DateTime::fromTime(10, 30);
// On March 31, 2024 there is no 2:30 in Berlin, so the start moves to 3:00. On October 27 it comes
// twice, and a last run at 2:30:05 uses up both, so the next start is on the 28th.
const DateTime T0230 = DateTime::fromTime(2, 30);

// The whole start minute counts: at 10:30:40 the answer is still 10:30, unless the last run lies
// in that minute. For a weekly event the start date supplies just the weekday: May 6, 2024 is a
// Monday, and the search from Wednesday, March 6 gives Monday, March 11, well before that date. A
// monthly day beyond the end of the month falls on its last day, so the 31st becomes April 30 or
// February 29.
INSTANTIATE_TEST_SUITE_P(
    Events, NextStartTable,
    ::testing::Values(
        NextCase{"daily later today", event("DAILY", at(2024, 3, 1), T1030), at(2024, 3, 5, 9, 0),
                 at(2024, 3, 5, 10, 30)},
        NextCase{"daily in its minute", event("DAILY", at(2024, 3, 1), T1030), at(2024, 3, 5, 10, 30, 40),
                 at(2024, 3, 5, 10, 30)},
        NextCase{"daily already run this minute", event("DAILY", at(2024, 3, 1), T1030, at(2024, 3, 5, 10, 30, 1)),
                 at(2024, 3, 5, 10, 30, 20), at(2024, 3, 6, 10, 30)},
        NextCase{"daily passed today", event("DAILY", at(2024, 3, 1), T1030), at(2024, 3, 5, 11, 0),
                 at(2024, 3, 6, 10, 30)},
        NextCase{"weekly on the weekday of its date", event("WEEKLY", at(2024, 3, 4), T1030), at(2024, 3, 6, 8, 0),
                 at(2024, 3, 11, 10, 30)},
        NextCase{"weekly before its start date", event("WEEKLY", at(2024, 5, 6), T1030), at(2024, 3, 6, 8, 0),
                 at(2024, 3, 11, 10, 30)},
        NextCase{"monthly on the 31st in April", event("MONTHLY", at(2024, 1, 31), T1030), at(2024, 4, 2),
                 at(2024, 4, 30, 10, 30)},
        NextCase{"monthly on the 31st in a leap February", event("MONTHLY", at(2024, 1, 31), T1030), at(2024, 2, 1),
                 at(2024, 2, 29, 10, 30)},
        NextCase{"monthly on the 31st in a common February", event("MONTHLY", at(2023, 1, 31), T1030), at(2023, 2, 1),
                 at(2023, 2, 28, 10, 30)},
        NextCase{"monthly on the 31st in March", event("MONTHLY", at(2024, 1, 31), T1030), at(2024, 3, 1),
                 at(2024, 3, 31, 10, 30)},
        NextCase{"one time ahead", event("ONETIME", at(2024, 6, 1), T1030), at(2024, 3, 1), at(2024, 6, 1, 10, 30)},
        NextCase{"one time passed", event("ONETIME", at(2024, 6, 1), T1030), at(2024, 6, 1, 10, 32), std::nullopt},
        NextCase{"unknown frequency", event("daily", at(2024, 6, 1), T1030), at(2024, 6, 1), std::nullopt},
        NextCase{"start time skipped by summer time: the minute the clock lands in",
                 event("DAILY", at(2024, 3, 1), T0230), at(2024, 3, 30, 3, 0), at(2024, 3, 31, 3, 0)},
        NextCase{"the day after summer time began", event("DAILY", at(2024, 3, 1), T0230), at(2024, 3, 31, 3, 5),
                 at(2024, 4, 1, 2, 30)},
        NextCase{"start time that comes twice when clocks go back: once",
                 event("DAILY", at(2024, 3, 1), T0230, at(2024, 10, 27, 2, 30, 5)), at(2024, 10, 27, 2, 40),
                 at(2024, 10, 28, 2, 30)}),
    CaseName());

using NextStartTooltip = CoreTest;

TEST_F(NextStartTooltip, LongDateAndTime)
{
    const EventType e = event("DAILY", at(2024, 3, 1), T1030);
    EXPECT_EQ(NextStartText(e, at(2024, 3, 5, 9, 0), QTimeZone("UTC")),
              QStringLiteral("Next start: ") + LongDate(at(2024, 3, 5)) + QStringLiteral(" at 10:30 AM"));
    EXPECT_EQ(NextStartText(event("ONETIME", at(2020, 1, 1), T1030), at(2024, 3, 5), QTimeZone("UTC")),
              QStringLiteral("No next start"));
}

struct MissedCase
{
    const char* name;
    EventType entry;
    DateTime after;
    DateTime before;
    std::optional<DateTime> missed;
};

class LatestMissed : public CoreTest, public ::testing::WithParamInterface<MissedCase>
{
};

TEST_P(LatestMissed, OnlyTheLatestWithinADay)
{
    const MissedCase& c = GetParam();
    // The last argument is the greatest age in seconds, here one day. The weekly start of Monday,
    // March 4 at 10:30 is 46.5 hours old by Wednesday at 9:00, so it is let go.
    expectStart(LatestStartBetween(c.entry, c.after, c.before, QTimeZone("UTC"), 24 * 3600), c.missed);
}

// From March 1 at noon to March 5 at 11:00 four daily starts go by, and only that of March 5 is
// returned. A gap that ends at 10:30:10 does not include the 10:30 start, because a tick can still
// make it within that minute; returning it here too could start the event twice.
INSTANTIATE_TEST_SUITE_P(
    Gaps, LatestMissed,
    ::testing::Values(MissedCase{"jumped over the start minute", event("DAILY", at(2024, 3, 1), T1030),
                                 at(2024, 3, 5, 10, 0), at(2024, 3, 5, 11, 0), at(2024, 3, 5, 10, 30)},
                      MissedCase{"several days off: only the latest", event("DAILY", at(2024, 3, 1), T1030),
                                 at(2024, 3, 1, 12, 0), at(2024, 3, 5, 11, 0), at(2024, 3, 5, 10, 30)},
                      MissedCase{"latest older than a day", event("WEEKLY", at(2024, 3, 4), T1030), at(2024, 3, 1),
                                 at(2024, 3, 6, 9, 0), std::nullopt},
                      MissedCase{"the current minute is the tick's", event("DAILY", at(2024, 3, 1), T1030),
                                 at(2024, 3, 5, 10, 0), at(2024, 3, 5, 10, 30, 10), std::nullopt},
                      MissedCase{"ran in it already", event("DAILY", at(2024, 3, 1), T1030, at(2024, 3, 5, 10, 30, 2)),
                                 at(2024, 3, 5, 10, 30, 2), at(2024, 3, 5, 12, 0), std::nullopt},
                      MissedCase{"nothing due in the gap", event("DAILY", at(2024, 3, 1), T1030), at(2024, 3, 5, 11, 0),
                                 at(2024, 3, 5, 12, 0), std::nullopt}),
    CaseName());

} // namespace
