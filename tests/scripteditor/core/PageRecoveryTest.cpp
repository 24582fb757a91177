// The snapshot store: one private folder and lock per running copy, the recovery of what a copy left
// behind, the pages that cannot be read (kept, never deleted unasked), and a recovered page that stays
// listed until it is saved.

#include "PageRecovery.h"
#include "FileBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat info = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

class RecoveryStoreTest : public ::testing::Test
{
public:
    QString folder() const { return dir.filePath(QStringLiteral("state/scriptel")); }
    // A snapshot left by a copy that ended without cleaning up.
    QString leaveBehind(const QString& path, const QString& text)
    {
        RecoveryStore ended(folder());
        QString reason;
        EXPECT_TRUE(ended.save(path, TextPieces(text), &reason)) << reason.toStdString();
        QThread::msleep(5); // two snapshots never share a time stamp
        return ended.ownFolder();
    }
    // The texts a new start is offered, in order; those that cannot be read as "cannot be read: <file name>".
    QStringList offered()
    {
        RecoveryStore next(folder());
        QStringList texts;
        for (const PageSnapshot& page : next.claimLeftBehind()) {
            texts << (page.canBeRead() ? page.text : "cannot be read: " + QFileInfo(page.file).fileName());
        }
        return texts;
    }

    QTemporaryDir dir;
};

TEST_F(RecoveryStoreTest, ARunningCopysSnapshotIsNeverTakenByAnother)
{
    RecoveryStore running(folder());
    QString reason;
    ASSERT_TRUE(running.save(QString(), TextPieces(u"typed"), &reason));
    EXPECT_TRUE(offered().isEmpty());
    EXPECT_TRUE(QFile::exists(QDir(running.ownFolder()).filePath(QStringLiteral("page.snapshot"))));
}

TEST_F(RecoveryStoreTest, ACopyThatEndedWithASnapshotLeavesItForTheNext)
{
    QString left;
    {
        RecoveryStore ended(folder());
        QString reason;
        ASSERT_TRUE(ended.save(QStringLiteral("/pages/a.htm"), TextPieces(u"one"), &reason));
        ASSERT_TRUE(ended.save(QStringLiteral("/pages/a.htm"), TextPieces(u"one two"), &reason));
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
    leaveBehind(QString(), QStringLiteral("older"));
    leaveBehind(QString(), QStringLiteral("newer"));
    // A copy that died before its first snapshot leaves only its folder.
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/copy-empty")));
    EXPECT_EQ(offered(), (QStringList{"newer", "older"}));
    EXPECT_FALSE(QDir(folder() + QStringLiteral("/copy-empty")).exists());
}

TEST_F(RecoveryStoreTest, DiscardAndACleanEndLeaveNothing)
{
    {
        RecoveryStore store(folder());
        QString reason;
        ASSERT_TRUE(store.save(QString(), TextPieces(u"typed"), &reason));
        store.discard();
        EXPECT_FALSE(store.hasSnapshot());
    }
    EXPECT_TRUE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(RecoveryStoreTest, AnUnwritableStateFolderIsSkippedAndTriedAgain)
{
    // A file where the state folder should be: nothing can be created under it, even by root.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    writeBytes(blocked, "");
    RecoveryStore store(blocked + QStringLiteral("/scriptel"));
    QString reason;
    EXPECT_FALSE(store.save(QString(), TextPieces(u"typed"), &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(store.hasSnapshot());

    ASSERT_TRUE(QFile::remove(blocked));
    EXPECT_TRUE(store.save(QString(), TextPieces(u"typed"), &reason)) << reason.toStdString();
    EXPECT_TRUE(store.hasSnapshot());
}

TEST_F(RecoveryStoreTest, EverythingIsTheUsersAloneWhateverTheUmask)
{
    const mode_t old = ::umask(022);
    RecoveryStore store(folder());
    QString reason;
    const bool saved = store.save(QString(), TextPieces(u"never saved"), &reason);
    ::umask(old);
    ASSERT_TRUE(saved) << reason.toStdString();
    // The state folder's missing parent too.
    EXPECT_EQ(modeOf(dir.filePath("state")), 0700u);
    EXPECT_EQ(modeOf(folder()), 0700u);
    int files = 0;
    QDirIterator it(folder(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const mode_t expected = it.fileInfo().isDir() ? 0700 : 0600;
        EXPECT_EQ(modeOf(path), expected) << path.toStdString();
        files += it.fileInfo().isFile();
    }
    EXPECT_EQ(files, 2); // the snapshot and the lock
}

TEST_F(RecoveryStoreTest, WhatAnOlderVersionLeftOpenIsNarrowedAtStart)
{
    const QString copy = folder() + "/copy-old";
    ASSERT_TRUE(QDir().mkpath(copy));
    writeBytes(copy + "/page.snapshot", "SCRIPTEL-PAGE-SNAPSHOT 1\n\n2026-01-01T00:00:00Z\nold text");
    const QString outside = dir.filePath("outside.txt");
    writeBytes(outside, "not ours to change");
    ASSERT_TRUE(QFile::link(outside, folder() + "/a-link"));
    for (const QString& path : {folder(), copy}) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(copy + "/page.snapshot").constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0644), 0);

    RecoveryStore store(folder());
    QString reason;
    ASSERT_TRUE(store.makePrivate(&reason)) << reason.toStdString();
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(copy), 0700u);
    EXPECT_EQ(modeOf(copy + "/page.snapshot"), 0600u);
    EXPECT_EQ(modeOf(outside), 0644u); // a link is not followed
    EXPECT_EQ(store.claimLeftBehind().value(0).text, QStringLiteral("old text"));
}

TEST_F(RecoveryStoreTest, AStateFolderThatIsALinkOrAnotherUsersIsNeverUsed)
{
    const QString elsewhere = dir.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("state")));
    ASSERT_TRUE(QFile::link(elsewhere, folder()));
    {
        RecoveryStore store(folder());
        QString reason;
        EXPECT_FALSE(store.makePrivate(&reason));
        EXPECT_FALSE(store.save(QString(), TextPieces(u"typed"), &reason));
        EXPECT_TRUE(reason.contains(QDir::cleanPath(folder()))) << reason.toStdString();
    }
    EXPECT_TRUE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    if (::geteuid() != 0) {
        return; // only the superuser can give a folder away
    }
    ASSERT_TRUE(QFile::remove(folder()));
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_EQ(::chown(QFile::encodeName(folder()).constData(), 65534, 65534), 0);
    RecoveryStore store(folder());
    QString reason;
    EXPECT_FALSE(store.save(QString(), TextPieces(u"typed"), &reason));
    EXPECT_TRUE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Whatever a snapshot file holds, a start goes on: what cannot be read is set aside, listed by its file
// name at this start and every later one, its bytes unchanged, until the user discards it.
TEST_F(RecoveryStoreTest, ASnapshotThatCannotBeReadIsKeptAndListedUntilDiscarded)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"empty", ""},
        {"cut in its header", "SCRIPTEL-PAGE-SNAPSHOT 1\n%2Fa.htm"},
        {"another version", "SCRIPTEL-PAGE-SNAPSHOT 7\n\n2030-01-01T00:00:00Z\nfrom the future"},
        {"binary", QByteArray("\0\1\2\3\n\xFF\xFE\n", 8)},
        {"not UTF-8", "SCRIPTEL-PAGE-SNAPSHOT 1\n\n2026-01-01T00:00:00Z\ncaf\xE9"},
    };
    leaveBehind(QString(), QStringLiteral("a good page"));
    for (const auto& row : rows) {
        const QString copy = folder() + "/copy-" + QString::fromLatin1(row.name).replace(' ', '-');
        ASSERT_TRUE(QDir().mkpath(copy));
        writeBytes(copy + "/page.snapshot", row.bytes);
    }

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "next start");
        RecoveryStore store(folder());
        const QList<PageSnapshot> pages = store.claimLeftBehind();
        ASSERT_EQ(pages.size(), qsizetype(1 + std::size(rows)));
        EXPECT_EQ(pages.at(0).text, QStringLiteral("a good page"));
        QList<QByteArray> kept;
        for (const PageSnapshot& page : pages.mid(1)) {
            EXPECT_FALSE(page.canBeRead());
            EXPECT_FALSE(page.problem.isEmpty());
            EXPECT_EQ(QFileInfo(page.file).absolutePath(), QDir(folder()).filePath("unreadable"));
            kept << readAll(page.file);
        }
        for (const auto& row : rows) {
            EXPECT_TRUE(kept.contains(row.bytes)) << row.name;
        }
        EXPECT_EQ(modeOf(QDir(folder()).filePath("unreadable")), 0700u);
    }

    // Discarded by the user: gone.
    RecoveryStore store(folder());
    const QList<PageSnapshot> pages = store.claimLeftBehind();
    for (const PageSnapshot& page : pages) {
        store.drop(page);
    }
    EXPECT_TRUE(offered().isEmpty());
    EXPECT_TRUE(QDir(QDir(folder()).filePath("unreadable")).entryList(QDir::Files).isEmpty());
}

