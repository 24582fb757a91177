// The trace monitor feed against a small monitor of our own: a local server in a thread of its own
// (the program talks to it synchronously), speaking the line protocol of TraceMonitor.h.

#include "CaseName.h"
#include "FailsafeFixture.h"

#include "RuntimeError.h"
#include "TraceMonitor.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QThread>
#include <QWidget>

#include <atomic>

namespace {

// Runs the trace feed against a local server that lives in its own thread, so that the calling
// thread can block on an answer while the server is still free to give it. Each request line is
// recorded or counted in serve() and answered with one number. Tests steer those answers through
// atomics and read the recorded lines back under a mutex. The fixture starts the server before the
// first traced call and closes the link before the server goes. Some tests drive TraceMonitorLink
// directly, with XDG_RUNTIME_DIR pointed at a temporary folder.
class TestMonitor
{
public:
    explicit TestMonitor(const QString& path)
    {
        thread_.start();
        worker_.moveToThread(&thread_);
        // The server is created inside the worker's thread, because its signals are handled in the
        // thread it belongs to. The call blocks until listen() has run, so listening_ is settled
        // before the constructor returns and needs no lock.
        QMetaObject::invokeMethod(
            &worker_,
            [this, path] {
                server_ = new QLocalServer(&worker_);
                listening_ = server_->listen(path);
                QObject::connect(server_, &QLocalServer::newConnection, &worker_, [this] {
                    // One newConnection signal can stand for several waiting connections, so they
                    // are taken until none is left.
                    while (QLocalSocket* socket = server_->nextPendingConnection()) {
                        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { serve(socket); });
                    }
                });
            },
            Qt::BlockingQueuedConnection);
    }

    ~TestMonitor()
    {
        QThread* home = QThread::currentThread();
        // The server must be deleted in its own thread, and an object can only be moved away by
        // the thread it currently belongs to. Both need the event loop still running, so this
        // comes before quit(). Afterwards worker_ can be destroyed by the thread that ends the
        // test.
        QMetaObject::invokeMethod(
            &worker_,
            [this, home] {
                delete server_;
                worker_.moveToThread(home);
            },
            Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    bool listening() const { return listening_; }

    // Returns a copy made under the lock, since the worker may append while the test looks at the
    // result.
    QStringList lines() const
    {
        QMutexLocker lock(&mutex_);
        return lines_;
    }

    // The default of -1 matches no list size, so unless a test sets it each recorded line is
    // answered 1.
    std::atomic<int> zeroAnswerAtLine{-1}; // the n-th line (from 1) is answered 0
    // Given back as the answer to "Q 1", and release as the answer to "Q 2". They are atomic
    // because the test changes them while the worker reads them.
    std::atomic<int> hold{0};
    std::atomic<int> release{0};
    std::atomic<int> activations{0};

private:
    void serve(QLocalSocket* socket)
    {
        // A readyRead signal may bring several lines or only part of one. Complete lines are
        // answered here, and a partial one stays buffered until the rest arrives.
        while (socket->canReadLine()) {
            const QByteArray request = socket->readLine().chopped(1);
            qint32 answer = 1;
            if (request.startsWith("T ")) {
                QMutexLocker lock(&mutex_);
                lines_ << unescapeMonitorText(request.mid(2));
                // The size is taken after the append, so the line answered 0 is itself recorded:
                // with zeroAnswerAtLine at 3, the list holds three lines when the 0 goes out.
                answer = lines_.size() == zeroAnswerAtLine ? 0 : 1;
            } else if (request == "Q 0") {
                // A made-up clock: the first query gets 1000, the second 2000, whatever the real
                // time is.
                clock_ += 1000;
                answer = clock_;
            } else if (request == "Q 1") {
                answer = hold;
            } else if (request == "Q 2") {
                answer = release;
            } else if (request == "A") {
                ++activations;
            }
            socket->write(QByteArray::number(answer) + '\n');
        }
    }

    QThread thread_;
    QObject worker_;
    QLocalServer* server_ = nullptr;
    bool listening_ = false;
    mutable QMutex mutex_;
    QStringList lines_;
    qint32 clock_ = 0;
};

QString prefix()
{
    return QLatin1Char('[') + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
           QStringLiteral("] ");
}

} // namespace

class TraceMonitorFeed : public FailsafeTest
{
protected:
    void SetUp() override
    {
        FailsafeTest::SetUp();
        // The socket goes into the fixture's runtime folder, so the base SetUp has to come first.
        // The name must match the one TraceMonitorLink::serverPath() looks for.
        monitor = std::make_unique<TestMonitor>(runtime.filePath(QStringLiteral("QSFSIPC")));
        ASSERT_TRUE(monitor->listening());
    }
    void TearDown() override
    {
        failsafe::reset(); // closes the link before the monitor goes
        monitor.reset();
        FailsafeTest::TearDown();
    }
    std::unique_ptr<TestMonitor> monitor;
};

TEST_F(TraceMonitorFeed, LinesAreNumberedFromOneAfterTheStartLine)
{
    fsPUSH(QStringLiteral("A"), QStringLiteral("SUB ONE"), QStringLiteral("(x=1)"));
    fsPUSH(QStringLiteral("A"), QStringLiteral("SUB TWO"), QStringLiteral("()"));
    fsPUSH(QStringLiteral("A"), QStringLiteral("SUB THREE"), QStringLiteral("()"));
    fsPOP(QStringLiteral("A"), QStringLiteral("SUB THREE"), QString());
    fsPOP(QStringLiteral("A"), QStringLiteral("SUB TWO"), QString());

    const QStringList lines = monitor->lines();
    // Five calls give six lines, as the start line goes out ahead of the first push. The assert
    // also guards the at(i + 1) reads below.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.at(0),
              prefix() +
                  QStringLiteral(
                      "Start QS/FAILSAFE client v1.30.07 (for 32-bit QuillScript) data capture - 12-16-2026 02:45:19"));
    const QString stamp = QStringLiteral("\\[\\d{5}\\.\\d{6}\\] ");
    const QString memory = QStringLiteral(" \\[res = \\d+%, mem = [\\d,]+\\]$");
    // The tabs show the depth, one fewer than the level: none for level 1, two for level 3. A pop
    // carries the same tabs as the push it ends.
    const QStringList expected = {
        QStringLiteral("\\[00001\\] ") + stamp + QStringLiteral("->A : SUB ONE : \\(x=1\\)") + memory,
        QStringLiteral("\\[00002\\] ") + stamp + QStringLiteral("->\tA : SUB TWO : \\(\\)") + memory,
        QStringLiteral("\\[00003\\] ") + stamp + QStringLiteral("->\t\tA : SUB THREE : \\(\\)") + memory,
        QStringLiteral("\\[00004\\] ") + stamp + QStringLiteral("<-\t\tA : SUB THREE : ") + memory,
        QStringLiteral("\\[00005\\] ") + stamp + QStringLiteral("<-\tA : SUB TWO : ") + memory,
    };
    for (int i = 0; i < expected.size(); ++i) {
        // The prefix is escaped because its square brackets would otherwise be read as a character
        // class.
        const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(prefix()) + expected.at(i));
        EXPECT_TRUE(pattern.match(lines.at(i + 1)).hasMatch()) << lines.at(i + 1).toStdString();
    }
}

