#pragma once

// Date-time values as the scheduler keeps them: whole seconds counted from the zero date, midnight on
// 30 December 1899. The zero value means "never" (a LastRun of "0"). A value read from a time-only text
// ("10:30 AM") has the zero date and that time of day.
//
// Texts use fixed US English forms so that a schedule file always reads back to the same value:
//   general date-time  M/D/YYYY h:mm:ss AM   (the date alone at midnight, the time alone on the zero date)
//   long date          dddd, MMMM d, yyyy    (Sunday, June 22, 1997)
//   hour and minute    hh:mm AM              (two-digit 12-hour hour)

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <compare>

class DateTime
{
public:
    static constexpr qint64 SecondsPerDay = 86400;

    constexpr DateTime() = default;
    static constexpr DateTime fromSeconds(qint64 seconds) { return DateTime(seconds); }
    // Calendar date and time of day; the parts are not checked (use isValidDate first for outside input).
    static DateTime fromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // A time of day on the zero date.
    static constexpr DateTime fromTime(int hour, int minute, int second = 0)
    {
        return DateTime(qint64(hour) * 3600 + minute * 60 + second);
    }

    // Whole seconds from the zero date (negative before it).
    constexpr qint64 seconds() const { return seconds_; }
    // Whole days from the zero date, rounded down, and the seconds into that day (0..86399).
    constexpr qint64 dayNumber() const { return floorDiv(seconds_, SecondsPerDay); }
    constexpr int secondsOfDay() const { return int(seconds_ - dayNumber() * SecondsPerDay); }

    QDate date() const;
    int year() const { return date().year(); }
    int month() const { return date().month(); }
    int day() const { return date().day(); }
    // 1 = Monday ... 7 = Sunday.
    int dayOfWeek() const { return date().dayOfWeek(); }
    constexpr int hour() const { return secondsOfDay() / 3600; }
    constexpr int minute() const { return secondsOfDay() / 60 % 60; }
    constexpr int second() const { return secondsOfDay() % 60; }

    constexpr bool isZero() const { return seconds_ == 0; }
    constexpr auto operator<=>(const DateTime&) const = default;

private:
    constexpr explicit DateTime(qint64 seconds) : seconds_(seconds) {}
    static constexpr qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

    qint64 seconds_ = 0;
};

// The local date and time of the installed clock (Clock.h), to the second: every "now" of the scheduler.
DateTime Now();

// Days in the month, leap years counted (February 1900 has 28, February 2000 has 29).
int MonthLength(int year, int month);
bool isValidDate(int year, int month, int day);

// General date-time text: "6/22/1997 10:30:05 AM", "6/22/1997" at midnight, "10:30:05 AM" on the zero date.
QString GeneralDate(const DateTime& value);
// Long date: "Sunday, June 22, 1997" (date only).
QString LongDate(const DateTime& value);
// "HH:MM AMPM": "10:30 PM", "09:05 AM".
QString HourMinuteAmPm(const DateTime& value);
// Full English weekday name: "Monday".
QString WeekdayName(const DateTime& value);

// The classic conversion of a text to a date-time, as a US English setting reads it:
//   dates      "6/22/1997", "6-22-97", "22.06.1997", "1997-06-22", "June 22, 1997", "22 Jun 1997",
//              "Sunday, June 22, 1997" (the weekday is ignored), "6/22" and "Jun 22" (the current year),
//              "6/1997" and "June 1997" (the first of the month); numbers alone are tried as
//              month-day-year, then year-month-day, then day-month-year ("13/1/1997" is 13 January)
//   years      one or two digits: 0-29 are 2000-2029, 30-99 are 1930-1999; three or four stand as written
//   times      "10:30 AM", "3:15 pm", "14:05", "10 AM", "10.30"; before or after the date; AM/PM counts
//              only for hours up to 12. Dots join the parts of a time, and the three parts of a date only
//              where the text cannot be read as a time ("04.28.14" is a time, "22.06.1997" a date)
//   range      1/1/100 to 12/31/9999
// "0" converts to the zero value. Throws RuntimeError 13 (type mismatch) for anything else, the empty
// text and impossible dates or times ("2/30/1998", "25:00") included.
DateTime CDate(const QString& text);

// The strict test: true only for a real date or time text. "0" converts but is no date.
bool IsDate(const QString& text);

// Differences counted in whole units from the zero date: b minus a.
// The hours difference of 10:59 and 11:00 on one day is 1; of 10:00 and 11:59 also 1.
qint64 SecondsDiff(const DateTime& a, const DateTime& b);
qint64 HoursDiff(const DateTime& a, const DateTime& b);
