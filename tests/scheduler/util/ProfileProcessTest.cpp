// Profile writes against real processes: a second writer at the same time, writers killed midway, another
// user's files. Each case runs a few seconds at most.

#include "Profile.h"
#include "ProfileFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct stat statOf(const QString& path)
{
    struct stat st = {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Runs the writer program; its exit status, -1 when it did not end in time.
int runWriter(const QStringList& arguments, int timeoutMs = 20000,
              const QString& program = QStringLiteral(PROFILE_WRITER))
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, arguments);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

class ProfileProcesses : public ProfileFixture
{
protected:
    // The names in the folder, for a readable message.
    std::string folderEntries() const
    {
        return QDir(dir.path())
            .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)
            .join(' ')
            .toStdString();
    }
};

TEST_F(ProfileProcesses, TwoWritersAtOnceLoseNothing)
{
    writeBytes(path, "[Globals]\nMaxEventID=0\n");
    constexpr int perWriter = 60;
    QProcess a;
    QProcess b;
    for (QProcess* p : {&a, &b}) {
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    a.start(QStringLiteral(PROFILE_WRITER), {"--keys", path, "Shared", "A", QString::number(perWriter)});
    b.start(QStringLiteral(PROFILE_WRITER), {"--keys", path, "Shared", "B", QString::number(perWriter)});
    ASSERT_TRUE(a.waitForFinished(30000));
    ASSERT_TRUE(b.waitForFinished(30000));
    ASSERT_EQ(a.exitCode(), 0) << "a write of writer A was refused";
    ASSERT_EQ(b.exitCode(), 0) << "a write of writer B was refused";

    int lost = 0;
    for (const char* prefix : {"A", "B"}) {
        for (int n = 1; n <= perWriter; ++n) {
            const QString key = QLatin1String(prefix) + QString::number(n);
            if (GetPrivateProfileString(QStringLiteral("Shared"), key, QStringLiteral("lost"), path) !=
                QString::number(n)) {
                ++lost;
            }
        }
    }
    EXPECT_EQ(lost, 0) << "acknowledged keys lost";
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Globals"), QStringLiteral("MaxEventID"), QString(), path), "0");
    EXPECT_EQ(folderEntries(), "zvcron.ini");
}

TEST_F(ProfileProcesses, WritersKilledMidwayLeaveNothingBehindOnceAWriteCompletes)
{
    QByteArray before = "[Keep]\nK=1\n";
    for (int i = 0; i < 2000; ++i) {
        before += "[Event" + QByteArray::number(i) + "]\nProgram=C:\\ZENTROVA\\ZV.EXE\n";
    }
    writeBytes(path, before);
    QElapsedTimer spent;
    spent.start();
    int kills = 0;
    // Twenty kills at least, however slowly a loaded machine starts the writers; more while time allows.
    while (kills < 20 || (kills < 200 && spent.elapsed() < 3000)) {
        QProcess writer;
        writer.start(QStringLiteral(PROFILE_WRITER), {"--forever", path, "Busy"});
        ASSERT_TRUE(writer.waitForReadyRead(5000)) << "the writer did not start writing";
        QThread::usleep(QRandomGenerator::global()->bounded(0, 5000));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(5000));
        ++kills;
        // Whatever moment the kill came at, the file is one whole version.
        const QByteArray now = readBytes(path);
        ASSERT_TRUE(now.startsWith(before)) << "after kill " << kills;
    }

    EXPECT_TRUE(WritePrivateProfileString(QStringLiteral("Keep"), QStringLiteral("Done"), QStringLiteral("yes"), path));
    EXPECT_EQ(folderEntries(), "zvcron.ini") << "after " << kills << " kills";
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Keep"), QStringLiteral("K"), QString(), path), "1");
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Event1999"), QStringLiteral("Program"), QString(), path),
              "C:\\ZENTROVA\\ZV.EXE");
}

// A file that cannot be read whole is never written over: here one far beyond the size limit (a sparse
// file, so it takes no room).
TEST_F(ProfileProcesses, AFileThatCannotBeReadWholeIsNotWrittenOver)
{
    writeBytes(path, "[S]\nK=1\n");
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 1024LL * 1024 * 1024 + 1), 0);
    const struct stat before = statOf(path);

    EXPECT_FALSE(WritePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("2"), path));
    EXPECT_FALSE(WriteINI(path, QStringLiteral("S"), std::nullopt, std::nullopt));
    const struct stat after = statOf(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(8), "[S]\nK=1\n");
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d"), path), "d");
}

// ---------------------------------------------------------------------------------------------------------
// Other users' files

struct User
{
    uid_t uid;
    gid_t gid;
};

std::optional<User> nobody()
{
    const passwd* pw = ::getpwnam("nobody");
    if (!pw) {
        return std::nullopt;
    }
    return User{pw->pw_uid, pw->pw_gid};
}

class OtherUsersFiles : public ProfileProcesses
{
protected:
    void SetUp() override
    {
        ProfileProcesses::SetUp();
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to act as another user";
        }
        user = nobody();
        if (!user) {
            GTEST_SKIP() << "no user \"nobody\" on this machine";
        }
        runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
        if (runuser.isEmpty()) {
            GTEST_SKIP() << "runuser is not installed";
        }
        // The folder is open to everyone, so that a refusal can only come from the file itself; the writer
        // program is copied where the other user can run it.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        writer = dir.filePath(QStringLiteral("profile_writer"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PROFILE_WRITER), writer));
        ASSERT_EQ(::chmod(QFile::encodeName(writer).constData(), 0755), 0);
    }

    // The file as the other user's own, with that mode.
    void ownedByUser(const QByteArray& bytes, mode_t mode)
    {
        writeBytes(path, bytes);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), user->uid, user->gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }

    int writeAsUser(const QString& section, const QString& key, const QString& value)
    {
        return runWriter(
            {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), writer, path, section, key, value},
            20000, runuser);
    }

    std::optional<User> user;
    QString runuser;
    QString writer;
};

