/*
 * Checks how text becomes a date, a time or a small integer, how dates are written back as text,
 * and how days and hours are counted. Tables of texts run through CDate and IsDate in one
 * parameterised test; the later tests call the formatting, calendar and integer functions
 * directly. The quick date reader is held against the general one over many combined texts, and
 * the day count against QDate. The fixtures rest on CoreTest, which resets the global state around
 * each test, and a FakeClock fixes the year wherever a text may leave it out.
 */
#include "DateTime.h"
#include "CaseName.h"
#include "Convert.h"
#include "CoreTestSupport.h"
#include "DateTimeParse.h"
#include "FakeClock.h"
#include "RuntimeError.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The expected value and the strict test are separate fields because they can differ: "0" converts
// to the zero date, yet IsDate refuses it.
struct ConversionCase
{
    // Test names are made from this through CaseName(), and gtest wants them distinct within one
    // instantiation. The same name may return in another one, as "month and four digit year" does.
    const char* name;
    const char* text;
    std::optional<DateTime> expected; // nullopt: type mismatch
    bool isDate;                      // the strict test
};

// Texts without a year take the year of the clock, fixed here.
constexpr int ThisYear = 2026;

class DateConversion : public CoreTest, public ::testing::WithParamInterface<ConversionCase>
{
protected:
    // Rows that take the year from here expect other days than 15 March and other times than 9:00,
    // so a month, day or hour wrongly taken from the clock would show up.
    FakeClock clock{DateTime::fromParts(ThisYear, 3, 15, 9, 0, 0)};
};

// Runs once per row with a new fixture. A row with a value must convert to it; a row without one
// must make CDate raise error 13.
TEST_P(DateConversion, ConvertsOrRefuses)
{
    const ConversionCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    if (c.expected) {
        // Comparing the written forms makes a failure show readable dates instead of raw values.
        EXPECT_EQ(GeneralDate(CDate(text)), GeneralDate(*c.expected));
    } else {
        try {
            const DateTime value = CDate(text);
            // Reached only if CDate did not raise. The failure is not fatal, so IsDate below is
            // still checked.
            ADD_FAILURE() << "converted to " << GeneralDate(value).toStdString();
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 13);
        }
    }
    // Stands outside the try block and runs for both kinds of row: for a refused text IsDate has
    // to return false, not raise.
    EXPECT_EQ(IsDate(text), c.isDate);
}

// Without a time the value is midnight, which is what a text holding only a date converts to.
DateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return DateTime::fromParts(y, m, d, h, mi, s);
}

// A Sunday, and its 22 cannot be a month, so texts in different orders can mean only this day.
const DateTime Jun22 = at(1997, 6, 22);
// Turns into an empty expected value in a row, which marks the text as one to be refused.
const auto bad = std::nullopt;

// Covers the usual order and the year rules. One or two digits below 30 fall in the 2000s and 30
// to 99 in the 1900s, so "1/2/29" is 2029 and "1/2/30" is 1930. Three digits stand as written, and
// four digits below 100 are refused, which makes 1/1/100 the first day. The zero date is 30
// December 1899, so 12/29/1899 is -86400 seconds. "2 32 3" fails because 32 fits neither month nor
// day in any order tried.
INSTANTIATE_TEST_SUITE_P(
    MonthDayYear, DateConversion,
    ::testing::Values(
        ConversionCase{"zero text", "0", DateTime::fromSeconds(0), false},
        ConversionCase{"dialog date", "6/22/1997", Jun22, true},
        ConversionCase{"two digit year before 30", "6/22/05", at(2005, 6, 22), true},
        ConversionCase{"two digit year 29", "1/2/29", at(2029, 1, 2), true},
        ConversionCase{"two digit year 30", "1/2/30", at(1930, 1, 2), true},
        ConversionCase{"two digit year from 30", "6/22/97", Jun22, true},
        ConversionCase{"one digit year", "1 2 3", at(2003, 1, 2), true},
        ConversionCase{"dashes", "6-22-1997", Jun22, true}, ConversionCase{"blanks", "6 22 1997", Jun22, true},
        ConversionCase{"blanks around slashes", " 6 / 22 / 1997 ", Jun22, true},
        ConversionCase{"leading zeros", "06/05/1997", at(1997, 6, 5), true},
        ConversionCase{"leap day", "2/29/2000", at(2000, 2, 29), true},
        ConversionCase{"before the zero date", "12/29/1899", DateTime::fromSeconds(-86400), true},
        ConversionCase{"first day of the range", "1/1/100", at(100, 1, 1), true},
        ConversionCase{"last day of the range", "12/31/9999", at(9999, 12, 31), true},
        ConversionCase{"three digit year as written", "6/22/150", at(150, 6, 22), true},
        ConversionCase{"four digit year below 100", "1/1/0099", bad, false},
        ConversionCase{"five digit year", "1/1/10000", bad, false},
        ConversionCase{"30 February", "2/30/1998", bad, false},
        ConversionCase{"29 February in a common year", "2/29/1900", bad, false},
        ConversionCase{"no order fits", "2 32 3", bad, false}, ConversionCase{"day zero", "6/0/1997", bad, false},
        ConversionCase{"two slashes", "6//22/1997", bad, false},
        ConversionCase{"leading separator", "/6/22/1997", bad, false},
        ConversionCase{"trailing separator", "6/22/1997/", bad, false},
        ConversionCase{"four numbers", "1 2 3 4", bad, false}, ConversionCase{"empty", "", bad, false},
        ConversionCase{"blank", "   ", bad, false}, ConversionCase{"word", "tomorrow", bad, false},
        ConversionCase{"number other than 0", "5", bad, false}, ConversionCase{"negative", "-1/2/1997", bad, false},
        ConversionCase{"other separator", "1;2;1997", bad, false}),
    CaseName());

