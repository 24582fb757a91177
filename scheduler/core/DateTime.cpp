#include "DateTime.h"

#include "RuntimeError.h"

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

// Reads 1 to maxDigits decimal digits at pos; false when there is none.
bool readNumber(QStringView text, qsizetype& pos, int maxDigits, int& value, int* digits = nullptr)
{
    int count = 0;
    value = 0;
    while (pos < text.size() && count < maxDigits && text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('9')) {
        value = value * 10 + (text[pos].unicode() - '0');
        ++pos;
        ++count;
    }
    if (digits) {
        *digits = count;
    }
    return count > 0;
}

bool isDigitAt(QStringView text, qsizetype pos)
{
    return pos < text.size() && text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('9');
}

void skipBlanks(QStringView text, qsizetype& pos)
{
    while (pos < text.size() && text[pos].isSpace()) {
        ++pos;
    }
}

// Parses the text into a value; false when it is no date or time text ("0" included).
// Date: month, day, year separated by "/" or "-" (the same both times). Time: hour with minutes (and
// seconds), or an hour alone followed by AM/PM; the designator may follow with or without a blank, in any
// case, "A"/"P" alone too. A date and a time are separated by blanks. Blanks around the whole are ignored.
bool parseDateTime(QStringView text, DateTime& out)
{
    text = text.trimmed();
    qsizetype pos = 0;
    qint64 seconds = 0;
    bool any = false;

    // A date starts with digits followed by a separator.
    qsizetype probe = pos;
    int first = 0;
    if (readNumber(text, probe, 2, first) && probe < text.size() &&
        (text[probe] == QLatin1Char('/') || text[probe] == QLatin1Char('-'))) {
        const QChar separator = text[probe];
        pos = probe + 1;
        int day = 0;
        int yearValue = 0;
        int yearDigits = 0;
        if (!readNumber(text, pos, 2, day) || pos >= text.size() || text[pos] != separator) {
            return false;
        }
        ++pos;
        if (!readNumber(text, pos, 4, yearValue, &yearDigits) || isDigitAt(text, pos)) {
            return false;
        }
        // Two-digit years follow the classic window: 00-29 are 2000-2029, 30-99 are 1930-1999.
        const int year = yearDigits <= 2 ? (yearValue < 30 ? 2000 + yearValue : 1900 + yearValue) : yearValue;
        if (yearDigits == 3 || !isValidDate(year, first, day)) {
            return false;
        }
        seconds = (QDate(year, first, day).toJulianDay() - ZeroJulianDay) * DateTime::SecondsPerDay;
        any = true;
        if (pos < text.size()) {
            const qsizetype before = pos;
            skipBlanks(text, pos);
            if (pos == before) {
                return false; // a date and a time need a blank between them
            }
        }
    }

    if (pos < text.size()) {
        int hour = 0;
        int minute = 0;
        int second = 0;
        if (!readNumber(text, pos, 2, hour)) {
            return false;
        }
        bool hasMinutes = false;
        if (pos < text.size() && text[pos] == QLatin1Char(':')) {
            ++pos;
            if (!readNumber(text, pos, 2, minute)) {
                return false;
            }
            hasMinutes = true;
            if (pos < text.size() && text[pos] == QLatin1Char(':')) {
                ++pos;
                if (!readNumber(text, pos, 2, second)) {
                    return false;
                }
            }
        }
        skipBlanks(text, pos);
        QChar designator;
        if (pos < text.size()) {
            const QChar c = text[pos].toUpper();
            if (c != QLatin1Char('A') && c != QLatin1Char('P')) {
                return false;
            }
            designator = c;
            ++pos;
            if (pos < text.size() && text[pos].toUpper() == QLatin1Char('M')) {
                ++pos;
            }
            if (pos != text.size()) {
                return false;
            }
        }
        if (!hasMinutes && designator.isNull()) {
            return false; // a bare number is no time
        }
        if (minute > 59 || second > 59) {
            return false;
        }
        int hour24 = hour;
        if (designator.isNull()) {
            if (hour > 23) {
                return false;
            }
        } else {
            if (hour > 12) {
                return false;
            }
            hour24 = hour % 12 + (designator == QLatin1Char('P') ? 12 : 0);
        }
        seconds += qint64(hour24) * 3600 + minute * 60 + second;
        any = true;
    }
    if (!any) {
        return false;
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
