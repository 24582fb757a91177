// Each due start is made exactly once by the real program, also when a job kills the scheduler that started
// it, when the editor stays open over an event's minute, after an edit reset LastRun, and however another
// local user arranges the shared temporary folder.
//
// Some cases set the program's clock with libfaketime (a start time, or a clock that runs ten times as
// fast), so that a minute boundary or seventy seconds take a few seconds; they are skipped where it is not
// installed. Cases that act as another user need root; the editor's case needs Xvfb and xdotool.

#include "FileLock.h"
#include "Profile.h"
#include "ZvcronDesk.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <memory>
#include <optional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace zvcrontest;

QString fakeTimeLibrary()
{
    for (const char* path :
         {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1", "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
          "/usr/lib/faketime/libfaketime.so.1"}) {
        if (QFileInfo::exists(QLatin1String(path))) {
            return QLatin1String(path);
        }
    }
    return QString();
}

// The environment with the program's clock given by libfaketime's FAKETIME text.
QProcessEnvironment withClock(QProcessEnvironment env, const QString& faketime)
{
    env.insert(QStringLiteral("LD_PRELOAD"), fakeTimeLibrary());
    env.insert(QStringLiteral("FAKETIME"), faketime);
    env.insert(QStringLiteral("NO_FAKE_STAT"), QStringLiteral("1"));
    // A sanitized build wants its runtime first among the libraries; the preloaded clock comes before it.
    const QString sanitizer = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               sanitizer + (sanitizer.isEmpty() ? "" : ":") + QStringLiteral("verify_asan_link_order=0"));
    return env;
}

// The day the faked clocks show; far from the real one.
const QString FakeDay = QStringLiteral("2030-03-05");

struct stat statOf(const QString& path)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// A Chronodesk folder with its own state folder (run history, start records), a job that counts its runs
// and, when the scheduler's number is in `pidFile`, kills that scheduler (kill -9) as its first act.
class ExactlyOnce : public ::testing::Test
{
protected:
    void SetUp() override
    {
        env.insert(QStringLiteral("XDG_STATE_HOME"), desk.folder + QStringLiteral("/state"));
        job = desk.folder + QStringLiteral("/job.sh");
        pidFile = desk.folder + QStringLiteral("/scheduler.pid");
        Chronodesk::writeFile(job,
                              QStringLiteral("#!/bin/sh\necho run >> \"$0.runs\"\n"
                                             "[ -f '%1' ] && kill -9 \"$(cat '%1')\"\nexit 0\n")
                                  .arg(pidFile)
                                  .toUtf8(),
                              true);
    }

    // Event 1 daily at `startTime` with the job; LastRun as given; CatchUp=1 when asked.
    void writeSchedule(const QString& startTime, const QString& lastRun, bool catchUp)
    {
        Chronodesk::writeFile(desk.scheduleFile,
                              QStringLiteral("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=job\n[Event1]\nProgram=%1\n"
                                             "CommandLine=\nFrequency=DAILY\nStartTime=%2\nStartDate=1/1/2020\n"
                                             "LastRun=%3\n%4")
                                  .arg(job, startTime, lastRun, catchUp ? QStringLiteral("CatchUp=1\n") : QString())
                                  .toUtf8());
    }
    int runs() const { return Chronodesk::runsOf(job).size(); }

    // Another recorder's hold on the run history's lock, for as long as the returned lock lives.
    std::unique_ptr<FileLock> holdHistoryLock() const
    {
        const QString folder = desk.folder + QStringLiteral("/state/zvcron");
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        auto lock = std::make_unique<FileLock>(folder + QStringLiteral("/runs.tsv.lock"), 0);
        EXPECT_TRUE(lock->held());
        return lock;
    }
    int historyStarts() const
    {
        int n = 0;
        for (const QString& line : readText(desk.folder + QStringLiteral("/state/zvcron/runs.tsv")).split('\n')) {
            const QStringList f = line.split('\t');
            n += f.size() == 6 && f[1] == QLatin1String("Event1") && f[5].isEmpty() ? 1 : 0;
        }
        return n;
    }