// Three numbers are tried as month-day-year, then day-month-year, then year-month-day, and the
// first valid date wins. "14 2 3" is 14 February 2003; "30 2 5" has no 30 February and so becomes
// 5 February 1930. Two numbers are tried as month and day of the clock's year in either order,
// then as month and year with day 1: "2 30" gives 1 February 1930. Changing the order of the
// attempts changes the meaning of texts that fit several.
INSTANTIATE_TEST_SUITE_P(
    OtherOrders, DateConversion,
    ::testing::Values(ConversionCase{"first cannot be a month", "13/1/1997", at(1997, 1, 13), true},
                      ConversionCase{"day first with dashes", "25-12-1997", at(1997, 12, 25), true},
                      ConversionCase{"year first", "1997/6/22", Jun22, true},
                      ConversionCase{"iso date", "2026-12-24", at(2026, 12, 24), true},
                      ConversionCase{"iso date time", "2026-12-24 18:30:00", at(2026, 12, 24, 18, 30), true},
                      ConversionCase{"first cannot be a month: day first", "14 2 3", at(2003, 2, 14), true},
                      ConversionCase{"short year with the day first", "13/1/05", at(2005, 1, 13), true},
                      ConversionCase{"day first impossible: year first", "30/2/5", at(1930, 2, 5), true},
                      ConversionCase{"year first beyond 31", "32 2 3", at(1932, 2, 3), true},
                      ConversionCase{"month day year still first", "2 14 3", at(2003, 2, 14), true},
                      ConversionCase{"two numbers month day", "1 2", at(ThisYear, 1, 2), true},
                      ConversionCase{"two numbers other way", "2 1", at(ThisYear, 2, 1), true},
                      ConversionCase{"two numbers day month", "14/1", at(ThisYear, 1, 14), true},
                      ConversionCase{"two numbers month day 14", "1-14", at(ThisYear, 1, 14), true},
                      ConversionCase{"no day fits: month and year", "2 30", at(1930, 2, 1), true},
                      ConversionCase{"no day fits: year and month", "30 2", at(1930, 2, 1), true},
                      ConversionCase{"month and four digit year", "6/1997", at(1997, 6, 1), true},
                      ConversionCase{"two numbers that fit nothing", "32 49", bad, false},
                      ConversionCase{"two numbers with zero", "0 49", bad, false}),
    CaseName());

