// The real zvcron program, started offscreen from a folder of its own with its own copy of the executable,
// its own schedule file and its own Windows folder, starts an event that is due in the current minute once.

#include "Profile.h"
#include "ZvcronDesk.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QVariantMap>

#include <functional>
#include <memory>

#include <unistd.h>

namespace {

using namespace zvcrontest;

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

TEST(ZvcronEndToEnd, SecondCopyOnTheSameFileEndsAndAKilledCopyBlocksNothing)
{
    Chronodesk desk;
    const QString first = desk.countingProgram(QStringLiteral("first.sh"));
    const QString second = desk.countingProgram(QStringLiteral("second.sh"));
    // Three words, 10,000 characters in all: far past what one read of the file hands back.
    const QString words =
        QString(3333, QLatin1Char('a')) + " " + QString(3333, QLatin1Char('b')) + " " + QString(3332, QLatin1Char('c'));
    leaveAtLeast(35);
    const QDateTime now = QDateTime::currentDateTime();
    Chronodesk::writeFile(desk.scheduleFile, (QStringLiteral("[Globals]\nMaxEventID=2\n[EventList]\nEvent1=first\n") +
                                              Chronodesk::event(1, first, words, now))
                                                 .toUtf8());

    auto running = desk.start();
    ASSERT_TRUE(waitFor([&] { return !Chronodesk::runsOf(first).isEmpty(); }, 15000)) << "the event did not start";

    auto again = desk.start();
    ASSERT_TRUE(again->waitForFinished(10000)) << "the second copy keeps running";
    EXPECT_EQ(again->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(again->exitCode(), 0) << "the running copy did not answer the request to come to the front";
    QThread::sleep(2);
    EXPECT_EQ(running->state(), QProcess::Running);
    EXPECT_EQ(Chronodesk::runsOf(first), QStringList{"3|3333|3333|3332"}) << "started once, with three whole words";

    // kill -9: the lock goes with the process; a new start schedules (event 2, due now, starts).
    running->kill();
    running->waitForFinished(5000);
    ASSERT_TRUE(WritePrivateProfileString("EventList", "Event2", "second", desk.scheduleFile));
    const QString event2 = Chronodesk::event(2, second, QString(), QDateTime::currentDateTime());
    for (const QString& line : event2.split('\n', Qt::SkipEmptyParts).mid(1)) {
        ASSERT_TRUE(
            WritePrivateProfileString("Event2", line.section('=', 0, 0), line.section('=', 1), desk.scheduleFile));
    }
    auto next = desk.start();
    const bool ran = waitFor([&] { return !Chronodesk::runsOf(second).isEmpty(); }, 15000);
    const bool stillRunning = next->state() == QProcess::Running;
    Chronodesk::stop(*next);
    EXPECT_TRUE(ran) << "the copy started after kill -9 did not schedule";
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(Chronodesk::runsOf(first).size(), 1);
}

TEST(ZvcronEndToEnd, MalformedThirdEventOfFiveHidesNeitherTheFourthNorTheFifth)
{
    Chronodesk desk;
    QStringList programs;
    for (int n = 1; n <= 5; ++n) {
        programs.append(desk.countingProgram(QStringLiteral("p%1.sh").arg(n)));
    }
    leaveAtLeast(30);
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime later = now.addSecs(3 * 3600);
    QString text = QStringLiteral("[Globals]\nMaxEventID=5\n[EventList]\n");
    for (int n = 1; n <= 5; ++n) {
        text += QStringLiteral("Event%1=event %1\n").arg(n);
    }
    text += Chronodesk::event(1, programs[0], QString(), later) + Chronodesk::event(2, programs[1], QString(), later);
    const QString third = QStringLiteral("[Event3]\nProgram=%1\nFrequency=DAILY\nStartTime=25:99\nStartDate=%2\n"
                                         "LastRun=0\n")
                              .arg(programs[2], shortDate(now.date()));
    text +=
        third + Chronodesk::event(4, programs[3], QString(), now) + Chronodesk::event(5, programs[4], QString(), now);
    Chronodesk::writeFile(desk.scheduleFile, text.toUtf8());

    auto running = desk.start();
    const bool ran = waitFor(
        [&] { return !Chronodesk::runsOf(programs[3]).isEmpty() && !Chronodesk::runsOf(programs[4]).isEmpty(); },
        15000);
    QThread::sleep(2);
    const bool stillRunning = running->state() == QProcess::Running;
    Chronodesk::stop(*running);

    EXPECT_TRUE(ran) << "events 4 and 5 did not start";
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(Chronodesk::runsOf(programs[3]).size(), 1);
    EXPECT_EQ(Chronodesk::runsOf(programs[4]).size(), 1);
    for (int n : {0, 1, 2}) {
        EXPECT_TRUE(Chronodesk::runsOf(programs[n]).isEmpty()) << "event " << n + 1;
    }
    EXPECT_TRUE(readText(desk.scheduleFile).contains(third)) << "the malformed event was changed";
    EXPECT_EQ(desk.key("EventList", "Event3"), "event 3");
    EXPECT_EQ(readText(desk.errorLog).count(QStringLiteral("Error Information")), 1) << "reported once";
}

TEST(ZvcronEndToEnd, ImmutableScheduleFileStartsTheEventOnceAndKeepsRunning)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making a file immutable needs root";
    }
    Chronodesk desk;
    const QString job = desk.countingProgram(QStringLiteral("job.sh"));
    leaveAtLeast(30);
    Chronodesk::writeFile(desk.scheduleFile, (QStringLiteral("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=job\n") +
                                              Chronodesk::event(1, job, QString(), QDateTime::currentDateTime()))
                                                 .toUtf8());
    const QString before = readText(desk.scheduleFile);
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), desk.scheduleFile}) != 0) {
        GTEST_SKIP() << "this file system does not take chattr +i";
    }
    auto running = desk.start();
    const bool ran = waitFor([&] { return !Chronodesk::runsOf(job).isEmpty(); }, 15000);
    QThread::sleep(5); // five more ticks of the same minute
    const bool stillRunning = running->state() == QProcess::Running;
    Chronodesk::stop(*running);
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), desk.scheduleFile});

    EXPECT_TRUE(ran);
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(Chronodesk::runsOf(job).size(), 1) << "started again at later ticks of its minute";
    EXPECT_EQ(readText(desk.scheduleFile), before);
}

