#pragma once

// The fixed texts of the error trap, with no state and no file behind them: the category of an error number,
// the number texts of the log and the monitor feed, the banners around a log record, the details of a
// failure inside the trap itself, and the leading number of a setting.

#include <QDateTime>
#include <QString>

// The category of an error number, as shown in the report ("General run-time" for 5, ...).
QString errorCategory(int number);

// The two number texts of the log and the monitor feed:
// TimeStamp: seconds as five integer digits (modulo 100000), the decimal separator and six decimals,
//            the fraction cut, not rounded (12.3456789 -> "00012.345678").
// Grouped:   a whole number with the thousands separator before the last 3, 6 and 9 digits
//            (1234567 -> "1,234,567"; at most three separators).
enum class NumberForm { TimeStamp, Grouped };

struct NumberSeparators
{
    QString decimal = QStringLiteral(".");
    QString thousands = QStringLiteral(",");
};

QString formatNumber(double value, NumberForm form, const NumberSeparators& separators);

// The leading number of a setting: blanks skipped, an optional sign and the digits that follow; 0 when
// the text does not start with a number.
long long leadingNumber(const QString& text);

// The lines that open and close a log record (and open the monitor feed), stamped with `when`.
QString captureStartBanner(const QDateTime& when);
QString captureStopBanner(const QDateTime& when);

// What a failure inside the trap itself (number) is reported as, below the message box's first line.
QString internalErrorDetail(int number);