// A month name leaves only day and year to be found. A number that cannot be a day is taken as the
// year, so "Jan 35" is 1 January 1935, but "June 31, 1997" is refused. Month names count in full
// or as three letters, hence no "Sept". A weekday may stand only in front and is not compared with
// the date: "Monday, June 22, 1997" converts although that day was a Sunday.
INSTANTIATE_TEST_SUITE_P(
    MonthNames, DateConversion,
    ::testing::Values(ConversionCase{"long date", "June 22, 1997", Jun22, true},
                      ConversionCase{"the program's own long date", "Sunday, June 22, 1997", Jun22, true},
                      ConversionCase{"weekday abbreviated", "Sun 22 Jun 1997", Jun22, true},
                      ConversionCase{"weekday not checked", "Monday, June 22, 1997", Jun22, true},
                      ConversionCase{"day month year", "22 June 1997", Jun22, true},
                      ConversionCase{"comma after month", "2 January, 1970", at(1970, 1, 2), true},
                      ConversionCase{"three letters any case", "22-jun-97", Jun22, true},
                      ConversionCase{"slashes", "22/JUN/1997", Jun22, true},
                      ConversionCase{"year month day", "1997 June 22", Jun22, true},
                      ConversionCase{"month and day of this year", "Jan 2", at(ThisYear, 1, 2), true},
                      ConversionCase{"day and month of this year", "2 Jan", at(ThisYear, 1, 2), true},
                      ConversionCase{"number that cannot be a day is the year", "Jan 35", at(1935, 1, 1), true},
                      ConversionCase{"year after the name", "35/Jan", at(1935, 1, 1), true},
                      ConversionCase{"month and four digit year", "June 1997", at(1997, 6, 1), true},
                      ConversionCase{"long date with time", "June 22, 1997 10:30 AM", at(1997, 6, 22, 10, 30), true},
                      ConversionCase{"three years", "1997 June 22 1998", bad, false},
                      ConversionCase{"two month names", "June July 1997", bad, false},
                      ConversionCase{"month name alone", "June", bad, false},
                      ConversionCase{"31 June", "June 31, 1997", bad, false},
                      ConversionCase{"name glued to number", "June22 1997", bad, false},
                      ConversionCase{"weekday alone", "Sunday", bad, false},
                      ConversionCase{"weekday in the middle", "June Sunday 22 1997", bad, false},
                      ConversionCase{"four letter abbreviation", "Sept 1, 1997", bad, false}),
    CaseName());

// A time may stand before or after the date but not inside it. Dotted numbers are read as a time
// first and as a date only if that fails: "04.28.14" is 4:28:14, while 2014 cannot be seconds, so
// "04.28.2014" is 28 April. AM and PM matter up to hour 12 only: "12:59 a" is 0:59 and "00:00 pm"
// is noon, but "13:00 AM" stays 13:00. "1 2 3 am" gives its last number to the designator, leaving
// 2 January at three o'clock.
INSTANTIATE_TEST_SUITE_P(
    Times, DateConversion,
    ::testing::Values(ConversionCase{"general date time", "6/22/1997 10:30:05 AM", at(1997, 6, 22, 10, 30, 5), true},
                      ConversionCase{"time before the date", "10:30 PM 6/22/1997", at(1997, 6, 22, 22, 30), true},
                      ConversionCase{"time alone", "10:30 AM", DateTime::fromTime(10, 30), true},
                      ConversionCase{"lower case pm", "3:15 pm", DateTime::fromTime(15, 15), true},
                      ConversionCase{"24 hour time", "14:05", DateTime::fromTime(14, 5), true},
                      ConversionCase{"one digit minute", "3:5", DateTime::fromTime(3, 5), true},
                      ConversionCase{"noon", "12:00 PM", DateTime::fromTime(12, 0), true},
                      ConversionCase{"midnight", "12:00 AM", DateTime::fromTime(0, 0), true},
                      ConversionCase{"hour 0 PM", "00:00 pm", DateTime::fromTime(12, 0), true},
                      ConversionCase{"designator letter", "12:59 a", DateTime::fromTime(0, 59), true},
                      ConversionCase{"AM ignored past 12", "13:00 AM", DateTime::fromTime(13, 0), true},
                      ConversionCase{"PM ignored past 12", "23:15 PM", DateTime::fromTime(23, 15), true},
                      ConversionCase{"designator without blank", "10:30PM", DateTime::fromTime(22, 30), true},
                      ConversionCase{"hour and designator", "10 AM", DateTime::fromTime(10, 0), true},
                      ConversionCase{"blanks around", "  10:30 AM ", DateTime::fromTime(10, 30), true},
                      ConversionCase{"dot as time separator", "2.5", DateTime::fromTime(2, 5), true},
                      ConversionCase{"dots in hours minutes seconds", "1.5.2", DateTime::fromTime(1, 5, 2), true},
                      ConversionCase{"dotted text that is a time", "04.28.14", DateTime::fromTime(4, 28, 14), true},
                      ConversionCase{"dotted text that is no time", "04.28.2014", at(2014, 4, 28), true},
                      ConversionCase{"dotted day month year", "22.06.1997", Jun22, true},
                      ConversionCase{"dotted date and time", "22.06.1997 10:30", at(1997, 6, 22, 10, 30), true},
                      ConversionCase{"dotted time then date", "1.2 3 4", at(ThisYear, 3, 4, 1, 2), true},
                      ConversionCase{"date then dotted time", "1 2 3 4.5", at(2003, 1, 2, 4, 5), true},
                      ConversionCase{"hour with designator then date", "3 am 1 2", at(ThisYear, 1, 2, 3), true},
                      ConversionCase{"date then hour with designator", "1 2 3 am", at(ThisYear, 1, 2, 3), true},
                      ConversionCase{"hour 25", "25:00", bad, false}, ConversionCase{"hour 24", "24:00", bad, false},
                      ConversionCase{"minute 60", "10:60 AM", bad, false},
                      ConversionCase{"dotted minute 60", "0.60", bad, false},
                      ConversionCase{"fractional seconds", "2013-05-14 02:04:12.017", bad, false},
                      ConversionCase{"four time parts", "1:2:3:4", bad, false},
                      ConversionCase{"time in the middle", "1 2.3 4", bad, false},
                      ConversionCase{"two times", "1.2 3.4", bad, false},
                      ConversionCase{"time and one number", "1.5 2", bad, false},
                      ConversionCase{"dots mixed with blanks", "1 5.2", bad, false},
                      ConversionCase{"number then designator then number", "1 am 2", bad, false},
                      ConversionCase{"designator alone", "PM", bad, false},
                      ConversionCase{"designator before the time", "PM 10:30", bad, false},
                      ConversionCase{"date glued to time", "6/22/199710:30", bad, false},
                      ConversionCase{"date and time joined by a dash", "6/22/1997-10:30", bad, false},
                      ConversionCase{"trailing text", "10:30 AM later", bad, false}),
    CaseName());