TEST(ZvcronEndToEnd, EventDeletedFromTheFileByAnotherProgramIsNotStarted)
{
    Chronodesk desk;
    const QString gone = desk.countingProgram(QStringLiteral("gone.sh"));
    const QString kept = desk.countingProgram(QStringLiteral("kept.sh"));
    // Both due in the next minute; start late in this one to keep the wait short.
    const int second = QDateTime::currentDateTime().time().second();
    if (second < 45) {
        QThread::sleep(45 - second);
    }
    const QDateTime nextMinute = QDateTime::currentDateTime().addSecs(60);
    Chronodesk::writeFile(desk.scheduleFile,
                          (QStringLiteral("[Globals]\nMaxEventID=2\n[EventList]\nEvent1=gone\nEvent2=kept\n") +
                           Chronodesk::event(1, gone, QString(), nextMinute) +
                           Chronodesk::event(2, kept, QString(), nextMinute))
                              .toUtf8());

    auto running = desk.start();
    QThread::sleep(3); // loaded and ticking
    ASSERT_TRUE(WritePrivateProfileString("Event1", std::nullopt, std::nullopt, desk.scheduleFile));
    ASSERT_TRUE(WritePrivateProfileString("EventList", "Event1", std::nullopt, desk.scheduleFile));

    const bool keptRan = waitFor([&] { return !Chronodesk::runsOf(kept).isEmpty(); }, 40000);
    QThread::sleep(2);
    Chronodesk::stop(*running);

    EXPECT_TRUE(keptRan) << "the remaining event did not start";
    EXPECT_TRUE(Chronodesk::runsOf(gone).isEmpty()) << "the deleted event started";
    EXPECT_FALSE(readText(desk.scheduleFile).contains(QStringLiteral("[Event1]"))) << "its section came back";
}

