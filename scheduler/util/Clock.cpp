#include "Clock.h"

namespace {

class SystemClock : public Clock
{
public:
    QDateTime now() const override
    {
        // Through the time zone's rules, held in memory, rather than the C library's local time, which looks
        // at the zone file on disk at every call: the tick reads the clock every second and is to touch no
        // file. The zone is the one in force when the program started.
        const QDateTime t = QDateTime::currentDateTimeUtc().toTimeZone(zone());
        return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()), Qt::UTC);
    }
    QTimeZone timeZone() const override { return zone(); }

private:
    static const QTimeZone& zone()
    {
        static const QTimeZone systemZone = QTimeZone::systemTimeZone();
        return systemZone;
    }
};

const SystemClock systemClock;
const Clock* installedClock = &systemClock;

} // namespace

QDateTime ClockNow()
{
    return installedClock->now();
}

QTimeZone ClockZone()
{
    return installedClock->timeZone();
}

void setClock(const Clock* clock)
{
    installedClock = clock ? clock : &systemClock;
}
