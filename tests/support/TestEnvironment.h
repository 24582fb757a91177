#pragma once

// What every test program fixes before Qt starts, whichever application object its main owns.

#include <QByteArray>
#include <QLatin1String>
#include <QTemporaryDir>
#include <QtGlobal>

#include <ctime>

// Tests must never reach a real display or wait for a person, and must read dates, numbers and texts the
// same way on any machine: fixes the platform, time zone and locale. A test may name its own offscreen
// screens ("offscreen:configfile=..."). Run history and desktop notices stay inside the test: its own
// state folder (`stateHome`, which must outlive the tests), no session bus.
inline void fixTestEnvironment(const QTemporaryDir& stateHome)
{
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen"))) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("TZ", "UTC");
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    qputenv("LANGUAGE", "en");
    tzset();
    qputenv("XDG_STATE_HOME", stateHome.path().toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}