TEST_F(TraceMonitorFeed, PopThatIsNotAcceptedSendsNothing)
{
    fsPUSH(QStringLiteral("A"), QStringLiteral("SUB ONE"), QStringLiteral("()"));
    fsPOP(QStringLiteral("A"), QStringLiteral("SUB OTHER"), QString());
    EXPECT_EQ(monitor->lines().size(), 2);
}

struct ZeroAnswerCase
{
    const char* name;
    // Counts the start line too, so 3 means the second push.
    int zeroAt;
    int linesReceived;
};

class TraceMonitorZeroAnswer : public TraceMonitorFeed, public ::testing::WithParamInterface<ZeroAnswerCase>
{
};

TEST_P(TraceMonitorZeroAnswer, EndsTheFeedForTheRun)
{
    monitor->zeroAnswerAtLine = GetParam().zeroAt;
    for (int i = 0; i < 4; ++i) {
        fsPUSH(QStringLiteral("A"), QStringLiteral("SUB ONE"), QStringLiteral("()"));
    }
    EXPECT_EQ(monitor->lines().size(), GetParam().linesReceived);
    EXPECT_EQ(failsafe::traceDepth(), 4); // the trap itself goes on
}

INSTANTIATE_TEST_SUITE_P(Feed, TraceMonitorZeroAnswer,
                         ::testing::Values(ZeroAnswerCase{"start_line", 1, 1}, ZeroAnswerCase{"second_push", 3, 3}),
                         CaseName());

TEST_F(TraceMonitorFeed, ErrorLineNamesNumberModuleProcedureAndLine)
{
    writeSettings(true, false);
    installFailsafe();
    traced(QStringLiteral("COMMON"), QStringLiteral("FUNCTION READINI"), QStringLiteral("()"),
           [] { throw RuntimeError(13, QStringLiteral("Type mismatch")); });
    EXPECT_TRUE(monitor->lines().contains(
        prefix() +
        QStringLiteral(
            "ERROR 13 at COMMON : FUNCTION READINI : Line <unavailable: line numbers not used> : Type mismatch")));
}

