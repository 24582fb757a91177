// The classic text-to-date conversion in a US English setting.
//
// The text is cut into numbers, month names, weekday names, AM/PM designators and separators. A time is
// two or three numbers joined by ":" (or "."), or one number with a designator; it stands before or after
// the date. The date is what is left: one to three numbers with at most one month name. Numbers alone are
// read month-day-year first, then year-month-day, then day-month-year; with a month name the other
// numbers are day and year. A dot joins the parts of a time unless the text cannot be read so; it then
// joins the three parts of a date.

#include "DateTimeParse.h"

#include "DateTime.h"
#include "RuntimeError.h"

#include <QVarLengthArray>

#include <algorithm>

#include <optional>
#include <span>

namespace {

// What stands between a token and the one before it.
enum class Mark { Start, None, Blank, Slash, Dash, Dot, Colon, Comma };

struct Token
{
    enum Kind { Number, Month, AmPm } kind;
    int value = 0; // the number, the month 1-12, or 0 for AM and 12 for PM
    int digits = 0;
    Mark before = Mark::Start;
};

// A handful of tokens make any date; kept on the stack, as the loader converts thousands of texts.
using Tokens = QVarLengthArray<Token, 12>;
using TokenSpan = std::span<const Token>;

// Longer numbers are no part of any date or time; the cap also keeps values far from overflow.
constexpr int MaxDigits = 4;

const char* const MonthNames[] = {"january", "february", "march",     "april",   "may",      "june",
                                  "july",    "august",   "september", "october", "november", "december"};
const char* const DayNames[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// 1-based index of the name the word spells in full or by its first three letters; 0 for none.
template <std::size_t N> int nameIndex(QStringView word, const char* const (&names)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        const QLatin1StringView name(names[i]);
        if (word.compare(name, Qt::CaseInsensitive) == 0 ||
            (word.size() == 3 && word.compare(name.first(3), Qt::CaseInsensitive) == 0)) {
            return int(i) + 1;
        }
    }
    return 0;
}

std::optional<Mark> markOf(QChar c)
{
    switch (c.unicode()) {
    case '/':
        return Mark::Slash;
    case '-':
        return Mark::Dash;
    case '.':
        return Mark::Dot;
    case ':':
        return Mark::Colon;
    case ',':
        return Mark::Comma;
    default:
        return std::nullopt;
    }
}

bool isSeparatingMark(Mark m)
{
    return m != Mark::Start && m != Mark::None && m != Mark::Blank;
}

// Cuts the text into tokens. Blanks may stand around a separator; two separators in a row, a separator at
// either end and unknown words or characters make the text no date. A weekday name may open the text
// (with a comma after it) and is dropped.
bool tokenize(QStringView text, Tokens& tokens)
{
    Mark pending = Mark::Start;
    bool blank = false;
    bool weekdaySeen = false;
    bool commaAllowed = false; // the one comma behind an opening weekday
    qsizetype pos = 0;
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (c.isSpace()) {
            blank = true;
            ++pos;
            continue;
        }
        if (const std::optional<Mark> mark = markOf(c)) {
            if (pending == Mark::Start && commaAllowed && *mark == Mark::Comma) {
                commaAllowed = false; // "Sunday, June 22, 1997"
            } else if (pending == Mark::Start || isSeparatingMark(pending)) {
                return false;
            } else {
                pending = *mark;
            }
            ++pos;
            continue;
        }
        const Mark before = isSeparatingMark(pending) ? pending
                            : pending == Mark::Start  ? Mark::Start
                            : blank                   ? Mark::Blank
                                                      : Mark::None;
        const qsizetype start = pos;
        if (isAsciiDigit(c)) {
            int value = 0;
            while (pos < text.size() && isAsciiDigit(text[pos])) {
                if (pos - start == MaxDigits) {
                    return false;
                }
                value = value * 10 + (text[pos].unicode() - '0');
                ++pos;
            }
            tokens.append(Token{Token::Number, value, int(pos - start), before});
        } else if (isAsciiLetter(c)) {
            while (pos < text.size() && isAsciiLetter(text[pos])) {
                ++pos;
            }
            const QStringView word = text.sliced(start, pos - start);
            if (const int month = nameIndex(word, MonthNames)) {
                tokens.append(Token{Token::Month, month, 0, before});
            } else if (nameIndex(word, DayNames) && tokens.isEmpty() && before == Mark::Start && !weekdaySeen) {
                weekdaySeen = true;
                commaAllowed = true;
                blank = false;
                continue; // pending stays Start: what follows opens the text
            } else if (word.compare(QLatin1StringView("am"), Qt::CaseInsensitive) == 0 ||
                       word.compare(QLatin1StringView("a"), Qt::CaseInsensitive) == 0) {
                tokens.append(Token{Token::AmPm, 0, 0, before});
            } else if (word.compare(QLatin1StringView("pm"), Qt::CaseInsensitive) == 0 ||
                       word.compare(QLatin1StringView("p"), Qt::CaseInsensitive) == 0) {
                tokens.append(Token{Token::AmPm, 12, 0, before});
            } else {
                return false;
            }
        } else {
            return false;
        }
        pending = Mark::None;
        blank = false;
    }
    return !isSeparatingMark(pending);
}