// The desktop's own opener, for real: an X server, a .desktop file and a mimeapps.list of our own.
TEST(ZvcronEndToEnd, ExecutableBitPageGoesToTheDesktopAssociationOnceAsOneArgument)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
        GTEST_SKIP() << "needs xdg-open";
    }
    const VirtualDisplay server;
    if (server.display().isEmpty()) {
        GTEST_SKIP() << "Xvfb did not start";
    }

    Chronodesk desk;
    const QString receiver = desk.folder + QStringLiteral("/receiver.sh");
    const QString received = desk.folder + QStringLiteral("/received.txt");
    Chronodesk::writeFile(
        receiver,
        QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '<%s>\\n' \"$a\"; done >> '%1'\n").arg(received).toUtf8(),
        true);
    Chronodesk::writeFile(desk.folder + QStringLiteral("/data/applications/zvtest.desktop"),
                          QStringLiteral("[Desktop Entry]\nType=Application\nName=Receiver\nExec=%1 %f\n"
                                         "MimeType=text/html;\n")
                              .arg(receiver)
                              .toUtf8());
    Chronodesk::writeFile(desk.folder + QStringLiteral("/config/mimeapps.list"),
                          "[Default Applications]\ntext/html=zvtest.desktop\n");
    // Executable bit set, as on a vfat or SMB mount; a blank in its folder's name.
    const QString page = desk.folder + QStringLiteral("/my site/page.html");
    Chronodesk::writeFile(page, "<html><body>hello</body></html>\n", true);

    QProcessEnvironment env = desk.env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), server.display());
    env.insert(QStringLiteral("XDG_DATA_HOME"), desk.folder + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), desk.folder + QStringLiteral("/config"));
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "BROWSER", "WAYLAND_DISPLAY"}) {
        env.remove(QString::fromLatin1(name));
    }

    leaveAtLeast(30);
    Chronodesk::writeFile(desk.scheduleFile, (QStringLiteral("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=page\n") +
                                              Chronodesk::event(1, page, QString(), QDateTime::currentDateTime()))
                                                 .toUtf8());
    auto running = desk.start(env);
    const bool opened = waitFor([&] { return QFile::exists(received); }, 20000);
    QThread::sleep(3);
    const QString lastRun = desk.key("Event1", "LastRun");
    Chronodesk::stop(*running);

    ASSERT_TRUE(opened) << "the association did not receive the page";
    EXPECT_EQ(readText(received), "<" + page + ">\n");
    EXPECT_NE(lastRun, QStringLiteral("0"));
    EXPECT_NE(lastRun, QStringLiteral("<missing>"));
}

// A notification service of the test's own on a private session bus: records every notice it is sent.
class TestNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notice
    {
        QString app;
        QString summary;
        QString body;
        QVariantMap hints;
    };
    QList<Notice> notices;
    // What the service says it can do; "body-markup" makes it read a body as markup.
    QStringList capabilities;

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int)
    {
        notices.append({app, summary, body, hints});
        return uint(notices.size());
    }
};

// A private session bus for one test; its address is empty when no dbus-daemon is installed.
class PrivateBus
{
public:
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            return;
        }
        process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                               QStringLiteral("--print-address=1")});
        if (process.waitForStarted(5000) && process.waitForReadyRead(10000)) {
            address = QString::fromUtf8(process.readLine().trimmed());
        }
    }
    // Offers `service` as the desktop's notification service on this bus.
    bool serve(TestNotifications& service) const
    {
        QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("test-bus"));
        return connection.isConnected() &&
               connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                         QDBusConnection::ExportAllSlots) &&
               connection.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("test-bus"));
        process.kill();
        process.waitForFinished(5000);
    }
    QProcess process;
    QString address;
};

// A Chronodesk folder whose runs are recorded in its own state folder, on a private session bus with the
// test's own notification service.
class NotifiedDesk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (bus.address.isEmpty()) {
            GTEST_SKIP() << "needs dbus-daemon for a private session bus";
        }
        ASSERT_TRUE(bus.serve(service));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address);
        env.insert(QStringLiteral("XDG_STATE_HOME"), desk.folder + QStringLiteral("/state"));
    }

    PrivateBus bus;
    TestNotifications service;
    Chronodesk desk;
    QProcessEnvironment env = desk.env;
    const QString history = desk.folder + QStringLiteral("/state/zvcron/runs.tsv");
};

