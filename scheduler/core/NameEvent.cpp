#include "NameEvent.h"

#include "Clock.h"
#include "DateTime.h"
#include "Profile.h"
#include "Schedule.h"
#include "Traced.h"

QString NameEvent(const QString& Program, const QString& CommandLine, qint16 EventID)
{
    // Built in place so that a key that fails to convert still hands back what was built before it.
    QString description;
    traced(QStringLiteral("SCHEDU~1"), QStringLiteral("FUNCTION NAMEEVENT"), QStringLiteral("()"), [&] {
        const QString section = EventSection(EventID);
        const auto read = [&](const char* key, const QString& defaultValue) {
            return ReadINI(Globals::ScheduleFile, section, QLatin1String(key), defaultValue);
        };
        const QString frequency = read("Frequency", QString());
        if (frequency == QLatin1String("DAILY")) {
            description = QStringLiteral("Daily at ");
        } else if (frequency == QLatin1String("WEEKLY")) {
            const DateTime startDate = CDate(read("StartDate", GeneralDate(Now())));
            description = WeekdayName(startDate) + QStringLiteral("s at ");
        } else if (frequency == QLatin1String("MONTHLY")) {
            const DateTime startDate = CDate(read("StartDate", GeneralDate(Now())));
            description = QStringLiteral("On day %1 of the month at ").arg(startDate.day());
        } else if (frequency == QLatin1String("ONETIME")) {
            description = QStringLiteral("On ") + read("StartDate", GeneralDate(Now())) + QStringLiteral(" at ");
        }
        description +=
            read("StartTime", QString()) + QStringLiteral(" run ") + Program + QLatin1Char(' ') + CommandLine;
        const DateTime lastRun = CDate(read("LastRun", QStringLiteral("0")));
        if (lastRun > DateTime()) {
            description += QStringLiteral(". Last run on ") + LongDate(lastRun);
        }
    });
    return description;
}