// Two-digit (and one-digit) years: 0-29 are 2000-2029, 30-99 are 1930-1999; longer years stand as written.
int yearOf(const Token& t)
{
    if (t.digits > 2) {
        return t.value;
    }
    return t.value < 30 ? 2000 + t.value : 1900 + t.value;
}

struct Ymd
{
    int year = 0;
    int month = 0;
    int day = 0;
};

std::optional<Ymd> checked(int year, const Token& month, const Token& day)
{
    if (month.digits > 2 || day.digits > 2 || !isValidDate(year, month.value, day.value)) {
        return std::nullopt;
    }
    return Ymd{year, month.value, day.value};
}

std::optional<Ymd> checkedDay(int year, int month, const Token& day)
{
    if (day.digits > 2 || !isValidDate(year, month, day.value)) {
        return std::nullopt;
    }
    return Ymd{year, month, day.value};
}

// The date of one to three numbers and at most one month name, in the order they were written.
std::optional<Ymd> resolveDate(TokenSpan parts)
{
    QVarLengthArray<Token, 3> numbers;
    int month = 0;
    for (const Token& t : parts) {
        if (t.kind == Token::Month) {
            if (month != 0) {
                return std::nullopt;
            }
            month = t.value;
        } else if (numbers.size() == 3) {
            return std::nullopt;
        } else {
            numbers.append(t);
        }
    }
    const Token first = Token{Token::Number, 1, 1, Mark::Start};
    if (month != 0) {
        // A month name: the numbers are the day and the year. A lone number is the day of the current year
        // where it can be one, else the year ("Jan 35" is January 1935).
        if (numbers.size() == 1) {
            if (auto d = checkedDay(Now().year(), month, numbers[0])) {
                return d;
            }
            return checkedDay(yearOf(numbers[0]), month, first);
        }
        if (numbers.size() == 2) {
            if (auto d = checkedDay(yearOf(numbers[1]), month, numbers[0])) {
                return d;
            }
            return checkedDay(yearOf(numbers[0]), month, numbers[1]);
        }
        return std::nullopt;
    }
    if (numbers.size() == 2) {
        // Month and day of the current year in either order; failing that, month and year.
        const Token& a = numbers[0];
        const Token& b = numbers[1];
        const int thisYear = Now().year();
        for (auto d : {checked(thisYear, a, b), checked(thisYear, b, a), checked(yearOf(b), a, first),
                       checked(yearOf(a), b, first)}) {
            if (d) {
                return d;
            }
        }
        return std::nullopt;
    }
    if (numbers.size() == 3) {
        const Token& a = numbers[0];
        const Token& b = numbers[1];
        const Token& c = numbers[2];
        if (auto d = checked(yearOf(c), a, b)) { // month-day-year
            return d;
        }
        // A first number that cannot be a month but can be a day puts the day first.
        if (a.digits <= 2 && a.value > 12) {
            if (auto d = checked(yearOf(c), b, a)) {
                return d;
            }
        }
        if (auto d = checked(yearOf(a), b, c)) { // year-month-day
            return d;
        }
        return checked(yearOf(c), b, a); // day-month-year
    }
    return std::nullopt;
}