    // Starts the scheduler whose death the job brings about, and waits for it.
    void startAndLetTheJobKillIt(const QProcessEnvironment& environment)
    {
        auto first = desk.start(environment);
        Chronodesk::writeFile(pidFile, QByteArray::number(first->processId()));
        ASSERT_TRUE(first->waitForFinished(20000)) << "the job did not kill the scheduler";
        EXPECT_EQ(first->exitStatus(), QProcess::CrashExit);
        QFile::remove(pidFile);
        ASSERT_EQ(runs(), 1);
    }

    Chronodesk desk;
    QProcessEnvironment env = desk.env;
    QString job;
    QString pidFile;
};

// kill -9 by the job while another recorder holds the history's lock, then a new scheduler in the same
// minute: the job ran once, and the new scheduler writes down the run the killed one could not.
TEST_F(ExactlyOnce, JobThatKillsItsSchedulerWhileTheHistoryIsLockedRunsOnceInItsMinute)
{
    leaveAtLeast(25);
    const QDateTime started = QDateTime::currentDateTime();
    writeSchedule(hourMinute(started), QStringLiteral("0"), false);
    auto lock = holdHistoryLock();

    startAndLetTheJobKillIt(env);
    auto second = desk.start(env);
    const bool recorded = waitFor([&] { return desk.key("Event1", "LastRun") != QStringLiteral("0"); }, 10000);
    QThread::sleep(3); // more ticks of the minute
    const int runsWhileLocked = runs();
    lock.reset();
    const bool historyWritten = waitFor([&] { return historyStarts() >= 1; }, 10000);
    const QDateTime finished = QDateTime::currentDateTime();
    Chronodesk::stop(*second);

    ASSERT_EQ(finished.time().minute(), started.time().minute()) << "the check crossed a minute boundary";
    EXPECT_EQ(runsWhileLocked, 1) << "started again by the second scheduler";
    EXPECT_EQ(runs(), 1);
    EXPECT_TRUE(recorded) << "the second scheduler did not write down the run";
    EXPECT_TRUE(historyWritten) << "the recorder's line never came once the lock was free";
    EXPECT_EQ(historyStarts(), 1);
}

// The same with "Run Missed Starts" on and the new scheduler started in the next minute (clocks faked).
TEST_F(ExactlyOnce, JobThatKillsItsSchedulerIsNotMadeUpInTheNextMinute)
{
    if (fakeTimeLibrary().isEmpty()) {
        GTEST_SKIP() << "needs libfaketime";
    }
    writeSchedule(QStringLiteral("10:30 AM"), QStringLiteral("3/4/2030 10:30:02 AM"), true);
    auto lock = holdHistoryLock();

    startAndLetTheJobKillIt(withClock(env, QStringLiteral("@") + FakeDay + QStringLiteral(" 10:30:50")));
    auto second = desk.start(withClock(env, QStringLiteral("@") + FakeDay + QStringLiteral(" 10:31:05")));
    QThread::sleep(8); // past the first made-up start and its spacing
    const bool stillRunning = second->state() == QProcess::Running;
    lock.reset();
    Chronodesk::stop(*second);

    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(runs(), 1) << "made up again after the restart";
}

// "Run Missed Starts" on; the event ran, then the editor's Finished wrote LastRun=0; the scheduler starts
// again later that day: no second run.
TEST_F(ExactlyOnce, LastRunResetByTheEditorMakesUpNothing)
{
    if (fakeTimeLibrary().isEmpty()) {
        GTEST_SKIP() << "needs libfaketime";
    }
    writeSchedule(QStringLiteral("10:30 AM"), QStringLiteral("3/4/2030 10:30:02 AM"), true);
    auto first = desk.start(withClock(env, QStringLiteral("@") + FakeDay + QStringLiteral(" 10:30:50")));
    const bool ran = waitFor(
        [&] { return runs() == 1 && desk.key("Event1", "LastRun").startsWith(QStringLiteral("3/5/2030")); }, 15000);
    Chronodesk::stop(*first);
    ASSERT_TRUE(ran) << "the event did not run";
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("Event1"), QStringLiteral("LastRun"), QStringLiteral("0"),
                                          desk.scheduleFile));

    auto second = desk.start(withClock(env, QStringLiteral("@") + FakeDay + QStringLiteral(" 10:45:00")));
    QThread::sleep(8);
    const bool stillRunning = second->state() == QProcess::Running;
    Chronodesk::stop(*second);

    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(runs(), 1) << "made up a start that had been made";
}