using DateTexts = CoreTest;

// Two parts can drop out: the time at midnight and the date on day zero.
TEST_F(DateTexts, GeneralDateLeavesOutMidnightAndTheZeroDate)
{
    EXPECT_EQ(GeneralDate(DateTime::fromParts(1997, 6, 22, 10, 30, 5)), "6/22/1997 10:30:05 AM");
    EXPECT_EQ(GeneralDate(DateTime::fromParts(1997, 12, 1, 23, 5, 0)), "12/1/1997 11:05:00 PM");
    EXPECT_EQ(GeneralDate(DateTime::fromParts(1997, 6, 22)), "6/22/1997");
    EXPECT_EQ(GeneralDate(DateTime::fromTime(0, 30)), "12:30:00 AM");
    // Both parts would drop out here, so the time is written after all and the text is not empty.
    EXPECT_EQ(GeneralDate(DateTime()), "12:00:00 AM");
}

// What the program writes must come back as the same value, also at the edges of the range. Years
// such as 100 and 999 depend on the reader taking three digits as written.
TEST_F(DateTexts, GeneralAndLongDatesReadBackToTheSameValue)
{
    for (const DateTime value : {DateTime::fromParts(2024, 2, 29, 12, 0, 1), DateTime::fromParts(1999, 12, 31),
                                 DateTime::fromTime(23, 59, 59), DateTime(), DateTime::fromParts(100, 1, 1),
                                 DateTime::fromParts(150, 6, 22, 10, 30, 5), DateTime::fromParts(999, 12, 31),
                                 DateTime::fromParts(1005, 3, 4), DateTime::fromParts(9999, 12, 31, 23, 59, 59)}) {
        EXPECT_EQ(CDate(GeneralDate(value)), value) << GeneralDate(value).toStdString();
        // The long date carries no time, so the value is cut to its midnight before the
        // comparison.
        const DateTime day = DateTime::fromSeconds(value.dayNumber() * DateTime::SecondsPerDay);
        // Leaves out the values on day zero, here 23:59:59 alone and the default value; they are
        // checked through GeneralDate only.
        if (!day.isZero()) {
            EXPECT_EQ(CDate(LongDate(value)), day) << LongDate(value).toStdString();
        }
    }
}

