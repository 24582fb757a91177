#include "DateTime.h"
#include "Convert.h"
#include "RuntimeError.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct ConversionCase
{
    const char* name;
    const char* text;
    std::optional<DateTime> expected; // nullopt: type mismatch
    bool isDate;                      // the strict test
};

void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.name;
}

class DateConversion : public ::testing::TestWithParam<ConversionCase>
{
};

TEST_P(DateConversion, ConvertsOrRefuses)
{
    const ConversionCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    if (c.expected) {
        EXPECT_EQ(CDate(text).seconds(), c.expected->seconds());
    } else {
        try {
            CDate(text);
            ADD_FAILURE() << "converted: " << c.text;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 13);
        }
    }
    EXPECT_EQ(IsDate(text), c.isDate);
}

const DateTime Jun22 = DateTime::fromParts(1997, 6, 22);

INSTANTIATE_TEST_SUITE_P(
    Texts, DateConversion,
    ::testing::Values(ConversionCase{"zero text", "0", DateTime::fromSeconds(0), false},
                      ConversionCase{"dialog date", "6/22/1997", Jun22, true},
                      ConversionCase{"two digit year before 30", "6/22/05", DateTime::fromParts(2005, 6, 22), true},
                      ConversionCase{"two digit year from 30", "6/22/97", Jun22, true},
                      ConversionCase{"dashes", "6-22-1997", Jun22, true},
                      ConversionCase{"general date time", "6/22/1997 10:30:05 AM",
                                     DateTime::fromParts(1997, 6, 22, 10, 30, 5), true},
                      ConversionCase{"time alone", "10:30 AM", DateTime::fromTime(10, 30), true},
                      ConversionCase{"lower case pm", "3:15 pm", DateTime::fromTime(15, 15), true},
                      ConversionCase{"24 hour time", "14:05", DateTime::fromTime(14, 5), true},
                      ConversionCase{"noon", "12:00 PM", DateTime::fromTime(12, 0), true},
                      ConversionCase{"midnight", "12:00 AM", DateTime::fromTime(0, 0), true},
                      ConversionCase{"designator without blank", "10:30PM", DateTime::fromTime(22, 30), true},
                      ConversionCase{"hour and designator", "10 AM", DateTime::fromTime(10, 0), true},
                      ConversionCase{"blanks around", "  10:30 AM ", DateTime::fromTime(10, 30), true},
                      ConversionCase{"leap day", "2/29/2000", DateTime::fromParts(2000, 2, 29), true},
                      ConversionCase{"before the zero date", "12/29/1899", DateTime::fromSeconds(-86400), true},
                      ConversionCase{"empty", "", std::nullopt, false},
                      ConversionCase{"30 February", "2/30/1998", std::nullopt, false},
                      ConversionCase{"29 February in a common year", "2/29/1900", std::nullopt, false},
                      ConversionCase{"month 13", "13/1/1997", std::nullopt, false},
                      ConversionCase{"hour 25", "25:00", std::nullopt, false},
                      ConversionCase{"13 PM", "13:00 PM", std::nullopt, false},
                      ConversionCase{"minute 60", "10:60 AM", std::nullopt, false},
                      ConversionCase{"word", "tomorrow", std::nullopt, false},
                      ConversionCase{"number other than 0", "5", std::nullopt, false},
                      ConversionCase{"date glued to time", "6/22/199710:30", std::nullopt, false},
                      ConversionCase{"trailing text", "10:30 AM later", std::nullopt, false}));

TEST(DateTexts, GeneralDateLeavesOutMidnightAndTheZeroDate)
{
    EXPECT_EQ(GeneralDate(DateTime::fromParts(1997, 6, 22, 10, 30, 5)), "6/22/1997 10:30:05 AM");
    EXPECT_EQ(GeneralDate(DateTime::fromParts(1997, 12, 1, 23, 5, 0)), "12/1/1997 11:05:00 PM");
    EXPECT_EQ(GeneralDate(DateTime::fromParts(1997, 6, 22)), "6/22/1997");
    EXPECT_EQ(GeneralDate(DateTime::fromTime(0, 30)), "12:30:00 AM");
    EXPECT_EQ(GeneralDate(DateTime()), "12:00:00 AM");
}