// ---------------------------------------------------------------------------------------------------------
// Windows driven through an X server

// xdotool on the test's display; its output, trimmed.
QString xdotool(const QString& display, const QStringList& arguments, int timeoutMs = 10000)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The first window whose name matches `pattern`; empty when none came within the time.
QString windowNamed(const QString& display, const QString& pattern, int timeoutMs = 15000)
{
    QString id;
    waitFor(
        [&] {
            id = xdotool(display,
                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern})
                     .section('\n', 0, 0);
            return !id.isEmpty();
        },
        timeoutMs);
    return id;
}

void pressKey(const QString& display, const QString& window, const QString& key)
{
    xdotool(display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool(display, {QStringLiteral("key"), key});
}

bool canDriveWindows()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

// The time of day the main window's caption shows ("Zentrova Chronodesk:  3/5/2030 10:31:12 AM").
QTime captionTime(const QString& caption)
{
    const QRegularExpressionMatch time =
        QRegularExpression(QStringLiteral("(\\d+:\\d\\d:\\d\\d [AP]M)$")).match(caption);
    return QLocale::c().toTime(time.captured(1), QStringLiteral("h:mm:ss AP"));
}

// The editor opened before the event's minute and closed seventy seconds after it, on a clock ten times as
// fast as the real one: nothing starts while it is open, and the event runs once after it closes.
TEST_F(ExactlyOnce, EventDueWhileTheEditorIsOpenRunsOnceAfterItCloses)
{
    if (fakeTimeLibrary().isEmpty() || !canDriveWindows()) {
        GTEST_SKIP() << "needs libfaketime, Xvfb and xdotool";
    }
    const VirtualDisplay screen;
    ASSERT_FALSE(screen.display().isEmpty()) << "Xvfb did not start";
    writeSchedule(QStringLiteral("10:30 AM"), QStringLiteral("0"), false);
    QProcessEnvironment environment = env;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), screen.display());
    // Ten times as fast, from 10:28:30 on the faked day.
    const QDateTime fakeStart = QDateTime::fromString(FakeDay + QStringLiteral("T10:28:30"), Qt::ISODate);
    const qint64 offset = QDateTime::currentDateTime().secsTo(fakeStart);
    auto running =
        desk.start(withClock(environment, QStringLiteral("%1%2 x10").arg(offset < 0 ? "" : "+").arg(offset)));

    const QString main = windowNamed(screen.display(), QStringLiteral("^Zentrova Chronodesk"));
    ASSERT_FALSE(main.isEmpty()) << "no main window";
    pressKey(screen.display(), main, QStringLiteral("alt+n"));
    const QString editor = windowNamed(screen.display(), QStringLiteral("^Schedule Event"));
    ASSERT_FALSE(editor.isEmpty()) << "the editor did not open";
    const QTime openedAt = captionTime(xdotool(screen.display(), {QStringLiteral("getwindowname"), main}));
    ASSERT_TRUE(openedAt.isValid());
    ASSERT_LT(openedAt, QTime(10, 30)) << "the editor opened too late to test anything";

    QTime shown;
    waitFor(
        [&] {
            shown = captionTime(xdotool(screen.display(), {QStringLiteral("getwindowname"), main}));
            return shown.isValid() && shown >= QTime(10, 31, 10);
        },
        30000);
    ASSERT_GE(shown, QTime(10, 31, 10)) << "the caption's clock does not move while the editor is open";
    const int runsWhileOpen = runs();
    // On a busy machine a key can reach the display before the window has the focus: pressed again until
    // the editor is gone, so that what is tested is the start after it closed.
    const auto editorShown = [&] {
        return !xdotool(screen.display(), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--name"), QStringLiteral("^Schedule Event")})
                    .isEmpty();
    };
    for (int press = 0; press < 5 && editorShown(); ++press) {
        pressKey(screen.display(), editor, QStringLiteral("Escape"));
        waitFor([&] { return !editorShown(); }, 2000);
    }
    ASSERT_FALSE(editorShown()) << "Escape did not close the editor";
    const bool ran = waitFor([&] { return runs() > 0; }, 20000);
    QThread::sleep(2); // twenty faked seconds more
    Chronodesk::stop(*running);

    EXPECT_EQ(runsWhileOpen, 0) << "started while the editor was open";
    EXPECT_TRUE(ran) << "not made up after the editor closed";
    EXPECT_EQ(runs(), 1);
}

