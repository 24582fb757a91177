// A save in place killed at any moment loses no page: an 8 MB page in a folder that lets no new file in is
// saved over and over by a helper that is killed with SIGKILL a hundred times, half of them while the page
// is being written over itself. After each kill the page is whole on disk (old or new), or the next start
// is offered its new text whole.

#include "ClosedFolder.h"
#include "FileBytes.h"
#include "InPlaceTexts.h"
#include "PageRecovery.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

// Waits for the helper to say `word`; the time it took, or -1.
qint64 waitForWord(QProcess& helper, const QByteArray& word, int timeoutMs = 30000)
{
    QElapsedTimer waited;
    waited.start();
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        while (helper.canReadLine()) {
            if (helper.readLine().trimmed() == word) {
                return waited.elapsed();
            }
        }
        if (helper.state() == QProcess::NotRunning) {
            return -1;
        }
        helper.waitForReadyRead(100);
    }
    return -1;
}

// Acts as another user for as long as it lives (the superuser only).
class ActingAs
{
public:
    explicit ActingAs(uid_t user) : active_(user != ::geteuid())
    {
        if (active_) {
            EXPECT_EQ(::setegid(user), 0);
            EXPECT_EQ(::seteuid(user), 0);
        }
    }
    ~ActingAs()
    {
        if (active_) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
        }
    }

private:
    bool active_;
};

class InPlaceSaveKilled : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        writeBytes(page, inPlaceOldText());
        writeBytes(otherText, inPlaceNewText());
        closed = std::make_unique<ClosedFolder>(folder);
        if (closed->closed()) {
            return;
        }
        // A file system that cannot make a folder immutable: the superuser runs the helper as nobody, for
        // whom a folder of the superuser's refuses new files while the page, nobody's own, may be written.
        if (::geteuid() != 0) {
            GTEST_SKIP() << "the page's folder cannot be closed to new files here";
        }
        writer = kNobody;
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        ASSERT_EQ(::chown(QFile::encodeName(page).constData(), kNobody, kNobody), 0);
        ASSERT_TRUE(QDir().mkpath(dir.filePath("state")));
        ASSERT_EQ(::chown(QFile::encodeName(dir.filePath("state")).constData(), kNobody, kNobody), 0);
    }

    void start(QProcess& helper)
    {
        if (writer != ::geteuid()) {
            helper.setChildProcessModifier([user = writer] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) {
                    ::_exit(3);
                }
            });
        }
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(QStringLiteral(SCRIPTEL_INPLACE_SAVER), {page, state, otherText});
        ASSERT_TRUE(helper.waitForStarted());
        ASSERT_GE(waitForWord(helper, "ready"), 0) << "the helper did not start";
    }

    // The pages the next start is offered, taken as the user who wrote them; dropped afterwards, as a user
    // who dealt with them would.
    QList<PageSnapshot> takeOffered()
    {
        ActingAs as(writer);
        RecoveryStore next(state);
        const QList<PageSnapshot> pages = next.claimLeftBehind();
        for (const PageSnapshot& snapshot : pages) {
            next.drop(snapshot);
        }
        return pages;
    }

    QTemporaryDir dir;
    const QString folder = dir.filePath("webroot");
    const QString page = folder + "/page.htm";
    const QString state = dir.filePath("state/scriptel");
    const QString otherText = dir.filePath("new.htm");
    std::unique_ptr<ClosedFolder> closed;
    uid_t writer = ::geteuid();
};

TEST_F(InPlaceSaveKilled, EveryPageIsWholeOnDiskOrOfferedWhole)
{
    const QString oldText = QString::fromLatin1(inPlaceOldText());
    const QString newText = QString::fromLatin1(inPlaceNewText());

    // How long a write in place and a whole save take here, to time the kills.
    qint64 writing = 0;
    qint64 cycle = 0;
    {
        QProcess helper;
        start(helper);
        ASSERT_GE(waitForWord(helper, "kept"), 0) << "the page was not written in place";
        ASSERT_GE(writing = waitForWord(helper, "saved"), 0);
        ASSERT_GE(cycle = waitForWord(helper, "saved"), 0);
        helper.kill();
        helper.waitForFinished();
        takeOffered();
    }

    QRandomGenerator random(26);
    int whole = 0;
    int offered = 0;
    for (int kill = 0; kill < 100; ++kill) {
        QProcess helper;
        start(helper);
        if (kill % 2 == 0) {
            // While the page is being written over itself: that comes first after "kept", before the cut
            // and the sync.
            ASSERT_GE(waitForWord(helper, "kept"), 0);
            QThread::usleep(random.bounded(quint32(std::max<qint64>(writing, 4) * 1000 / 4)));
        } else {
            QThread::usleep(random.bounded(quint32(std::max<qint64>(cycle, 1) * 1000)));
        }
        helper.kill();
        helper.waitForFinished();

        const QByteArray onDisk = readAll(page);
        const QList<PageSnapshot> pages = takeOffered();
        if (onDisk == inPlaceOldText() || onDisk == inPlaceNewText()) {
            ++whole;
            continue;
        }
        ++offered;
        const bool recovered = std::any_of(pages.cbegin(), pages.cend(), [&](const PageSnapshot& snapshot) {
            return snapshot.documentPath == page && (snapshot.text == newText || snapshot.text == oldText);
        });
        ASSERT_TRUE(recovered) << "kill " << kill << ": a page of " << onDisk.size() << " bytes, neither version, and "
                               << pages.size() << " snapshot(s) offered";
        // The user opened it from Recover Pages and saved it.
        writeBytes(page, inPlaceOldText());
    }
    std::printf("100 kills: %d pages whole on disk, %d cut short and offered whole (write in place %lld ms, "
                "save %lld ms)\n",
                whole, offered, writing, cycle);
    // Had no kill found a page half written, nothing would have been shown.
    EXPECT_GT(offered, 0);
}

} // namespace