TEST_F(OtherUsersFiles, TheUserWritesTheirOwnWritableFile)
{
    // The setup itself lets the user write: the refusals below come from the files' modes.
    ownedByUser("[S]\nK=1\n", 0600);
    EXPECT_EQ(writeAsUser("S", "K", "2"), 0);
    EXPECT_EQ(readBytes(path), "[S]\nK=2\n");
    const struct stat st = statOf(path);
    EXPECT_EQ(st.st_uid, user->uid);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(OtherUsersFiles, AWriteOnlyFileTheUserCannotReadIsLeftAsItWas)
{
    ownedByUser("[A]\nx=1\n[B]\ny=2\n", 0200);
    const struct stat before = statOf(path);
    EXPECT_EQ(writeAsUser("C", "z", "3"), 1);
    const struct stat after = statOf(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0200u);
    EXPECT_EQ(readBytes(path), "[A]\nx=1\n[B]\ny=2\n");
}

TEST_F(OtherUsersFiles, AReadOnlyFileIsNotReplaced)
{
    ownedByUser("[S]\nK=1\n", 0444);
    const struct stat before = statOf(path);
    EXPECT_EQ(writeAsUser("S", "K", "2"), 1);
    EXPECT_EQ(writeAsUser("S", "New", "2"), 1);
    const struct stat after = statOf(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readBytes(path), "[S]\nK=1\n");
}

TEST_F(OtherUsersFiles, RootKeepsTheOwnerGroupAndModeOfAnotherUsersFile)
{
    ownedByUser("[S]\nK=1\n", 0640);
    EXPECT_TRUE(WritePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("2"), path));
    EXPECT_EQ(readBytes(path), "[S]\nK=2\n");
    const struct stat st = statOf(path);
    EXPECT_EQ(st.st_uid, user->uid);
    EXPECT_EQ(st.st_gid, user->gid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A folder the user may write in but not read (mode 0300): the folder cannot be opened to take turns on,
// so the turn is taken in the user's runtime folder. Two writers at once lose nothing. (No XDG_RUNTIME_DIR,
// as under cron or su: the runtime folder is made in the test's own temporary folder.)
TEST_F(OtherUsersFiles, TwoWritersInAFolderTheyMayWriteButNotReadLoseNothing)
{
    const QString box = dir.filePath(QStringLiteral("box"));
    ASSERT_TRUE(QDir().mkdir(box));
    const QString file = box + QStringLiteral("/zvcron.ini");
    writeBytes(file, "[Globals]\nMaxEventID=0\n");
    for (const QString& p : {file, box}) {
        ASSERT_EQ(::chown(QFile::encodeName(p).constData(), user->uid, user->gid), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(box).constData(), 0300), 0);

    constexpr int perWriter = 60;
    QProcess a;
    QProcess b;
    for (QProcess* p : {&a, &b}) {
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    const auto asUser = [&](const char* prefix) {
        return QStringList{QStringLiteral("-u"),
                           QStringLiteral("nobody"),
                           QStringLiteral("--"),
                           QStringLiteral("/usr/bin/env"),
                           QStringLiteral("-u"),
                           QStringLiteral("XDG_RUNTIME_DIR"),
                           QStringLiteral("TMPDIR=") + dir.path(),
                           writer,
                           QStringLiteral("--keys"),
                           file,
                           QStringLiteral("Shared"),
                           QLatin1String(prefix),
                           QString::number(perWriter)};
    };
    a.start(runuser, asUser("A"));
    b.start(runuser, asUser("B"));
    ASSERT_TRUE(a.waitForFinished(30000));
    ASSERT_TRUE(b.waitForFinished(30000));
    EXPECT_EQ(a.exitCode(), 0) << "a write of writer A was refused";
    EXPECT_EQ(b.exitCode(), 0) << "a write of writer B was refused";

    clearProfileCache();
    int lost = 0;
    for (const char* prefix : {"A", "B"}) {
        for (int n = 1; n <= perWriter; ++n) {
            const QString key = QLatin1String(prefix) + QString::number(n);
            lost +=
                GetPrivateProfileString(QStringLiteral("Shared"), key, QString(), file) == QString::number(n) ? 0 : 1;
        }
    }
    EXPECT_EQ(lost, 0) << "keys lost";
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Globals"), QStringLiteral("MaxEventID"), QString(), file), "0");
    const struct stat runtime = statOf(dir.filePath(QStringLiteral("zvcron-%1").arg(user->uid)));
    EXPECT_EQ(runtime.st_uid, user->uid);
    EXPECT_EQ(runtime.st_mode & 07777, 0700u);
}

// Without root, the same rules for the writer's own files.
TEST_F(ProfileProcesses, OwnFilesWithoutWriteOrReadPermissionAreLeftAlone)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may read and write any file; the other-user cases cover this";
    }
    for (const mode_t mode : {mode_t(0444), mode_t(0200)}) {
        clearProfileCache();
        writeBytes(path, "[S]\nK=1\n");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        const struct stat before = statOf(path);
        EXPECT_FALSE(WritePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("2"), path));
        EXPECT_EQ(statOf(path).st_ino, before.st_ino) << "mode " << mode;
        ::chmod(QFile::encodeName(path).constData(), 0600);
        EXPECT_EQ(readBytes(path), "[S]\nK=1\n") << "mode " << mode;
    }
}

} // namespace
