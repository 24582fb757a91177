// The switch DESIGNMODE through the real zvcron's command line: it turns the error trap off, so the trace
// monitor hears of the start-up call and of nothing after it; without the switch every tick is traced. The
// word counts anywhere in the command line, in capitals only.

#include "CaseName.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <functional>

namespace {

// A trace monitor that takes every line and lets the program go on (it never asks it to hold).
class Monitor : public QObject
{
public:
    explicit Monitor(const QString& path)
    {
        listening_ = server_.listen(path);
        connect(&server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
    }

    bool listening() const { return listening_; }
    const QStringList& lines() const { return lines_; }

private:
    void serve(QLocalSocket* socket)
    {
        while (socket->canReadLine()) {
            const QByteArray request = socket->readLine().trimmed();
            if (request.startsWith("T ")) {
                lines_.append(QString::fromUtf8(request.mid(2)));
            }
            // Every line goes on; the hold question ("Q 1") is answered no.
            socket->write(request == "Q 1" ? "0\n" : "1\n");
        }
    }

    QLocalServer server_;
    bool listening_ = false;
    QStringList lines_;
};

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return true;
}

bool anyHolds(const QStringList& lines, const char* text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [text](const QString& line) { return line.contains(QLatin1String(text)); });
}

struct SwitchCase
{
    const char* name;
    QStringList arguments;
    bool trapOn;
};

class DesignMode : public ::testing::TestWithParam<SwitchCase>
{
};

TEST_P(DesignMode, TurnsTheErrorTrapOffForTheRun)
{
    QTemporaryDir dir; // made 0700: a runtime folder only this user reaches, as the monitor link demands
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("windows")));
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("runtime")));
    ASSERT_TRUE(QFile::setPermissions(folder + QStringLiteral("/runtime"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString program = folder + QStringLiteral("/chronodesk");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZVCRON_EXE), program));

    Monitor monitor(folder + QStringLiteral("/runtime/QSFSIPC"));
    ASSERT_TRUE(monitor.listening());

    QProcess zvcron;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("WINDIR"), folder + QStringLiteral("/windows"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), folder + QStringLiteral("/state"));
    zvcron.setProcessEnvironment(env);
    zvcron.setProcessChannelMode(QProcess::ForwardedChannels);
    zvcron.start(program, GetParam().arguments);
    ASSERT_TRUE(zvcron.waitForStarted(5000));

    // The start-up call is traced either way: the switch is read inside it.
    const bool started = waitFor([&] { return anyHolds(monitor.lines(), "FORM_LOAD"); }, 15000);
    // The first tick comes a second after the start; three seconds leave room on a busy machine.
    const bool ticked =
        waitFor([&] { return anyHolds(monitor.lines(), "TICKTIMER_TIMER"); }, GetParam().trapOn ? 15000 : 3000);
    const bool running = zvcron.state() == QProcess::Running;
    zvcron.kill();
    zvcron.waitForFinished(5000);

    ASSERT_TRUE(started) << "the monitor heard nothing: " << monitor.lines().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(running) << "the program ended instead of running";
    EXPECT_EQ(ticked, GetParam().trapOn) << monitor.lines().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, DesignMode,
    ::testing::Values(SwitchCase{"no switch", {}, true},
                      SwitchCase{"the switch", {QStringLiteral("DESIGNMODE")}, false},
                      SwitchCase{"the switch inside a word", {QStringLiteral("/DESIGNMODE")}, false},
                      SwitchCase{"the switch among other words",
                                 {QStringLiteral("now"), QStringLiteral("DESIGNMODE"), QStringLiteral("please")},
                                 false},
                      SwitchCase{"lower case is no switch", {QStringLiteral("designmode")}, true}),
    CaseName());

} // namespace
