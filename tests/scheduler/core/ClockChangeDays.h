#pragma once

// The days clocks change, as a table for the scan alone and for the whole engine: walked in real time (UTC)
// through the zone's local time, a tick every five seconds, an event runs once whether its start time comes
// twice (clocks go back) or never (clocks go forward: then right after the jump, as cron does).

#include "FakeClock.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <vector>

struct ClockChangeCase
{
    const char* name;
    const char* zone;
    QDate day;
    const char* startTime;
    QStringList launches; // local h:mm of every start that day
};

inline std::vector<ClockChangeCase> clockChangeDays()
{
    const char* const newYork = "America/New_York";
    const char* const berlin = "Europe/Berlin";
    const QDate newYorkForward(2024, 3, 10);
    const QDate newYorkBack(2024, 11, 3);
    // clang-format off
    return {
        {"New York, forward, time in the skipped hour", newYork, newYorkForward, "2:30 AM", {"3:00"}},
        {"New York, forward, first skipped minute", newYork, newYorkForward, "2:00 AM", {"3:00"}},
        {"New York, forward, time before the jump", newYork, newYorkForward, "1:59 AM", {"1:59"}},
        {"New York, forward, time after the jump", newYork, newYorkForward, "3:30 AM", {"3:30"}},
        {"New York, back, time that comes twice", newYork, newYorkBack, "1:30 AM", {"1:30"}},
        {"New York, back, first repeated minute", newYork, newYorkBack, "1:00 AM", {"1:00"}},
        {"Berlin, forward, time in the skipped hour", berlin, QDate(2024, 3, 31), "2:30 AM", {"3:00"}},
        {"Berlin, back, time that comes twice", berlin, QDate(2024, 10, 27), "2:30 AM", {"2:30"}},
        {"Berlin, an ordinary day", berlin, QDate(2024, 6, 12), "2:30 AM", {"2:30"}},
    };
    // clang-format on
}

// The first six hours of the case's day, every five seconds of real time: sets `clock` to the local time and
// calls `tick` with the seconds walked so far.
inline void walkClockChangeDay(const ClockChangeCase& c, FakeClock& clock, const std::function<void(qint64)>& tick)
{
    const QTimeZone zone(QByteArray(c.zone));
    const QDateTime from = QDateTime(c.day, QTime(0, 0), zone).toUTC();
    for (qint64 t = 0; t < 6 * 3600; t += 5) {
        clock.set(from.addSecs(t).toTimeZone(zone));
        tick(t);
    }
}

// The local hour and minute of the clock, as the tables write a start: "3:00".
inline QString clockHourMinute()
{
    const QDateTime now = ClockNow();
    return QStringLiteral("%1:%2").arg(now.time().hour()).arg(now.time().minute(), 2, 10, QLatin1Char('0'));
}
