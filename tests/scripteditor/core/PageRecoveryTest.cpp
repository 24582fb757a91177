// The snapshot store: snapshot files, one folder and lock per running copy, and the recovery of what a copy
// left behind.

#include "PageRecovery.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {

class RecoveryStoreTest : public ::testing::Test
{
public:
    QString folder() const { return dir.filePath(QStringLiteral("state/scriptel")); }
    QTemporaryDir dir;
};

TEST(SnapshotFile, KeepsPathTimeAndTextAsTheyWere)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.snapshot"));
    const QString path = QStringLiteral("/pages/odd\nname caf\u00e9 %41.htm");
    const QString text = QStringLiteral("\n  <P>first</P>\r\nline two\u2028 \u00a0end");
    const QDateTime when(QDate(2026, 5, 4), QTime(3, 2, 1, 500), Qt::UTC);
    ASSERT_TRUE(writeSnapshotFile(file, path, when, text));
    PageSnapshot snapshot;
    ASSERT_TRUE(readSnapshotFile(file, &snapshot));
    EXPECT_EQ(snapshot.documentPath, path);
    EXPECT_EQ(snapshot.savedAt, when);
    EXPECT_EQ(snapshot.text, text);
    EXPECT_EQ(snapshot.firstLine(), QStringLiteral("<P>first</P>"));

    QFile other(dir.filePath(QStringLiteral("other")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("<HTML>\n");
    other.close();
    EXPECT_FALSE(readSnapshotFile(other.fileName(), &snapshot));
    EXPECT_FALSE(readSnapshotFile(dir.filePath(QStringLiteral("missing")), &snapshot));
}

TEST_F(RecoveryStoreTest, ARunningCopysSnapshotIsNeverTakenByAnother)
{
    RecoveryStore running(folder());
    ASSERT_TRUE(running.save(QString(), QStringLiteral("typed")));
    RecoveryStore other(folder());
    EXPECT_TRUE(other.claimLeftBehind().isEmpty());
    EXPECT_TRUE(QFile::exists(QDir(running.ownFolder()).filePath(QStringLiteral("page.snapshot"))));
}

TEST_F(RecoveryStoreTest, ACopyThatEndedWithASnapshotLeavesItForTheNext)
{
    QString left;
    {
        RecoveryStore ended(folder());
        ASSERT_TRUE(ended.save(QStringLiteral("/pages/a.htm"), QStringLiteral("one")));
        ASSERT_TRUE(ended.save(QStringLiteral("/pages/a.htm"), QStringLiteral("one two")));
        left = ended.ownFolder();
    }
    RecoveryStore next(folder());
    const QList<PageSnapshot> pages = next.claimLeftBehind();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.at(0).documentPath, QStringLiteral("/pages/a.htm"));
    EXPECT_EQ(pages.at(0).text, QStringLiteral("one two"));

    // While claimed, a third copy does not see it; once released, it does.
    RecoveryStore third(folder());
    EXPECT_TRUE(third.claimLeftBehind().isEmpty());
    next.release();
    ASSERT_EQ(third.claimLeftBehind().size(), 1);
    third.drop(pages.at(0));
    EXPECT_FALSE(QDir(left).exists());
}

TEST_F(RecoveryStoreTest, NewestFirstAndEmptyCopiesCleanedUp)
{
    for (const char* text : {"older", "newer"}) {
        RecoveryStore ended(folder());
        ASSERT_TRUE(ended.save(QString(), QString::fromLatin1(text)));
        QThread::msleep(5); // two snapshots never share a time stamp
    }
    // A copy that died before its first snapshot leaves only its folder.
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/copy-empty")));
    RecoveryStore next(folder());
    const QList<PageSnapshot> pages = next.claimLeftBehind();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages.at(0).text, QStringLiteral("newer"));
    EXPECT_EQ(pages.at(1).text, QStringLiteral("older"));
    EXPECT_FALSE(QDir(folder() + QStringLiteral("/copy-empty")).exists());
}

TEST_F(RecoveryStoreTest, DiscardAndACleanEndLeaveNothing)
{
    {
        RecoveryStore store(folder());
        ASSERT_TRUE(store.save(QString(), QStringLiteral("typed")));
        store.discard();
        EXPECT_FALSE(store.hasSnapshot());
    }
    EXPECT_TRUE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(RecoveryStoreTest, AnUnwritableStateFolderIsSkippedAndTriedAgain)
{
    // A file where the state folder should be: nothing can be created under it, even by root.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    RecoveryStore store(blocked + QStringLiteral("/scriptel"));
    EXPECT_FALSE(store.save(QString(), QStringLiteral("typed")));
    EXPECT_FALSE(store.hasSnapshot());

    ASSERT_TRUE(QFile::remove(blocked));
    EXPECT_TRUE(store.save(QString(), QStringLiteral("typed")));
    EXPECT_TRUE(store.hasSnapshot());
}

TEST(RecoveryStoreFolder, FollowsTheStateHome)
{
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/somewhere/state");
    EXPECT_EQ(RecoveryStore::defaultFolder(), QStringLiteral("/somewhere/state/scriptel"));
    qputenv("XDG_STATE_HOME", "relative/state");
    EXPECT_EQ(RecoveryStore::defaultFolder(), QDir::homePath() + QStringLiteral("/.local/state/scriptel"));
    qputenv("XDG_STATE_HOME", saved);
}

} // namespace