// A recovered page writes its snapshots into its own folder: a crash or a page left unsaved leaves it
// offered once more, with its latest text; saving it removes it.
TEST_F(RecoveryStoreTest, ARecoveredPageStaysListedUntilItIsSaved)
{
    const QString left = leaveBehind(QStringLiteral("/pages/a.htm"), QStringLiteral("recovered"));
    QString reason;
    {
        RecoveryStore store(folder());
        const QList<PageSnapshot> pages = store.claimLeftBehind();
        ASSERT_EQ(pages.size(), 1);
        store.adopt(pages.at(0));
        store.release();
        EXPECT_TRUE(store.hasAdopted());
        ASSERT_TRUE(store.save(QStringLiteral("/pages/a.htm"), TextPieces(u"recovered and edited"), &reason));
        EXPECT_EQ(store.pageFolder(), left);
        EXPECT_TRUE(offered().isEmpty()); // held while this copy runs
    }
    // Ended without a word (a crash): offered once, as last written.
    EXPECT_EQ(offered(), QStringList{"recovered and edited"});

    {
        RecoveryStore store(folder());
        store.adopt(store.claimLeftBehind().at(0));
        // Left unsaved: let go; what the window shows next has a folder of its own.
        store.leaveAdopted();
        EXPECT_FALSE(store.hasAdopted());
        ASSERT_TRUE(store.save(QString(), TextPieces(u"a new page"), &reason));
        EXPECT_NE(store.pageFolder(), left);
        EXPECT_EQ(offered(), QStringList{"recovered and edited"});
        store.discard();
    }
    {
        RecoveryStore store(folder());
        store.adopt(store.claimLeftBehind().at(0));
        store.discard(); // saved
    }
    EXPECT_TRUE(offered().isEmpty());
    EXPECT_FALSE(QDir(left).exists());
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