TEST_F(TraceMonitorFeed, MonitorThatGoesAwayEndsTheFeedQuietly)
{
    fsPUSH(QStringLiteral("A"), QStringLiteral("SUB ONE"), QStringLiteral("()"));
    EXPECT_EQ(monitor->lines().size(), 2);
    // The link is still open here, so the next push meets a connection whose other end has gone.
    monitor.reset();
    fsPUSH(QStringLiteral("A"), QStringLiteral("SUB TWO"), QStringLiteral("()"));
    fsPOP(QStringLiteral("A"), QStringLiteral("SUB TWO"), QString());
    EXPECT_EQ(failsafe::traceDepth(), 1);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(TraceMonitorFeed, HoldDisablesTheWindowsUntilReleased)
{
    QWidget window;
    window.show();
    monitor->hold = 1;
    bool disabledWhileHeld = false;
    // This timer belongs to the thread that is about to be held, so it can fire only if the held
    // push keeps handling events.
    QTimer::singleShot(100, &window, [&] {
        disabledWhileHeld = !window.isEnabled();
        monitor->release = 1;
    });
    fsPUSH(QStringLiteral("A"), QStringLiteral("SUB ONE"), QStringLiteral("()"));
    EXPECT_TRUE(disabledWhileHeld);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(monitor->activations, 1);
    EXPECT_EQ(failsafe::traceDepth(), 1);
}

TEST_F(TraceMonitorFeed, HoldEndsWhenTheMonitorStopsHolding)
{
    monitor->hold = 1;
    QWidget context;
    // Here release stays 0, so the push can return only because "Q 1" is answered 0 again.
    QTimer::singleShot(100, &context, [&] { monitor->hold = 0; });
    fsPUSH(QStringLiteral("A"), QStringLiteral("SUB ONE"), QStringLiteral("()"));
    EXPECT_EQ(failsafe::traceDepth(), 1);
}

TEST(TraceMonitorLinkTest, NothingListeningLeavesTheLinkClosed)
{
    QTemporaryDir runtime;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    TraceMonitorLink link;
    EXPECT_EQ(TraceMonitorLink::serverPath(), runtime.filePath(QStringLiteral("QSFSIPC")));
    EXPECT_FALSE(link.open());
    // A closed link answers 0, the same number with which a monitor ends the feed.
    EXPECT_EQ(link.query(0), 0);
    EXPECT_EQ(link.sendLine(QStringLiteral("x")), 0);
    qputenv("XDG_RUNTIME_DIR", saved);
}

TEST(TraceMonitorLinkTest, MonitorInAFolderOthersCanReachIsRefused)
{
    QTemporaryDir runtime;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    {
        TestMonitor monitor(runtime.filePath(QStringLiteral("QSFSIPC")));
        ASSERT_TRUE(monitor.listening());
        TraceMonitorLink link;
        // Opening works first, which shows that the refusal below comes from the changed folder
        // permissions and not from a missing server.
        EXPECT_TRUE(link.open());
        link.close();
        ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
        EXPECT_NE(TraceMonitorLink::serverPath(), runtime.filePath(QStringLiteral("QSFSIPC")));
        EXPECT_FALSE(link.open());
        EXPECT_TRUE(monitor.lines().isEmpty());
    }
    qputenv("XDG_RUNTIME_DIR", saved);
}

TEST(TraceMonitorLinkTest, LineTextSurvivesEscaping)
{
    // Holds a real line end as well as a backslash followed by the letter n. The round trip works
    // only if the two stay distinct once escaped.
    const QString text = QStringLiteral("a\\b\r\nc\td\\n");
    // A raw line end would cut the request in two, as the monitor reads line by line.
    EXPECT_FALSE(escapeMonitorText(text).contains('\n'));
    EXPECT_EQ(unescapeMonitorText(escapeMonitorText(text)), text);
}

// The monitor is looked for once, at start-up: one that comes up later is never reached in that run.
TEST_F(FailsafeTest, MonitorStartedAfterTheTrapGetsNothing)
{
    writeSettings(true, false);
    // This push comes before the server exists, so the one search for a monitor finds nothing.
    fsPUSH(QStringLiteral("A"), QStringLiteral("SUB ONE"), QStringLiteral("()"));
    TestMonitor monitor(runtime.filePath(QStringLiteral("QSFSIPC")));
    ASSERT_TRUE(monitor.listening());
    fsPUSH(QStringLiteral("A"), QStringLiteral("SUB TWO"), QStringLiteral("()"));
    fsPOP(QStringLiteral("A"), QStringLiteral("SUB TWO"), QString());
    fsERROR(5, 0, QStringLiteral("Invalid procedure call"));
    EXPECT_TRUE(monitor.lines().isEmpty());
    EXPECT_EQ(failsafe::traceDepth(), 1);
}
