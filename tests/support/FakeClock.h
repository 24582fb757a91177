#pragma once

// A clock for tests: installs itself while it lives and shows the local time it was given, in a zone that is
// the system's (the TZ environment variable) when it is made, unless one is given.

#include "Clock.h"

#include <QDateTime>
#include <QTimeZone>

#include <utility>

class FakeClock : public Clock
{
public:
    explicit FakeClock(const QDateTime& start, QTimeZone zone = QTimeZone::systemTimeZone())
        : time_(wallClock(start)), zone_(std::move(zone))
    {
        setClock(this);
    }
    // Any time value with date() and hour(), minute(), second() parts: the scheduler's DateTime.
    template <class Time>
    explicit FakeClock(const Time& start, QTimeZone zone = QTimeZone::systemTimeZone())
        : FakeClock(wallClock(start), std::move(zone))
    {
    }
    ~FakeClock() override { setClock(nullptr); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    QDateTime now() const override { return time_; }
    QTimeZone timeZone() const override { return zone_; }
    template <class Time> void set(const Time& t) { time_ = wallClock(t); }
    void advance(qint64 seconds) { time_ = time_.addSecs(seconds); }

private:
    // Kept as plain date and time parts (UTC has no clock changes), so a local time that a change of clocks
    // skips or repeats stays as given.
    static QDateTime wallClock(const QDateTime& t) { return QDateTime(t.date(), t.time(), Qt::UTC); }
    template <class Time> static QDateTime wallClock(const Time& t)
    {
        return QDateTime(t.date(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
    }

    QDateTime time_;
    QTimeZone zone_;
};
