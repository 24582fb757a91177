#pragma once

// Dates as server-side includes show them: a strftime format ("%A, %d-%b-%Y %H:%M:%S %Z") applied to a
// moment in the local time zone or in UTC, in the C library's current locale.

#include <QByteArray>

#include <ctime>

QByteArray formatSsiTime(const QByteArray& format, std::time_t moment, bool utc);