bool isTimeMark(Mark m, bool dotIsTime)
{
    return m == Mark::Colon || (dotIsTime && m == Mark::Dot);
}

// Seconds into the day of a time group: numbers joined by time marks, perhaps a designator behind.
// The designator counts only for hours up to 12 ("13:00 AM" is 1 PM).
std::optional<int> timeOf(TokenSpan group)
{
    int parts[3] = {0, 0, 0};
    int count = 0;
    int designator = -1;
    for (const Token& t : group) {
        if (t.kind == Token::AmPm) {
            designator = t.value;
        } else {
            if (count == 3 || t.digits > 2) {
                return std::nullopt;
            }
            parts[count++] = t.value;
        }
    }
    int hour = parts[0];
    if (hour > 23 || parts[1] > 59 || parts[2] > 59) {
        return std::nullopt;
    }
    if (designator >= 0 && hour <= 12) {
        hour = hour % 12 + designator;
    }
    return hour * 3600 + parts[1] * 60 + parts[2];
}

// One reading of the tokens; dotIsTime says whether a dot joins the parts of a time or of a date.
std::optional<DateTime> readTokens(TokenSpan tokens, bool dotIsTime)
{
    const qsizetype n = qsizetype(tokens.size());
    qsizetype timeStart = -1;
    qsizetype timeEnd = -1;
    for (qsizetype i = 0; i < n;) {
        if (tokens[i].kind == Token::AmPm) {
            return std::nullopt; // a designator behind no number
        }
        if (tokens[i].kind != Token::Number) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && tokens[j].kind == Token::Number && isTimeMark(tokens[j].before, dotIsTime)) {
            ++j;
        }
        const bool designator = j < n && tokens[j].kind == Token::AmPm &&
                                (tokens[j].before == Mark::None || tokens[j].before == Mark::Blank);
        if (j - i >= 2 || designator) {
            if (timeStart >= 0) {
                return std::nullopt; // one time only
            }
            timeStart = i;
            timeEnd = j + (designator ? 1 : 0);
            i = timeEnd;
        } else {
            i = j;
        }
    }

    int secondsOfDay = 0;
    TokenSpan dateParts;
    if (timeStart < 0) {
        dateParts = tokens;
    } else {
        // The time stands before or after the date, set off by a blank or a comma.
        if (timeStart != 0 && timeEnd != n) {
            return std::nullopt;
        }
        const std::optional<int> time = timeOf(tokens.subspan(timeStart, timeEnd - timeStart));
        if (!time) {
            return std::nullopt;
        }
        secondsOfDay = *time;
        dateParts = timeStart == 0 ? tokens.subspan(timeEnd) : tokens.first(timeStart);
        const Mark between =
            timeStart == 0 ? (timeEnd < n ? tokens[timeEnd].before : Mark::Blank) : tokens[timeStart].before;
        if (!dateParts.empty() && between != Mark::Blank && between != Mark::Comma) {
            return std::nullopt;
        }
    }
    if (dateParts.empty()) {
        return DateTime::fromSeconds(secondsOfDay);
    }

    // Date separators: blanks, "/", "-", "," and, for a date of three parts joined by dots only, ".".
    bool dotted = false;
    bool otherwise = false;
    for (std::size_t i = 1; i < dateParts.size(); ++i) {
        const Mark m = dateParts[i].before;
        if (m == Mark::Dot && !dotIsTime) {
            dotted = true;
        } else if (m == Mark::Blank || m == Mark::Slash || m == Mark::Dash || m == Mark::Comma) {
            otherwise = true;
        } else {
            return std::nullopt;
        }
    }
    if (dotted && (otherwise || dateParts.size() != 3)) {
        return std::nullopt;
    }
    const std::optional<Ymd> date = resolveDate(dateParts);
    if (!date) {
        return std::nullopt;
    }
    return DateTime::fromSeconds(DateTime::fromParts(date->year, date->month, date->day).seconds() + secondsOfDay);
}

} // namespace

