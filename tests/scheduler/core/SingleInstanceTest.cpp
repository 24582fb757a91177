#include "SingleInstance.h"
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each test has its own runtime folder, so no real copy of the program is met.
class SingleInstanceTest : public CoreTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(files.isValid());
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved); }

    QTemporaryDir runtime;
    QTemporaryDir files;
    QByteArray saved;
};

TEST_F(SingleInstanceTest, OneCopyPerScheduleFileAndSideBySideOnOthers)
{
    const QString a = files.filePath("a.ini");
    const QString b = files.filePath("b.ini");
    SingleInstance first(a);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    SingleInstance other(b);
    EXPECT_EQ(other.claim(), SingleInstance::Claim::First) << "another schedule file runs side by side";

    // The running copy is on this thread and cannot answer: a second copy says so instead of scheduling.
    SingleInstance second(a);
    EXPECT_EQ(second.claim(500), SingleInstance::Claim::Unreachable);
}

TEST_F(SingleInstanceTest, TheSameFileByAnyNameIsOneFile)
{
    ASSERT_TRUE(QDir(files.path()).mkpath("real"));
    ASSERT_TRUE(QFile::link(files.filePath("real"), files.filePath("link")));
    EXPECT_EQ(SingleInstance::lockPathFor(files.filePath("real/zvcron.ini")),
              SingleInstance::lockPathFor(files.filePath("link/zvcron.ini")));
    EXPECT_EQ(SingleInstance::lockPathFor(files.filePath("real/zvcron.ini")),
              SingleInstance::lockPathFor(files.filePath("real/../real/zvcron.ini")));
    EXPECT_NE(SingleInstance::lockPathFor(files.filePath("real/zvcron.ini")),
              SingleInstance::lockPathFor(files.filePath("real/other.ini")));
    EXPECT_TRUE(SingleInstance::lockPathFor(files.filePath("real/zvcron.ini")).startsWith(runtime.path() + "/"));
}

TEST_F(SingleInstanceTest, LockGoesWithTheCopyAndTheSocketIsTheUsersOnly)
{
    const QString file = files.filePath("zvcron.ini");
    {
        SingleInstance first(file);
        ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
        const QFileInfo socket(SingleInstance::socketPathFor(file));
        ASSERT_TRUE(socket.exists());
        EXPECT_FALSE(socket.permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    }
    // Left behind as a killed copy leaves them: the lock file and the socket file.
    QFile stale(SingleInstance::socketPathFor(file));
    if (!stale.exists()) {
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.close();
    }
    SingleInstance next(file);
    EXPECT_EQ(next.claim(), SingleInstance::Claim::First);
}

TEST_F(SingleInstanceTest, WithoutAFolderOfTheUsersOwnNoCopySchedules)
{
    // No session folder, and the name of the program's own folder taken by a link.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toUtf8());
    qunsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(QFile::link(runtime.path(), tmp.filePath(QStringLiteral("zvcron-%1").arg(::geteuid()))));

    SingleInstance copy(files.filePath("zvcron.ini"));
    EXPECT_EQ(copy.claim(500), SingleInstance::Claim::NoPrivateFolder);
    EXPECT_FALSE(copy.problem().isEmpty());
    EXPECT_TRUE(SingleInstance::lockPathFor(files.filePath("zvcron.ini")).isEmpty());
    EXPECT_TRUE(QDir(runtime.path()).isEmpty()) << "something was made through the link";
    qputenv("TMPDIR", savedTmp);
}

// Another user's process on the other end of the socket, for the cases that need one: root makes the socket
// (only root reaches its folder) and a child that has become "nobody" uses it.
class OtherUsersPeer : public SingleInstanceTest
{
protected:
    void SetUp() override
    {
        SingleInstanceTest::SetUp();
        nobody = ::getpwnam("nobody");
        if (::geteuid() != 0 || !nobody) {
            GTEST_SKIP() << "needs root and the user nobody";
        }
        file = files.filePath("zvcron.ini");
    }
    void TearDown() override
    {
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        SingleInstanceTest::TearDown();
    }
    // In the child, after fork: only system calls from here on.
    void becomeNobody() const
    {
        if (::setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0 ||
            ::setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0) {
            ::_exit(3);
        }
    }
    static sockaddr_un addressOf(const QString& path)
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        ::memcpy(address.sun_path, name.constData(), size_t(qMin<qsizetype>(name.size(), sizeof address.sun_path - 1)));
        return address;
    }
    // The child's exit status, with the event loop running meanwhile; -1 when it did not end in time.
    int childStatus(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) {
                child = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return -1;
    }

    const passwd* nobody = nullptr;
    QString file;
    pid_t child = -1;
};

// A listener of another user on the socket's name, while the lock is held: it answers as a running copy
// would, and is still not taken for one.
TEST_F(OtherUsersPeer, AnotherUsersListenerIsNoRunningCopy)
{
    const FileLock held(SingleInstance::lockPathFor(file), 0);
    ASSERT_TRUE(held.held());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(SingleInstance::socketPathFor(file));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        becomeNobody();
        ::alarm(20);
        ::listen(listener, 8); // the peer's credentials are the listener's at this call
        for (;;) {
            const int peer = ::accept(listener, nullptr, nullptr);
            char request[64];
            if (peer >= 0 && ::read(peer, request, sizeof request) > 0) {
                [[maybe_unused]] const ssize_t sent = ::write(peer, "ok\n", 3);
            }
            ::close(peer);
        }
    }
    ::close(listener);

    SingleInstance second(file);
    EXPECT_EQ(second.claim(2000), SingleInstance::Claim::Unreachable);
}

// A client of another user that reaches the running copy's socket (its folder and socket opened up for the
// test) gets no answer, and the window is not brought to the front.
TEST_F(OtherUsersPeer, RunningCopyDoesNotAnswerAnotherUser)
{
    SingleInstance first(file);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++activations; });
    const QString socketPath = SingleInstance::socketPathFor(file);
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(socketPath).constData(), 0777), 0);
    const sockaddr_un address = addressOf(socketPath);

    child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        becomeNobody();
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::_exit(4);
        }
        const timeval wait = {3, 0};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        [[maybe_unused]] const ssize_t sent = ::write(s, "activate\n", 9);
        char answer[8] = {};
        ::_exit(::read(s, answer, sizeof answer) > 0 && answer[0] == 'o' ? 1 : 0);
    }
    EXPECT_EQ(childStatus(10000), 0) << "the other user was answered (1) or could not connect (4)";
    EXPECT_EQ(activations, 0);
}

} // namespace
