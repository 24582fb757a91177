#pragma once

// The schedule file both store benchmarks read: 32,767 events with the 14 keys the event editor and the
// launch write (about 12 MB), in a temporary folder under the folder named by an environment variable
// (default: the current folder), so that writes meet a real disk rather than a memory file system.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

namespace bench {

constexpr int kEvents = 32767;

inline QByteArray scheduleBytes()
{
    QByteArray out;
    out.reserve(13 * 1024 * 1024);
    out += "[Globals]\r\nMaxEventID=" + QByteArray::number(kEvents) +
           "\r\nMissionPathDefault=C:\\ZENTROVA\\MISSIONS\\\r\n[EventList]\r\n";
    for (int n = 1; n <= kEvents; ++n) {
        out += "Event" + QByteArray::number(n) + "=Run C:\\ZENTROVA\\ZV.EXE START(NEWS" + QByteArray::number(n % 97) +
               ".MIS,WEATHER.MIS,STOCKS.MIS) CLOSE HANGUP daily at 10:30 AM starting 6/22/1997. Last run on "
               "6/23/1997 10:30:00 AM\r\n";
    }
    for (int n = 1; n <= kEvents; ++n) {
        const QByteArray missions = "NEWS" + QByteArray::number(n % 97) + ".MIS,WEATHER.MIS,STOCKS.MIS";
        out += "[Event" + QByteArray::number(n) + "]\r\n";
        out += "Frequency=DAILY\r\nStartTime=10:30 AM\r\nStartDate=6/22/1997\r\n";
        out += "Program=C:\\ZENTROVA\\ZV.EXE\r\n";
        out += "CommandLine=START(" + missions + ") RETRY(3,10) CLOSE HANGUP\r\n";
        out += "LastRun=6/23/1997 10:30:00 AM\r\n";
        out += "MissionList=" + missions + "\r\n";
        out += "Close=1\r\nMinimized=0\r\nHangup=1\r\nOverride=0\r\nRetryTimes=3\r\nRetryWait=10\r\n";
    }
    return out;
}

// The file, written once per process into a temporary folder under $folderVariable.
inline QString scheduleFile(const char* folderVariable)
{
    static QTemporaryDir dir(qEnvironmentVariable(folderVariable, QDir::currentPath()) +
                             QStringLiteral("/schedule-bench-XXXXXX"));
    static const QString path = [] {
        const QString p = dir.path() + QStringLiteral("/zvcron.ini");
        QFile f(p);
        const QByteArray bytes = scheduleBytes();
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            qFatal("cannot write the schedule file");
        }
        return p;
    }();
    return path;
}

// A new modification time, so that neither QSettings nor the profile layer can reuse an earlier parse.
inline void touch(const QString& path)
{
    static long long tick = 0;
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = 900000000 + ++tick;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// The baseline both benchmarks compare with: one parse of the file by QSettings(IniFormat), forced by
// reading one value, on a file whose modification time is new each time.
inline void parseWithQSettings(benchmark::State& state, const QString& file)
{
    for (auto _ : state) {
        state.PauseTiming();
        touch(file);
        state.ResumeTiming();
        QSettings settings(file, QSettings::IniFormat);
        if (settings.value(QStringLiteral("Globals/MaxEventID")).toInt() != kEvents) {
            state.SkipWithError("QSettings did not read the file");
        }
    }
}

} // namespace bench
