#include "DateTime.h"

#include "Clock.h"

namespace {

// Julian day of 30 December 1899 (a constant, so values made during static initialisation are right).
constexpr qint64 ZeroJulianDay = 2415019;

const char* const MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
const char* const DayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

QString timeText(const DateTime& value)
{
    const int h = value.hour();
    return QStringLiteral("%1:%2:%3 %4")
        .arg(h % 12 == 0 ? 12 : h % 12)
        .arg(value.minute(), 2, 10, QLatin1Char('0'))
        .arg(value.second(), 2, 10, QLatin1Char('0'))
        .arg(h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString dateText(const DateTime& value)
{
    const QDate d = value.date();
    return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
}

} // namespace

// Days from 1 March of year 0 of the proleptic Gregorian calendar to the date (month and day in range):
// the whole-number form of the calendar (whole 400-year eras, then years of 365 days plus leap days, with
// the year starting in March so that the leap day comes last). The loader converts dates by the ten
// thousand; this costs a fraction of a QDate.
constexpr qint64 daysFromCivil(qint64 year, int month, int day)
{
    year -= month <= 2;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra;
}

// 30 December 1899 in the same count.
constexpr qint64 ZeroCivilDay = daysFromCivil(1899, 12, 30);
static_assert(daysFromCivil(1900, 1, 1) - ZeroCivilDay == 2);
static_assert(daysFromCivil(2000, 3, 1) - daysFromCivil(2000, 2, 28) == 2);
static_assert(daysFromCivil(1900, 3, 1) - daysFromCivil(1900, 2, 28) == 1);

DateTime DateTime::fromParts(int year, int month, int day, int hour, int minute, int second)
{
    // No date of the calendar, or one before year 1 (which QDate counts without a year 0): as QDate reads it.
    const bool inCalendar = year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= MonthLength(year, month);
    const qint64 days = inCalendar ? daysFromCivil(year, month, day) - ZeroCivilDay
                                   : QDate(year, month, day).toJulianDay() - ZeroJulianDay;
    return DateTime(days * SecondsPerDay + qint64(hour) * 3600 + minute * 60 + second);
}

QDate DateTime::date() const
{
    return QDate::fromJulianDay(ZeroJulianDay + dayNumber());
}

int MonthLength(int year, int month)
{
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && QDate::isLeapYear(year)) {
        return 29;
    }
    return lengths[month - 1];
}

bool isValidDate(int year, int month, int day)
{
    return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= MonthLength(year, month);
}

QString GeneralDate(const DateTime& value)
{
    if (value.dayNumber() == 0) {
        return timeText(value);
    }
    if (value.secondsOfDay() == 0) {
        return dateText(value);
    }
    return dateText(value) + QLatin1Char(' ') + timeText(value);
}

QString LongDate(const DateTime& value)
{
    const QDate d = value.date();
    return QStringLiteral("%1, %2 %3, %4")
        .arg(QLatin1String(DayNames[d.dayOfWeek() - 1]), QLatin1String(MonthNames[d.month() - 1]))
        .arg(d.day())
        .arg(d.year());
}

QString HourMinuteAmPm(const DateTime& value)
{
    const int h = value.hour();
    return QStringLiteral("%1:%2 %3")
        .arg(h % 12 == 0 ? 12 : h % 12, 2, 10, QLatin1Char('0'))
        .arg(value.minute(), 2, 10, QLatin1Char('0'))
        .arg(h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString WeekdayName(const DateTime& value)
{
    return QLatin1String(DayNames[value.dayOfWeek() - 1]);
}

qint64 SecondsDiff(const DateTime& a, const DateTime& b)
{
    return b.seconds() - a.seconds();
}

qint64 HoursDiff(const DateTime& a, const DateTime& b)
{
    const auto wholeHours = [](qint64 s) { return s / 3600 - ((s % 3600 != 0) && s < 0); };
    return wholeHours(b.seconds()) - wholeHours(a.seconds());
}

DateTime Now()
{
    const QDateTime t = ClockNow();
    const QDate d = t.date();
    const QTime tm = t.time();
    return DateTime::fromParts(d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second());
}