// The loader converts three texts per event; the forms the program writes itself take the quick reading.
using QuickDateReading = CoreTest;

// An empty result fails the comparison too, so these forms must be taken by the quick reader
// itself and not just be readable. The years here have four digits; shorter ones are covered by
// the round trip above.
TEST_F(QuickDateReading, TakesTheFormsTheProgramWrites)
{
    FakeClock clock{DateTime::fromParts(ThisYear, 3, 15, 9, 0, 0)};
    for (const DateTime value :
         {DateTime::fromParts(2024, 2, 29, 12, 0, 1), DateTime::fromParts(1999, 12, 31), DateTime::fromTime(23, 59, 59),
          DateTime(), DateTime::fromParts(1005, 3, 4), DateTime::fromParts(9999, 12, 31, 23, 59, 59),
          DateTime::fromParts(1997, 6, 22, 0, 0, 1), DateTime::fromParts(1997, 6, 22, 12, 30)}) {
        EXPECT_EQ(dateparse::parseCommon(GeneralDate(value)), value) << GeneralDate(value).toStdString();
        // The short time form drops the date and the seconds, so 31 December 9999 23:59:59 is
        // expected back as 23:59 on day zero.
        const DateTime minute = DateTime::fromTime(value.hour(), value.minute());
        EXPECT_EQ(dateparse::parseCommon(HourMinuteAmPm(value)), minute) << HourMinuteAmPm(value).toStdString();
    }
}

// Whatever the quick reading takes, it reads as the general one does; what it leaves, the general one gets.
TEST_F(QuickDateReading, AgreesWithTheGeneralReading)
{
    // "6/22" has no year, so both readers need one clock that does not move between their calls.
    FakeClock clock{DateTime::fromParts(ThisYear, 3, 15, 9, 0, 0)};
    // Mixes plain dates with near misses: impossible days, years of two, three and five digits, a
    // three-digit month, other separators and other orders. The empty entry lets a time stand
    // alone.
    const char* const dates[] = {"",          "6/22/1997",  "06/02/1997", "2/29/2024", "2/29/1900", "13/1/1997",
                                 "1/13/1997", "0/1/1997",   "6/31/1997",  "6/22/97",   "6/22/0097", "6/22/19970",
                                 "6/22/999",  "123/1/1997", "6/22",       "6-22-1997", "1997/6/22", "6/22/9999"};
    // Holds the same kind of near misses for times: hour 24, minute 60, an unknown designator, a
    // missing or doubled blank and a trailing colon.
    const char* const times[] = {"",         "10:30 AM",  "10:30 PM", "12:30 AM", "12:30 pm",   "0:00",
                                 "13:00 AM", "23:59:59",  "24:00",    "10:60",    "9:05:07 pM", "10:30 XM",
                                 "10:30AM",  "10:30  AM", "10:30 A",  "10:30:",   "10",         "1:2:3"};
    // The empty join glues date and time together, where a reader could mistake the digits of the
    // year for the hour.
    const char* const joins[] = {" ", "  ", ", ", ""};
    int quick = 0;
    int cases = 0;
    for (const char* date : dates) {
        for (const char* time : times) {
            for (const char* join : joins) {
                // The join is used only between two non-empty parts; otherwise a lone date or time
                // would gain stray blanks or a comma at one end.
                const QString text = QString::fromLatin1(date) +
                                     (*date && *time ? QString::fromLatin1(join) : QString()) +
                                     QString::fromLatin1(time);
                ++cases;
                // A refusal by the quick reader is no failure here, as it only passes the text on.
                if (const std::optional<DateTime> value = dateparse::parseCommon(text)) {
                    ++quick;
                    // Both sides are optionals, so a text that the quick reader takes and the
                    // general one refuses fails as well.
                    EXPECT_EQ(value, dateparse::parseGeneral(text)) << text.toStdString();
                }
                // Checked for every combination, including refused ones: going through the quick
                // reader first must not change any outcome.
                EXPECT_EQ(dateparse::parse(text), dateparse::parseGeneral(text)) << text.toStdString();
            }
        }
    }
    // Both kinds of text were met: some read quickly, some left to the general reading.
    EXPECT_GT(quick, 50);
    // The tables give 18 x 18 x 4 = 1296 texts, so fewer than 648 may be read quickly. Without the
    // two bounds, a quick reader that refused everything would pass the loop unnoticed. Entries
    // added to the tables shift this balance.
    EXPECT_LT(quick, cases / 2);
}