TEST(DateTexts, GeneralDateReadsBackToTheSameValue)
{
    for (const DateTime value : {DateTime::fromParts(2024, 2, 29, 12, 0, 1), DateTime::fromParts(1999, 12, 31),
                                 DateTime::fromTime(23, 59, 59), DateTime()}) {
        EXPECT_EQ(CDate(GeneralDate(value)), value) << GeneralDate(value).toStdString();
    }
}

TEST(DateTexts, LongDateHourMinuteAndWeekday)
{
    EXPECT_EQ(LongDate(DateTime::fromParts(1997, 6, 22, 10, 30)), "Sunday, June 22, 1997");
    EXPECT_EQ(LongDate(DateTime::fromParts(2000, 2, 29)), "Tuesday, February 29, 2000");
    EXPECT_EQ(HourMinuteAmPm(DateTime::fromParts(1997, 6, 22, 22, 30, 47)), "10:30 PM");
    EXPECT_EQ(HourMinuteAmPm(DateTime::fromParts(1997, 6, 22, 9, 5, 0)), "09:05 AM");
    EXPECT_EQ(HourMinuteAmPm(DateTime::fromParts(1997, 6, 22, 0, 1, 0)), "12:01 AM");
    EXPECT_EQ(WeekdayName(DateTime::fromParts(1997, 6, 23)), "Monday");
}

TEST(DateDifferences, CountWholeClockHoursFromTheZeroDate)
{
    const auto at = [](int h, int m) { return DateTime::fromParts(1997, 6, 22, h, m); };
    EXPECT_EQ(HoursDiff(at(10, 59), at(11, 0)), 1);
    EXPECT_EQ(HoursDiff(at(10, 0), at(11, 59)), 1);
    EXPECT_EQ(HoursDiff(at(10, 59), at(12, 0)), 2);
    EXPECT_EQ(HoursDiff(at(12, 0), at(10, 59)), -2);
    EXPECT_EQ(SecondsDiff(at(10, 30), DateTime::fromParts(1997, 6, 22, 10, 30, 54)), 54);
}

TEST(DateParts, MonthLengthCountsLeapYears)
{
    EXPECT_EQ(MonthLength(1997, 2), 28);
    EXPECT_EQ(MonthLength(2000, 2), 29);
    EXPECT_EQ(MonthLength(1900, 2), 28);
    EXPECT_EQ(MonthLength(2024, 2), 29);
    EXPECT_EQ(MonthLength(1997, 4), 30);
    EXPECT_EQ(MonthLength(1997, 12), 31);
}

TEST(IntegerConversion, AcceptsNumbersAndRefusesTheRest)
{
    EXPECT_EQ(CInt("5"), 5);
    EXPECT_EQ(CInt(" 12 "), 12);
    EXPECT_EQ(CInt("32767"), 32767);
    EXPECT_EQ(CInt("-3"), -3);
    EXPECT_EQ(CInt("2.5"), 2);
    EXPECT_EQ(CInt("3.5"), 4);
    const auto errorOf = [](const char* text) {
        try {
            CInt(QString::fromUtf8(text));
        } catch (const RuntimeError& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(errorOf("abc"), 13);
    EXPECT_EQ(errorOf(""), 13);
    EXPECT_EQ(errorOf("5x"), 13);
    EXPECT_EQ(errorOf("32768"), 6);
    EXPECT_EQ(errorOf("-32769"), 6);
}

} // namespace

#include "Clock.h"

#include <QDateTime>

namespace {

TEST(SystemClock, ShowsTheLocalTime)
{
    const QDateTime before = QDateTime::currentDateTime();
    const DateTime now = Now();
    const QDateTime after = QDateTime::currentDateTime();
    const auto asValue = [](const QDateTime& t) {
        return DateTime::fromParts(t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                                   t.time().minute(), t.time().second());
    };
    EXPECT_LE(asValue(before), now);
    EXPECT_LE(now, asValue(after));
}

} // namespace
