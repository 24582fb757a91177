#include "DateTime.h"

#include "RuntimeError.h"

#include <QRegularExpression>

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

[[noreturn]] void typeMismatch()
{
    throw RuntimeError(13, RuntimeError::standardDescription(13));
}

// Two-digit years follow the classic window: 00-29 are 2000-2029, 30-99 are 1930-1999.
int fullYear(const QString& digits)
{
    const int year = digits.toInt();
    if (digits.size() <= 2) {
        return year < 30 ? 2000 + year : 1900 + year;
    }
    return year;
}

// Parses the text into a value; false when it is no date or time text ("0" included).
bool parseDateTime(const QString& text, DateTime& out)
{
    // Date: month, day, year separated by "/" or "-". Time: hour with minutes (and seconds), or an hour
    // alone followed by AM/PM; the designator may follow with or without a blank, in any case, "A"/"P" too.
    static const QRegularExpression pattern(
        QStringLiteral("^(?:([0-9]{1,2})([/-])([0-9]{1,2})\\2([0-9]{1,4}))?(\\s*)"
                       "(?:([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?\\s*([AaPp][Mm]?)?|([0-9]{1,2})\\s*([AaPp][Mm]?))?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch()) {
        return false;
    }
    const bool hasDate = m.capturedLength(1) > 0;
    const bool hasClock = m.capturedLength(6) > 0;
    const bool hasHourOnly = m.capturedLength(10) > 0;
    if (!hasDate && !hasClock && !hasHourOnly) {
        return false;
    }
    if (hasDate && (hasClock || hasHourOnly) && m.capturedLength(5) == 0) {
        return false;  // a date and a time need a blank between them
    }

    qint64 seconds = 0;
    if (hasDate) {
        const QString yearDigits = m.captured(4);
        const int month = m.captured(1).toInt();
        const int day = m.captured(3).toInt();
        const int year = fullYear(yearDigits);
        if (yearDigits.size() == 3 || year < 100 || !isValidDate(year, month, day)) {
            return false;
        }
        seconds = (QDate(year, month, day).toJulianDay() - ZeroJulianDay) * DateTime::SecondsPerDay;
    }
    if (hasClock || hasHourOnly) {
        const int hour = (hasClock ? m.captured(6) : m.captured(10)).toInt();
        const int minute = hasClock ? m.captured(7).toInt() : 0;
        const int second = hasClock && m.capturedLength(8) > 0 ? m.captured(8).toInt() : 0;
        const QString designator = (hasClock ? m.captured(9) : m.captured(11)).toUpper();
        if (minute > 59 || second > 59) {
            return false;
        }
        int hour24 = hour;
        if (designator.isEmpty()) {
            if (hour > 23) {
                return false;
            }
        } else {
            if (hour > 12) {
                return false;
            }
            hour24 = hour % 12 + (designator.startsWith(QLatin1Char('P')) ? 12 : 0);
        }
        seconds += qint64(hour24) * 3600 + minute * 60 + second;
    }
    out = DateTime::fromSeconds(seconds);
    return true;
}

} // namespace

DateTime DateTime::fromParts(int year, int month, int day, int hour, int minute, int second)
{
    const qint64 days = QDate(year, month, day).toJulianDay() - ZeroJulianDay;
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

DateTime CDate(const QString& text)
{
    if (text.trimmed() == QLatin1String("0")) {
        return DateTime();
    }
    DateTime value;
    if (!parseDateTime(text, value)) {
        typeMismatch();
    }
    return value;
}

bool IsDate(const QString& text)
{
    DateTime ignored;
    return parseDateTime(text, ignored);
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