namespace dateparse {

std::optional<DateTime> parseGeneral(QStringView text)
{
    Tokens tokens;
    if (!tokenize(text, tokens) || tokens.isEmpty()) {
        return std::nullopt;
    }
    const TokenSpan all(tokens.data(), std::size_t(tokens.size()));
    if (std::optional<DateTime> value = readTokens(all, true)) {
        return value;
    }
    const bool anyDot =
        std::any_of(tokens.cbegin(), tokens.cend(), [](const Token& t) { return t.before == Mark::Dot; });
    return anyDot ? readTokens(all, false) : std::nullopt;
}

namespace {

// 1 to `most` ASCII digits at `p` and no digit after them: moves `p` past them and gives their count, else
// gives 0.
int readDigits(const char16_t*& p, const char16_t* end, int most, int& value)
{
    const char16_t* const start = p;
    value = 0;
    while (p < end && *p >= u'0' && *p <= u'9') {
        if (p - start == most) {
            return 0;
        }
        value = value * 10 + (*p - u'0');
        ++p;
    }
    return int(p - start);
}

bool readMark(const char16_t*& p, const char16_t* end, char16_t mark)
{
    if (p < end && *p == mark) {
        ++p;
        return true;
    }
    return false;
}

} // namespace

std::optional<DateTime> parseCommon(QStringView text)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    qint64 seconds = 0;
    // M/D/YYYY, read month-day-year as the general reading tries first.
    const char16_t* q = p;
    int month = 0;
    if (readDigits(q, end, 2, month) && readMark(q, end, u'/')) {
        int day = 0;
        int year = 0;
        if (!readDigits(q, end, 2, day) || !readMark(q, end, u'/') || readDigits(q, end, 4, year) != 4 ||
            !isValidDate(year, month, day)) {
            return std::nullopt;
        }
        seconds = DateTime::fromParts(year, month, day).seconds();
        if (q == end) {
            return DateTime::fromSeconds(seconds);
        }
        if (!readMark(q, end, u' ')) {
            return std::nullopt;
        }
        p = q;
    }
    // h:mm or h:mm:ss, then nothing or one blank and AM or PM.
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (!readDigits(p, end, 2, hour) || !readMark(p, end, u':') || !readDigits(p, end, 2, minute)) {
        return std::nullopt;
    }
    if (readMark(p, end, u':') && !readDigits(p, end, 2, second)) {
        return std::nullopt;
    }
    int designator = -1;
    if (p != end) {
        if (!readMark(p, end, u' ') || end - p != 2 || (p[1] | 0x20) != u'm') {
            return std::nullopt;
        }
        const char16_t letter = p[0] | 0x20;
        if (letter != u'a' && letter != u'p') {
            return std::nullopt;
        }
        designator = letter == u'a' ? 0 : 12;
    }
    if (hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    if (designator >= 0 && hour <= 12) {
        hour = hour % 12 + designator;
    }
    return DateTime::fromSeconds(seconds + hour * 3600 + minute * 60 + second);
}

std::optional<DateTime> parse(QStringView text)
{
    if (std::optional<DateTime> value = parseCommon(text)) {
        return value;
    }
    return parseGeneral(text);
}

} // namespace dateparse

DateTime CDate(const QString& text)
{
    if (QStringView(text).trimmed() == u"0") {
        return DateTime();
    }
    const std::optional<DateTime> value = dateparse::parse(text);
    if (!value) {
        throw RuntimeError(13, RuntimeError::standardDescription(13));
    }
    return *value;
}

bool IsDate(const QString& text)
{
    return dateparse::parse(text).has_value();
}