// Zero is a special case of CDate, not of the readers. CDate accepts it with blanks around it and
// gives the default value, while IsDate answers no.
TEST_F(QuickDateReading, LeavesZeroToCDate)
{
    EXPECT_FALSE(dateparse::parseCommon(QStringLiteral("0")));
    EXPECT_FALSE(IsDate(QStringLiteral("0")));
    EXPECT_EQ(CDate(QStringLiteral(" 0 ")), DateTime());
}

TEST_F(DateTexts, LongDateHourMinuteAndWeekday)
{
    EXPECT_EQ(LongDate(DateTime::fromParts(1997, 6, 22, 10, 30)), "Sunday, June 22, 1997");
    EXPECT_EQ(LongDate(DateTime::fromParts(2000, 2, 29)), "Tuesday, February 29, 2000");
    // The seconds are cut off, not rounded: 47 seconds past 10:30 still reads 10:30.
    EXPECT_EQ(HourMinuteAmPm(DateTime::fromParts(1997, 6, 22, 22, 30, 47)), "10:30 PM");
    EXPECT_EQ(HourMinuteAmPm(DateTime::fromParts(1997, 6, 22, 9, 5, 0)), "09:05 AM");
    // The hour after midnight is written as 12, the counterpart of "12:59 a" being read as 0:59.
    EXPECT_EQ(HourMinuteAmPm(DateTime::fromParts(1997, 6, 22, 0, 1, 0)), "12:01 AM");
    EXPECT_EQ(WeekdayName(DateTime::fromParts(1997, 6, 23)), "Monday");
}

using DateDifferences = CoreTest;

// Counts the full hours of the clock passed, not the time elapsed. From 10:59 to 11:00 is one
// minute yet gives 1, and 10:00 to 11:59 also gives 1. Backwards the result is negative: 12:00 to
// 10:59 goes from hour 12 to hour 10, so -2.
TEST_F(DateDifferences, CountWholeClockHoursFromTheZeroDate)
{
    // Hides the function of the same name above: inside this test the arguments are hour and
    // minute on one fixed day.
    const auto at = [](int h, int m) { return DateTime::fromParts(1997, 6, 22, h, m); };
    EXPECT_EQ(HoursDiff(at(10, 59), at(11, 0)), 1);
    EXPECT_EQ(HoursDiff(at(10, 0), at(11, 59)), 1);
    EXPECT_EQ(HoursDiff(at(10, 59), at(12, 0)), 2);
    EXPECT_EQ(HoursDiff(at(12, 0), at(10, 59)), -2);
    EXPECT_EQ(SecondsDiff(at(10, 30), DateTime::fromParts(1997, 6, 22, 10, 30, 54)), 54);
}

// Every day of the calendar the program can read, and the edges beyond it, counted as QDate counts them.
using DateParts = CoreTest;

TEST_F(DateParts, FromPartsCountsDaysAsTheCalendarDoes)
{
    constexpr qint64 zeroJulianDay = 2415019; // 30 December 1899
    // Starts at year 1, below the first year CDate accepts, since fromParts has to count correctly
    // there too.
    for (int year = 1; year <= 9999; ++year) {
        for (int month = 1; month <= 12; ++month) {
            // The loop trusts MonthLength for its bound. Too long a month would hand QDate an
            // invalid date, and too short a one would skip days silently; the next test pins the
            // lengths themselves.
            for (int day = 1; day <= MonthLength(year, month); ++day) {
                const qint64 expected = QDate(year, month, day).toJulianDay() - zeroJulianDay;
                const qint64 days = DateTime::fromParts(year, month, day).dayNumber();
                // A plain comparison keeps the loop of more than 3.6 million days light, and FAIL
                // leaves the test at the first wrong day instead of reporting each one after it.
                if (days != expected) {
                    FAIL() << year << "-" << month << "-" << day << ": " << days << " days, not " << expected;
                }
            }
        }
    }
    // The zero date given in parts has to equal a time without any date, as both are day 0.
    EXPECT_EQ(DateTime::fromParts(1899, 12, 30, 10, 30, 5), DateTime::fromTime(10, 30, 5));
    // 1 January 1900 is day 2, and 31 days of January and 28 of February lead to 61. A count that
    // took 1900 for a leap year would give 62.
    EXPECT_EQ(DateTime::fromParts(1900, 3, 1).dayNumber(), 61);
}

