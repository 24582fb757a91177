/*
 * Supplies the wording and number formats of the error reports through functions that keep no
 * state between calls. errorCategory is a chain of tests in which the first match wins, so the
 * order of its branches is part of the result. The two banners share one version text and one
 * stamp format, so the lines around a record match.
 */
#include "ErrorCatalogue.h"

#include "RuntimeError.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

const QString clientVersion = QStringLiteral("1.30.07 (for 32-bit QuillScript)");

QString bannerStamp(const QDateTime& when)
{
    return when.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ') + when.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

QString errorCategory(int n)
{
    auto in = [n](int from, int to) { return n >= from && n <= to; };
    auto oneOf = [n](std::initializer_list<int> numbers) {
        return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
    };

    if (in(3, 51)) {
        return QStringLiteral("General run-time");
    }
    // These numbers also lie in the Data Access ranges further down, so they have to be tested
    // first: 3006 is inside 3000 to 3037 and would otherwise be reported as Data Access.
    if (oneOf({3006, 3008, 3009, 3045, 3046, 3186, 3187, 3188, 3189, 3196, 3197, 3211, 3212, 3218, 3225, 3260, 3261}) ||
        in(3050, 3052)) {
        return QStringLiteral("ODBC Network");
    }
    // Has to precede the next test, whose range 52 to 76 takes in 70.
    if (n == 70) {
        return QStringLiteral("Network ");
    }
    // The listed numbers from 708 to 731 are also in the Design-time range 708 to 785; 709 is not
    // listed and falls through to it.
    if (in(52, 76) || oneOf({708, 712, 713, 716, 719, 722, 725, 730, 731})) {
        return QStringLiteral("File System (disk, directory or file) access");
    }
    if (in(91, 95)) {
        return QStringLiteral("Non-initialzed object or variant");
    }
    if (in(281, 298)) {
        return QStringLiteral("Dynamic Data Exchange protocol");
    }
    if (n == 260 || in(320, 394)) {
        return QStringLiteral("Form, control, property or object value");
    }
    if (in(400, 404) || n == 426) {
        return QStringLiteral("Form or MDI child form");
    }
    if (in(420, 425)) {
        return QStringLiteral("Object reference");
    }
    if (in(429, 451)) {
        return QStringLiteral("Object Linking and Embedding");
    }
    if (oneOf({460, 461, 520, 521})) {
        return QStringLiteral("Clipboard access or format");
    }
    if (oneOf({480, 481, 485})) {
        return QStringLiteral("Picturebox or image control");
    }
    if (in(482, 484)) {
        return QStringLiteral("Printer access");
    }
    if (n == 457 || in(600, 646)) {
        return QStringLiteral("ODBC");
    }
    // Numbers in the gaps between these ranges, such as 3038 or 3072, end up as Miscellaneous.
    if (oneOf({2055, 2390, 2442, 2443, 3393, 3394, 3414, 3415}) || in(2420, 2439) || in(2445, 2477) || in(3000, 3037) ||
        in(3039, 3071) || in(3073, 3342) || in(3344, 3346) || in(3349, 3356) || in(3358, 3362) || in(3364, 3390) ||
        in(3396, 3412) || in(3418, 3423) || in(3428, 3440) || in(3442, 3444)) {
        return QStringLiteral("Data Access");
    }
    if (in(708, 785)) {
        return QStringLiteral("Design-time");
    }
    if (in(30000, 30019) || in(32001, 32015)) {
        return QStringLiteral("Grid control");
    }
    if (n == 31001 || n == 31039) {
        return QStringLiteral("OLE Automation Error");
    }
    if (in(20476, 20478) || n == 24574 || in(28660, 28671) || in(32751, 32766)) {
        return QStringLiteral("Common Dialog");
    }
    // Catches what the narrower Grid control and Common Dialog tests left of this range: 32000 and
    // 32750 arrive here, 32001 and 32751 do not.
    if (in(31999, 32767)) {
        return QStringLiteral("Custom Control or user defined");
    }
    return QStringLiteral("Miscellaneous");
}

QString formatNumber(double value, NumberForm form, const NumberSeparators& separators)
{
    const bool negative = value < 0;
    const QString sign = negative ? QStringLiteral("-") : QString();
    const double magnitude = std::fabs(value);
    if (form == NumberForm::TimeStamp) {
        const double whole = std::floor(magnitude);
        // Whole seconds wrap to keep five digits: 123456 becomes 23456.
        const qint64 seconds = qint64(std::fmod(whole, 100000.0));
        // Cut, not rounded; the small addend keeps 0.000001 (not exact in binary) from reading 0.000000.
        qint64 micros = qint64(std::floor((magnitude - whole) * 1000000.0 + 1e-6));
        // For a fraction just below 1 the addend can give 1000000, a seventh digit; the cap holds
        // it at 999999 without carrying into the seconds.
        micros = std::min<qint64>(micros, 999999);
        return sign + QStringLiteral("%1").arg(seconds, 5, 10, QLatin1Char('0')) + separators.decimal +
               QStringLiteral("%1").arg(micros, 6, 10, QLatin1Char('0'));
    }
    QString digits = QString::number(std::floor(magnitude + 0.5), 'f', 0);
    const qsizetype length = digits.size();
    // Right to left, so that each insertion leaves the places of the next ones alone.
    for (int last : {3, 6, 9}) {
        // The length is the one before any insertion. 1234567 has 7 digits, so separators go in at
        // 4 and then at 1, and the 9 is skipped; 123 gets none, as the test is strict.
        if (length > last) {
            digits.insert(length - last, separators.thousands);
        }
    }
    return sign + digits;
}

long long leadingNumber(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    // isDigit also accepts digits of other scripts; the limit of 128 leaves 0 to 9, for which
    // subtracting '0' gives the value.
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
        // Once the value has 16 digits, further ones are read but dropped, so a very long number
        // cannot overflow.
        if (value < 1000000000000000LL) {
            value = value * 10 + (text.at(i).unicode() - '0');
        }
    }
    return negative ? -value : value;
}

QString captureStartBanner(const QDateTime& when)
{
    return QStringLiteral("Start QS/FAILSAFE client v") + clientVersion + QStringLiteral(" data capture - ") +
           bannerStamp(when);
}

QString captureStopBanner(const QDateTime& when)
{
    return QStringLiteral("Stop QS/FAILSAFE client v") + clientVersion + QStringLiteral(" data capture - ") +
           bannerStamp(when);
}

QString internalErrorDetail(int number)
{
    if (number == 32766) {
        return QStringLiteral(
            "The program is too deeply nested. The error handler can only handle 1000 levels of recursion.");
    }
    if (number == 32767) {
        return QStringLiteral("The error handler was not initialized before a call to 'fsPOP()' was made.");
    }
    const int line = 0; // the trap has no line numbers
    // Number 5 gives its standard description followed by " : 0 : 5".
    return RuntimeError::standardDescription(number) + QStringLiteral(" : ") + QString::number(line) +
           QStringLiteral(" : ") + QString::number(number);
}
