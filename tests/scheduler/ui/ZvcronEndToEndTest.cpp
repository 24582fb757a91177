// The real zvcron program, started offscreen from a folder of its own with its own copy of the executable,
// its own schedule file and its own Windows folder, starts an event that is due in the current minute once.

#include "Profile.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace {

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QThread::msleep(100);
    }
    return true;
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The fixed US forms the schedule file uses.
QString hourMinute(const QDateTime& t)
{
    return QLocale::c().toString(t.time(), QStringLiteral("hh:mm AP"));
}
QString shortDate(const QDate& d)
{
    return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
}

TEST(ZvcronEndToEnd, StartsTheEventDueThisMinuteOnceAndRecordsTheRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("windows")));

    // Its own copy, under another name: the schedule file follows the copy's name.
    const QString program = folder + QStringLiteral("/chronodesk-copy");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZVCRON_EXE), program));
    const QString scheduleFile = folder + QStringLiteral("/chronodesk-copy.ini");

    // The event's program records its working folder and arguments, one line per start.
    const QString marker = folder + QStringLiteral("/marker.txt");
    const QString script = folder + QStringLiteral("/mark.sh");
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\necho \"$PWD|$#|$1|$2\" >> '%1'\n").arg(marker).toUtf8());
    }
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // Keep clear of a minute boundary: the event is due in the minute the program starts in, and the whole
    // check (start-up, first tick, three more seconds of ticks) must fit in that minute on a busy machine.
    if (QDateTime::currentDateTime().time().second() > 30) {
        QThread::sleep(62 - QDateTime::currentDateTime().time().second());
    }
    const QDateTime started = QDateTime::currentDateTime();
    const QString startTime = hourMinute(started);
    const QString commandLine = QStringLiteral("one \"two words\"");
    {
        QFile file(scheduleFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=waiting\n"
                                  "[Event1]\nProgram=%1\nCommandLine=%2\nFrequency=DAILY\nStartTime=%3\n"
                                  "StartDate=%4\nLastRun=0\n")
                       .arg(script, commandLine, startTime, shortDate(started.date()))
                       .toUtf8());
    }

    QProcess zvcron;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("WINDIR"), folder + QStringLiteral("/windows"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    zvcron.setProcessEnvironment(env);
    zvcron.setProcessChannelMode(QProcess::ForwardedChannels);
    // Started from elsewhere: the working folder of the event must still be the program's own folder.
    zvcron.setWorkingDirectory(QDir::tempPath());
    zvcron.start(program, {});
    ASSERT_TRUE(zvcron.waitForStarted(5000));

    const bool ran = waitFor([&] { return QFile::exists(marker); }, 20000);
    const bool recorded = waitFor(
        [&] {
            clearProfileCache();
            return GetPrivateProfileString(QStringLiteral("Event1"), QStringLiteral("LastRun"), QString(),
                                           scheduleFile) != QStringLiteral("0");
        },
        5000);
    // More ticks of the same minute follow; none may start it again.
    QThread::sleep(3);
    const bool stillRunning = zvcron.state() == QProcess::Running;
    const QDateTime finished = QDateTime::currentDateTime();
    zvcron.kill();
    zvcron.waitForFinished(5000);

    ASSERT_TRUE(ran) << "the event was not started";
    ASSERT_TRUE(recorded) << "LastRun was not written";
    EXPECT_TRUE(stillRunning);
    ASSERT_EQ(finished.time().minute(), started.time().minute()) << "the check crossed a minute boundary";

    EXPECT_EQ(readText(marker), QStringLiteral("%1|2|one|two words\n").arg(folder));

    clearProfileCache();
    const QString lastRun =
        GetPrivateProfileString(QStringLiteral("Event1"), QStringLiteral("LastRun"), QString(), scheduleFile);
    const QDateTime lastRunValue = QLocale::c().toDateTime(lastRun, QStringLiteral("M/d/yyyy h:mm:ss AP"));
    ASSERT_TRUE(lastRunValue.isValid()) << lastRun.toStdString();
    EXPECT_GE(lastRunValue.toSecsSinceEpoch(), started.toSecsSinceEpoch());
    EXPECT_LE(lastRunValue.toSecsSinceEpoch(), finished.toSecsSinceEpoch());

    const QString longDate = QLocale::c().toString(started.date(), QStringLiteral("dddd, MMMM d, yyyy"));
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("EventList"), QStringLiteral("Event1"), QString(), scheduleFile),
              QStringLiteral("Daily at %1 run %2 %3. Last run on %4").arg(startTime, script, commandLine, longDate));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/zvcron.ini")));
}

} // namespace
