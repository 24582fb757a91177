#pragma once

// The real zvcron program in a folder of its own, for the tests that start it: its own copy of the
// executable, schedule file, Windows folder (error reports silent, to a log) and runtime folder, so that the
// copies of one test meet each other and nobody else. Needs ZVCRON_EXE, the built program.

#include "Profile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

namespace zvcrontest {

inline bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        // Events keep flowing while waiting: a test's own bus service answers meanwhile.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(100);
    }
    return true;
}

inline QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The fixed US forms the schedule file uses.
inline QString hourMinute(const QDateTime& t)
{
    return QLocale::c().toString(t.time(), QStringLiteral("hh:mm AP"));
}
inline QString shortDate(const QDate& d)
{
    return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
}

// A folder with its own copy of zvcron, its schedule file, its Windows folder (error reports are silent and
// go to a log) and its own runtime folder, so that the copies of one test meet each other and nobody else.
class Chronodesk
{
public:
    Chronodesk()
    {
        folder = QDir(dir.path()).canonicalPath();
        QDir(folder).mkpath(QStringLiteral("windows"));
        QDir(folder).mkpath(QStringLiteral("run"));
        QFile::setPermissions(folder + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        program = folder + QStringLiteral("/chronodesk");
        QFile::copy(QStringLiteral(ZVCRON_EXE), program);
        scheduleFile = folder + QStringLiteral("/chronodesk.ini");
        errorLog = folder + QStringLiteral("/errors.log");
        writeFile(folder + QStringLiteral("/windows/zentrova.ini"),
                  QStringLiteral("[ErrorReporting]\nSilentRun=1\n[LogFile]\nLogFile=%1\n").arg(errorLog).toUtf8());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("WINDIR"), folder + QStringLiteral("/windows"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder + QStringLiteral("/run"));
    }

    static void writeFile(const QString& path, const QByteArray& bytes, bool executable = false)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            ADD_FAILURE() << "cannot write " << path.toStdString();
            return;
        }
        file.write(bytes);
        file.close();
        if (executable) {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    // A program that adds one line per start to <name>.runs: the number of arguments and each one's length.
    QString countingProgram(const QString& name)
    {
        const QString path = folder + QLatin1Char('/') + name;
        writeFile(path,
                  "#!/bin/sh\nline=\"$#\"\nfor a in \"$@\"; do line=\"$line|${#a}\"; done\n"
                  "echo \"$line\" >> \"$0.runs\"\n",
                  true);
        return path;
    }
    static QByteArray readBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QStringList runsOf(const QString& program)
    {
        return readText(program + ".runs").split('\n', Qt::SkipEmptyParts);
    }

    // An event section, daily at the given minute, never run.
    static QString event(int n, const QString& program, const QString& commandLine, const QDateTime& at)
    {
        return QStringLiteral("[Event%1]\nProgram=%2\nCommandLine=%3\nFrequency=DAILY\nStartTime=%4\nStartDate=%5\n"
                              "LastRun=0\n")
            .arg(n)
            .arg(program, commandLine, hourMinute(at), shortDate(at.date()));
    }

    std::unique_ptr<QProcess> start(const QProcessEnvironment& environment)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->setWorkingDirectory(QDir::tempPath());
        process->start(program, {});
        EXPECT_TRUE(process->waitForStarted(5000));
        return process;
    }
    std::unique_ptr<QProcess> start() { return start(env); }

    static void stop(QProcess& process)
    {
        process.kill();
        process.waitForFinished(5000);
    }

    QString key(const QString& section, const QString& name) const
    {
        clearProfileCache();
        return GetPrivateProfileString(section, name, QStringLiteral("<missing>"), scheduleFile);
    }

    QTemporaryDir dir;
    QString folder;
    QString program;
    QString scheduleFile;
    QString errorLog;
    QProcessEnvironment env;
};

// Waits, if needed, until the current minute has at least `seconds` left, so a check fits in one minute.
inline void leaveAtLeast(int seconds)
{
    const int second = QDateTime::currentDateTime().time().second();
    if (60 - second < seconds) {
        QThread::sleep(61 - second);
    }
}

// An X server of the test's own (Xvfb); display() is empty when none could be started.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            return;
        }
        server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
        if (!server_.waitForStarted(5000)) {
            return;
        }
        QByteArray number;
        waitFor(
            [&] {
                server_.waitForReadyRead(100);
                number += server_.readAllStandardOutput();
                return number.contains('\n');
            },
            10000);
        number = number.trimmed();
        if (!number.isEmpty()) {
            display_ = QStringLiteral(":") + QString::fromLatin1(number);
        }
    }
    ~VirtualDisplay()
    {
        server_.kill();
        server_.waitForFinished(5000);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    QString display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

} // namespace zvcrontest
