/*
 * Checks the sentence NameEvent builds to describe an event. Frequency, start time, start date and
 * last run are read from the event's section in the schedule file, while the program and the
 * command line are taken from the call. The sentence grows from left to right, so a value that
 * cannot be converted leaves whatever was built before it.
 */
#include "CaseName.h"
#include "CoreTestSupport.h"

#include "NameEvent.h"

namespace {

struct DescriptionCase
{
    const char* name;
    QByteArray eventKeys; // the lines of section [Event4]
    const char* commandLine;
    const char* expected;
};

class Description : public ScheduleFixture, public ::testing::WithParamInterface<DescriptionCase>
{
};

TEST_P(Description, FromTheKeysInTheFile)
{
    // Only the weekly case without a start date depends on this: it takes the weekday from the
    // clock and so must say Mondays.
    FakeClock clock(DateTime::fromParts(2001, 3, 5, 8, 0, 0)); // a Monday
    const DescriptionCase& c = GetParam();
    writeSchedule("[Event4]\n" + c.eventKeys);
    EXPECT_EQ(NameEvent(QStringLiteral("C:\\Tools\\zv.exe"), QString::fromUtf8(c.commandLine), 4),
              QString::fromUtf8(c.expected));
    EXPECT_TRUE(trap.errors.isEmpty());
}

// Frequencies match in capitals only, so "daily" gets no prefix and the text begins with the time.
// A stored date of 06/05/1997 is converted and gives day 5 for a monthly event, whereas a one time
// event shows its date text untouched. LastRun=0 and a missing LastRun both leave out the closing
// sentence.
INSTANTIATE_TEST_SUITE_P(
    Events, Description,
    ::testing::Values(
        DescriptionCase{"daily", "Frequency=DAILY\nStartTime=10:30 AM\nStartDate=6/22/1997\nLastRun=0\n",
                        "START(SITE.MIS) CLOSE", "Daily at 10:30 AM run C:\\Tools\\zv.exe START(SITE.MIS) CLOSE"},
        DescriptionCase{"weekly on a Monday", "Frequency=WEEKLY\nStartTime=10:30 AM\nStartDate=6/23/1997\nLastRun=0\n",
                        "START(SITE.MIS) CLOSE", "Mondays at 10:30 AM run C:\\Tools\\zv.exe START(SITE.MIS) CLOSE"},
        DescriptionCase{"monthly", "Frequency=MONTHLY\nStartTime=10:30 AM\nStartDate=6/15/1997\nLastRun=0\n",
                        "START(SITE.MIS) CLOSE",
                        "On day 15 of the month at 10:30 AM run C:\\Tools\\zv.exe START(SITE.MIS) CLOSE"},
        DescriptionCase{"monthly day without leading zero",
                        "Frequency=MONTHLY\nStartTime=10:30 AM\nStartDate=06/05/1997\n", "X",
                        "On day 5 of the month at 10:30 AM run C:\\Tools\\zv.exe X"},
        DescriptionCase{"one time keeps the date text as stored",
                        "Frequency=ONETIME\nStartTime=10:30 AM\nStartDate=06/22/97\nLastRun=0\n",
                        "START(SITE.MIS) CLOSE", "On 06/22/97 at 10:30 AM run C:\\Tools\\zv.exe START(SITE.MIS) CLOSE"},
        DescriptionCase{"weekly without a start date is today's weekday", "Frequency=WEEKLY\nStartTime=9:00 PM\n", "X",
                        "Mondays at 9:00 PM run C:\\Tools\\zv.exe X"},
        DescriptionCase{"run once, empty command line",
                        "Frequency=DAILY\nStartTime=10:30 AM\nLastRun=6/22/1997 10:30:05 AM\n", "",
                        "Daily at 10:30 AM run C:\\Tools\\zv.exe . Last run on Sunday, June 22, 1997"},
        DescriptionCase{"unknown frequency has no prefix", "Frequency=daily\nStartTime=10:30 AM\n", "X",
                        "10:30 AM run C:\\Tools\\zv.exe X"},
        DescriptionCase{"no keys at all", "", "X", " run C:\\Tools\\zv.exe X"},
        DescriptionCase{"missing start time", "Frequency=DAILY\n", "X", "Daily at  run C:\\Tools\\zv.exe X"}),
    CaseName());

// The two events fail at different points. Event 4 stumbles over LastRun, which comes last, so the
// sentence up to the command line survives. Event 5 needs its date for the prefix, and February 30
// does not exist, so nothing has been built yet and the text is empty. Each failure adds one 13 to
// the errors.
TEST_F(ScheduleFixture, DescriptionEndsAtAKeyThatDoesNotConvert)
{
    writeSchedule("[Event4]\nFrequency=DAILY\nStartTime=10:30 AM\nLastRun=yesterday\n"
                  "[Event5]\nFrequency=MONTHLY\nStartTime=10:30 AM\nStartDate=2/30/1997\n");
    EXPECT_EQ(NameEvent("/bin/x", "-a", 4), "Daily at 10:30 AM run /bin/x -a");
    EXPECT_EQ(NameEvent("/bin/x", "-a", 5), "");
    EXPECT_EQ(trap.errors, (QList<int>{13, 13}));
    ASSERT_FALSE(trap.pushes.isEmpty());
    EXPECT_EQ(trap.pushes.first().module, "SCHEDU~1");
    EXPECT_EQ(trap.pushes.first().procedure, "FUNCTION NAMEEVENT");
    EXPECT_EQ(trap.pushes.first().arguments, "()");
}

} // namespace