// ---------------------------------------------------------------------------------------------------------
// Another local user and the shared temporary folder (as root, without XDG_RUNTIME_DIR, as under cron or su)

class SharedTemporaryFolder : public ExactlyOnce
{
protected:
    void SetUp() override
    {
        ExactlyOnce::SetUp();
        nobody = ::getpwnam("nobody");
        if (::geteuid() != 0 || !nobody || QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty()) {
            GTEST_SKIP() << "needs root, runuser and the user nobody";
        }
        tmp = desk.folder + QStringLiteral("/tmp");
        ASSERT_TRUE(QDir().mkpath(tmp));
        ::chmod(QFile::encodeName(desk.folder).constData(), 0755);
        ASSERT_EQ(::chmod(QFile::encodeName(tmp).constData(), 01777), 0);
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("TMPDIR"), tmp);
        own = tmp + QStringLiteral("/zvcron-0");
    }
    // A folder made first by nobody.
    void madeByNobody(const QString& path)
    {
        QProcess::execute(QStringLiteral("runuser"),
                          {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
                           QStringLiteral("mkdir"), QStringLiteral("-m"), QStringLiteral("0777"), path});
        ASSERT_EQ(statOf(path).st_uid, nobody->pw_uid);
    }

    const passwd* nobody = nullptr;
    QString tmp;
    QString own;
};

TEST_F(SharedTemporaryFolder, UsualFallbackMadeFirstByAnotherUserLeavesTheLockInAFolderOfItsOwn)
{
    madeByNobody(tmp + QStringLiteral("/runtime-root"));
    writeSchedule(QStringLiteral("10:30 AM"), QStringLiteral("0"), false);
    auto running = desk.start(env);
    const bool listening =
        waitFor([&] { return !QDir(own).entryList({QStringLiteral("*.socket")}, QDir::System).isEmpty(); }, 10000);
    auto again = desk.start(env);
    const bool secondEnded = again->waitForFinished(10000);
    const QStringList shared =
        QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    Chronodesk::stop(*running);

    ASSERT_TRUE(listening) << "no socket in " << own.toStdString();
    const struct stat folder = statOf(own);
    EXPECT_EQ(folder.st_uid, 0u);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(shared, (QStringList{"runtime-root", "zvcron-0"})) << "something was put in the shared folder";
    ASSERT_TRUE(secondEnded);
    EXPECT_EQ(again->exitCode(), 0) << "the second copy did not find the running one";
}

// The folder of its own made first by the other user: a message, status 1, nothing scheduled.
TEST_F(SharedTemporaryFolder, OwnFolderMadeFirstByAnotherUserIsRefusedWithAMessage)
{
    if (!canDriveWindows()) {
        GTEST_SKIP() << "needs Xvfb and xdotool to answer the message";
    }
    const VirtualDisplay screen;
    ASSERT_FALSE(screen.display().isEmpty()) << "Xvfb did not start";
    madeByNobody(own);
    leaveAtLeast(20);
    writeSchedule(hourMinute(QDateTime::currentDateTime()), QStringLiteral("0"), false);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), screen.display());

    auto running = desk.start(env);
    const QString message = windowNamed(screen.display(), QStringLiteral("^Chronodesk$"));
    const int runsWhileAsking = runs();
    if (!message.isEmpty()) {
        pressKey(screen.display(), message, QStringLiteral("Return"));
    }
    const bool ended = running->waitForFinished(10000);
    if (!ended) {
        Chronodesk::stop(*running);
    }

    ASSERT_FALSE(message.isEmpty()) << "no message";
    ASSERT_TRUE(ended) << "still running after the message";
    EXPECT_EQ(running->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(running->exitCode(), 1);
    EXPECT_EQ(runsWhileAsking, 0);
    EXPECT_EQ(runs(), 0) << "scheduled without protection";
    EXPECT_TRUE(QDir(own).isEmpty()) << "used the other user's folder";
}

} // namespace