// A job that fails with status 3 while the scheduler is closed under it: the job runs on, its start and its
// end are in the run history, and the desktop is told of the failure.
TEST_F(NotifiedDesk, FailingJobOutlivesTheSchedulerAndItsEndIsRecordedAndNotified)
{

    const QString marker = desk.folder + QStringLiteral("/job.marker");
    const QString job = desk.folder + QStringLiteral("/job.sh");
    // What the job sees: its folder, its arguments and a variable of the scheduler's environment.
    Chronodesk::writeFile(job,
                          QStringLiteral("#!/bin/sh\necho \"start|$PWD|$#|$1|$2|$JOB_MARK\" >> '%1'\nsleep 3\n"
                                         "echo end >> '%1'\nexit 3\n")
                              .arg(marker)
                              .toUtf8(),
                          true);
    env.insert(QStringLiteral("JOB_MARK"), QStringLiteral("kept"));

    leaveAtLeast(30);
    Chronodesk::writeFile(desk.scheduleFile,
                          (QStringLiteral("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=job\n") +
                           Chronodesk::event(1, job, QStringLiteral("one \"two words\""), QDateTime::currentDateTime()))
                              .toUtf8());
    auto running = desk.start(env);
    const bool started = waitFor([&] { return readText(marker).startsWith(QStringLiteral("start")); }, 20000);
    // Closed while the job runs.
    running->terminate();
    running->waitForFinished(5000);
    if (running->state() != QProcess::NotRunning) {
        Chronodesk::stop(*running);
    }
    ASSERT_TRUE(started) << "the job did not start";
    EXPECT_TRUE(readText(marker).count(QLatin1Char('\n')) == 1) << "the job ended with the scheduler";

    const bool ended = waitFor([&] { return readText(history).count(QLatin1Char('\n')) >= 2; }, 20000);
    const bool notified = waitFor([&] { return !service.notices.isEmpty(); }, 10000);

    EXPECT_EQ(readText(marker), QStringLiteral("start|%1|2|one|two words|kept\nend\n").arg(desk.folder));
    ASSERT_TRUE(ended) << "no end line: " << readText(history).toStdString();
    const QStringList lines = readText(history).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QStringList start = lines[0].split(QLatin1Char('\t'));
    const QStringList end = lines[1].split(QLatin1Char('\t'));
    ASSERT_EQ(start.size(), 6);
    ASSERT_EQ(end.size(), 6);
    EXPECT_EQ(start.mid(1, 5), (QStringList{"Event1", job, "one \"two words\"", "started", ""}));
    EXPECT_EQ(end.mid(0, 5), (QStringList{start[0], "Event1", job, "one \"two words\"", "exit 3"}));
    EXPECT_TRUE(QDateTime::fromString(start[0], Qt::ISODate).isValid()) << start[0].toStdString();
    EXPECT_GE(QDateTime::fromString(end[5], Qt::ISODate), QDateTime::fromString(start[0], Qt::ISODate).addSecs(3));

    ASSERT_TRUE(notified) << "no notice reached the notification service";
    ASSERT_EQ(service.notices.size(), 1);
    const TestNotifications::Notice& notice = service.notices.first();
    EXPECT_EQ(notice.app, QStringLiteral("Chronodesk"));
    // Named as the user knows the event: the program's file name and its arguments, never the section.
    EXPECT_EQ(notice.summary, QStringLiteral("job.sh one \"two words\" failed"));
    EXPECT_TRUE(notice.body.contains(QStringLiteral("exit 3"))) << notice.body.toStdString();
    EXPECT_EQ(notice.hints.value(QStringLiteral("urgency")).toInt(), 2);
    EXPECT_EQ(notice.hints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("com.zentrova.chronodesk"));
}