// 1900 and 2000 separate the century rules: divisible by 100 means no leap year unless 400 divides
// it too.
TEST_F(DateParts, MonthLengthCountsLeapYears)
{
    EXPECT_EQ(MonthLength(1997, 2), 28);
    EXPECT_EQ(MonthLength(2000, 2), 29);
    EXPECT_EQ(MonthLength(1900, 2), 28);
    EXPECT_EQ(MonthLength(2024, 2), 29);
    EXPECT_EQ(MonthLength(1997, 4), 30);
    EXPECT_EQ(MonthLength(1997, 12), 31);
}

struct IntegerCase
{
    const char* text;
    int expected; // the value, or with refused set the error number
    // Left out in rows that convert. Set to true, it changes the meaning of the field before it,
    // so the two have to be edited together.
    bool refused = false;
};

using IntegerConversion = CoreTest;

// A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and anything beyond the half
// rounds away from zero. The range of -32768 to 32767 applies after rounding: "-32768.5" rounds to
// -32768 and fits, while "32767.5" would become 32768 and raises error 6, as does
// "-32768.50000000000001". Text that is not a number raises error 13 instead.
TEST_F(IntegerConversion, RoundsHalfToEvenOnTheDigitsAsWritten)
{
    const IntegerCase cases[] = {
        {"5", 5},
        {" 12 ", 12},
        {"+7", 7},
        {"007", 7},
        {"32767", 32767},
        {"-32768", -32768},
        {"-3", -3},
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"-3.5", -4},
        {"0.5", 0},
        {".5", 0},
        {".51", 1},
        {"5.", 5},
        {"2.4999", 2},
        // More digits than a double holds: the text decides, not its nearest double.
        {"2.50000000000000000001", 3},
        {"2.49999999999999999999", 2},
        {"32767.4999999999999999", 32767},
        {"-32768.5", -32768},
        {"0000000000000000000012", 12},
        {"32767.5", 6, true},
        {"-32768.50000000000001", 6, true},
        {"32768", 6, true},
        {"-32769", 6, true},
        {"123456", 6, true},
        {"99999999999999999999", 6, true},
        {"abc", 13, true},
        {"", 13, true},
        {".", 13, true},
        {"-", 13, true},
        {"5x", 13, true},
        {"1.2.3", 13, true},
        {"1 2", 13, true},
        {"\u0663", 13, true}, // an Arabic-Indic digit is no digit here
    };
    for (const IntegerCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // Wraps a single row, so an expected error ends that row only and the loop goes on.
        try {
            const int value = CInt(text);
            // Reaching this line means nothing was raised, which is wrong for a row marked as
            // refused.
            EXPECT_FALSE(c.refused) << c.text << " gave " << value;
            EXPECT_EQ(value, c.expected) << c.text;
        } catch (const RuntimeError& e) {
            EXPECT_TRUE(c.refused) << c.text << " raised " << e.number();
            // Tells a number out of range (6) from text that is no number (13); being refused is
            // not enough.
            EXPECT_EQ(e.number(), c.expected) << c.text;
        }
    }
}

} // namespace

#include "FakeClock.h"

#include <QDateTime>

namespace {

using SystemClock = CoreTest;

// With no fake clock installed, Now() has to lie between two readings of Qt's local time taken
// around it. That avoids expecting an exact second, which could change between the calls.
TEST_F(SystemClock, ShowsTheLocalTime)
{
    const QDateTime before = QDateTime::currentDateTime();
    const DateTime now = Now();
    const QDateTime after = QDateTime::currentDateTime();
    // Cuts the milliseconds off, since values are compared in whole seconds. Without that, a
    // reading at 10:30:05.900 would seem later than a Now() of 10:30:05.
    const auto asValue = [](const QDateTime& t) {
        return DateTime::fromParts(t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                                   t.time().minute(), t.time().second());
    };
    EXPECT_LE(asValue(before), now);
    EXPECT_LE(now, asValue(after));
}

} // namespace