// A job that prints 3 MiB, in three bursts, and exits with status 2: its output file holds exactly the last
// mebibyte at the end and never more while it runs, and the failure's notice carries the last three lines.
TEST_F(NotifiedDesk, OutputOfAJobIsKeptAsItsLastMebibyteAndItsLastLinesAreNotified)
{
    constexpr qsizetype MiB = 1024 * 1024;
    QByteArray printed;
    for (int i = 0; printed.size() < 3 * MiB; ++i) {
        printed += "line " + QByteArray::number(i) + " of the job's output\n";
    }
    printed += "almost done\n<b>done</b> & \x1b[31mred\nfailed: status 2\n";
    const qsizetype third = printed.size() / 3;
    const QList<QByteArray> parts = {printed.left(third), printed.mid(third, third), printed.mid(2 * third)};
    for (int i = 0; i < 3; ++i) {
        Chronodesk::writeFile(desk.folder + QStringLiteral("/part%1").arg(i), parts[i]);
    }
    const QString job = desk.folder + QStringLiteral("/big.sh");
    Chronodesk::writeFile(job,
                          QStringLiteral("#!/bin/sh\ncd '%1'\ncat part0; sleep 1; cat part1 >&2; sleep 1; cat part2\n"
                                         "exit 2\n")
                              .arg(desk.folder)
                              .toUtf8(),
                          true);

    // A service that reads bodies as markup gets the printed "<" and "&" escaped, so they show as printed.
    service.capabilities = {QStringLiteral("body"), QStringLiteral("body-markup")};

    leaveAtLeast(30);
    Chronodesk::writeFile(desk.scheduleFile,
                          (QStringLiteral("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=big\n") +
                           Chronodesk::event(1, job, QStringLiteral("--all"), QDateTime::currentDateTime()))
                              .toUtf8());
    auto running = desk.start(env);
    const QString outputFolder = desk.folder + QStringLiteral("/state/zvcron/output");
    // Sampled all through the run: the file never holds more than a mebibyte.
    qint64 largest = 0;
    int samples = 0;
    const bool notified = waitFor(
        [&] {
            for (const QFileInfo& file : QDir(outputFolder).entryInfoList(QDir::Files)) {
                largest = std::max(largest, file.size());
                ++samples;
            }
            return !service.notices.isEmpty();
        },
        30000);
    Chronodesk::stop(*running);

    ASSERT_TRUE(notified) << "no notice reached the notification service";
    const QStringList lines = readText(history).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << readText(history).toStdString();
    const QStringList start = lines[0].split(QLatin1Char('\t'));
    EXPECT_EQ(lines[1].split(QLatin1Char('\t')).value(4), QStringLiteral("exit 2"));
    const QString output = outputFolder + QLatin1Char('/') +
                           QString(start[0]).replace(QLatin1Char(':'), QLatin1Char('-')) +
                           QStringLiteral("_Event1.log");
    EXPECT_EQ(Chronodesk::readBytes(output), printed.right(MiB)) << "stdout and stderr in order, the last MiB";
    EXPECT_GT(samples, 10);
    EXPECT_LE(largest, MiB);
    EXPECT_EQ(QFileInfo(output).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    const TestNotifications::Notice& notice = service.notices.first();
    EXPECT_EQ(notice.summary, QStringLiteral("big.sh --all failed"));
    EXPECT_TRUE(
        notice.body.endsWith(QStringLiteral("almost done\n&lt;b&gt;done&lt;/b&gt; &amp; ^[[31mred\nfailed: status 2")))
        << notice.body.toStdString();
}

// The scheduler gone before it reads the recorder's answer (closed right after the start): the recorder lives
// on, and the job's end is still recorded.
TEST_F(NotifiedDesk, RecorderOutlivesASchedulerThatLeftBeforeItsAnswer)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]); // nobody will read the answer
    QProcess recorder;
    recorder.setProcessEnvironment(env);
    recorder.setProcessChannelMode(QProcess::ForwardedChannels);
    recorder.start(desk.program,
                   {QStringLiteral("--record-run"), QString::number(fds[1]), QStringLiteral("2026-12-16T10:30:00Z"),
                    QStringLiteral("Event1"), QString(), QStringLiteral("started"), QStringLiteral("/bin/sh"),
                    QStringLiteral("-c"), QStringLiteral("exit 3")});
    const bool finished = recorder.waitForFinished(20000);
    ::close(fds[1]);

    ASSERT_TRUE(finished);
    EXPECT_EQ(recorder.exitStatus(), QProcess::NormalExit) << "the recorder died writing its answer";
    const QStringList lines = readText(history).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << readText(history).toStdString();
    EXPECT_EQ(lines[1].split(QLatin1Char('\t')).value(4), QStringLiteral("exit 3"));
}

// A program the system refuses to start (its interpreter is missing): the start is recorded with the shell's
// code and told on the desktop as well as in the usual message.
TEST_F(NotifiedDesk, StartThatFailsIsRecordedWithItsCodeAndNotified)
{
    const QString broken = desk.folder + QStringLiteral("/broken.sh");
    Chronodesk::writeFile(broken, "#!/nonexistent/interpreter\n", true);

    leaveAtLeast(30);
    Chronodesk::writeFile(desk.scheduleFile, (QStringLiteral("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=broken\n") +
                                              Chronodesk::event(1, broken, QString(), QDateTime::currentDateTime()))
                                                 .toUtf8());
    auto running = desk.start(env);
    const bool notified = waitFor([&] { return !service.notices.isEmpty(); }, 20000);
    QThread::sleep(2); // more ticks of the minute: told once
    const bool recorded = waitFor([&] { return !readText(history).isEmpty(); }, 5000);
    Chronodesk::stop(*running);

    ASSERT_TRUE(notified) << "no notice reached the notification service";
    EXPECT_EQ(service.notices.size(), 1);
    EXPECT_EQ(service.notices.first().summary, QStringLiteral("Shell Error"));
    EXPECT_TRUE(service.notices.first().body.contains(QStringLiteral("File was not found.")));
    EXPECT_EQ(service.notices.first().hints.value(QStringLiteral("urgency")).toInt(), 2);
    ASSERT_TRUE(recorded);
    const QStringList lines = readText(history).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << "recorded once, as it is told once";
    EXPECT_EQ(lines.first().split(QLatin1Char('\t')).mid(1), (QStringList{"Event1", broken, "", "2", ""}));
}

} // namespace

#include "ZvcronEndToEndTest.moc"
