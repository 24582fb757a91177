// Snapshots of the main window's page while it is modified, and the pages offered back at start.

#include "RecoveryWatch.h"
#include "EditorFixture.h"
#include "RecoverPagesDialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>

namespace {

class RecoveryWatchTest : public EditorFixture
{
public:
    QString stateFolder() const { return dir.filePath(QStringLiteral("state/scriptel")); }
    RecoveryWatch* watch = new RecoveryWatch(*form, stateFolder());

    QString snapshotFile() const { return QDir(watch->store().ownFolder()).filePath(QStringLiteral("page.snapshot")); }
    // Waits (within the test's time-out) for the snapshot to come or go.
    bool waitForSnapshot(bool present) const
    {
        return QTest::qWaitFor(
            [&] { return QFile::exists(snapshotFile()) == present && !watch->store().ownFolder().isEmpty(); }, 10000);
    }
    // Pages left behind by a copy that ended without cleaning up.
    void leaveBehind(const QString& path, const QString& text)
    {
        RecoveryStore ended(stateFolder());
        ASSERT_TRUE(ended.save(path, text));
        QThread::msleep(5);
    }
};

TEST_F(RecoveryWatchTest, TypingTakesASnapshotAfterAPauseAndSavingRemovesIt)
{
    showAndActivate();
    type(QStringLiteral("<P>typed</P>"));
    ASSERT_TRUE(waitForSnapshot(true));
    PageSnapshot snapshot;
    ASSERT_TRUE(readSnapshotFile(snapshotFile(), &snapshot));
    EXPECT_EQ(snapshot.text, QStringLiteral("<P>typed</P>"));
    EXPECT_EQ(snapshot.documentPath, QString());

    const QString path = dir.filePath(QStringLiteral("saved.htm"));
    dialogs.files << path;
    ASSERT_TRUE(form->mnusave_Click());
    EXPECT_TRUE(waitForSnapshot(false));

    // Typing into the saved page snapshots it with its path.
    type(QStringLiteral(" more"));
    ASSERT_TRUE(waitForSnapshot(true));
    ASSERT_TRUE(readSnapshotFile(snapshotFile(), &snapshot));
    EXPECT_EQ(snapshot.documentPath, path);
    EXPECT_EQ(snapshot.text, QStringLiteral("<P>typed</P> more"));
}

TEST_F(RecoveryWatchTest, APageGivenUpLeavesNoSnapshot)
{
    showAndActivate();
    type(QStringLiteral("one"));
    ASSERT_TRUE(waitForSnapshot(true));
    dialogs.replies << Reply::No;
    form->mnunew_Click();
    EXPECT_TRUE(waitForSnapshot(false));

    type(QStringLiteral("two"));
    ASSERT_TRUE(waitForSnapshot(true));
    dialogs.replies << Reply::No;
    form->mnuexit_Click();
    EXPECT_FALSE(QFile::exists(snapshotFile()));
}

TEST_F(RecoveryWatchTest, TheSnapshotFollowsThePageWhenTheStateFolderComesBack)
{
    // The state folder cannot be made: typing goes on, and the snapshot is taken once it can be.
    const QString blocked = dir.filePath(QStringLiteral("state"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    showAndActivate();
    type(QStringLiteral("abc"));
    watch->snapshotNow();
    EXPECT_FALSE(watch->store().hasSnapshot());
    EXPECT_EQ(text(), QStringLiteral("abc"));
    ASSERT_TRUE(QFile::remove(blocked));
    watch->snapshotNow();
    EXPECT_TRUE(watch->store().hasSnapshot());
}

TEST_F(RecoveryWatchTest, OpeningAPageLeftBehindGivesItsTextModifiedWithItsPath)
{
    leaveBehind(QString(), QStringLiteral("untitled text"));
    leaveBehind(QStringLiteral("/pages/saved.htm"), QStringLiteral("\n<P>saved</P>\nmore"));
    QList<PageSnapshot> offered;
    watch->setChooser([&](const QList<PageSnapshot>& pages, int* row) {
        offered = pages;
        *row = 0;
        return RecoverPagesDialog::Choice::Open;
    });
    ASSERT_TRUE(watch->offerLeftBehind());
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(text(), QStringLiteral("\n<P>saved</P>\nmore"));
    EXPECT_TRUE(form->isModified());
    EXPECT_FALSE(form->isUntitled());
    EXPECT_EQ(form->documentPath(), QStringLiteral("/pages/saved.htm"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Scriptel 1.0 - /pages/saved.htm"));
    // The opened page is this copy's snapshot now; the other one waits for the next start.
    EXPECT_TRUE(QFile::exists(snapshotFile()));

    RecoveryStore next(stateFolder());
    const QList<PageSnapshot> left = next.claimLeftBehind();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.at(0).text, QStringLiteral("untitled text"));
}

TEST_F(RecoveryWatchTest, KeepAndDiscard)
{
    leaveBehind(QString(), QStringLiteral("kept"));
    RecoverPagesDialog::Choice choice = RecoverPagesDialog::Choice::Keep;
    watch->setChooser([&](const QList<PageSnapshot>&, int*) { return choice; });
    EXPECT_FALSE(watch->offerLeftBehind());
    EXPECT_FALSE(form->isModified());

    // Discard asks first; No keeps them.
    choice = RecoverPagesDialog::Choice::Discard;
    dialogs.replies << Reply::No;
    EXPECT_FALSE(watch->offerLeftBehind());
    ASSERT_EQ(dialogs.questions.size(), 1);
    dialogs.replies << Reply::Yes;
    EXPECT_FALSE(watch->offerLeftBehind());
    EXPECT_EQ(dialogs.questions.size(), 2);

    // Nothing is left to offer.
    choice = RecoverPagesDialog::Choice::Open;
    EXPECT_FALSE(watch->offerLeftBehind());
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(text(), QString());
}

TEST(RecoverPagesWindow, ListsPathTimeAndFirstLineAndTellsTheChoice)
{
    PageSnapshot untitled;
    untitled.text = QStringLiteral("\n   \n  first words \nsecond");
    untitled.savedAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::LocalTime);
    PageSnapshot saved;
    saved.documentPath = QStringLiteral("/pages/a.htm");
    saved.text = QStringLiteral("<HTML>");
    saved.savedAt = untitled.savedAt;
    RecoverPagesDialog dialog({untitled, saved});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Recover Pages"));
    QTreeWidget* list = dialog.pageList();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Untitled"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QLocale().toString(untitled.savedAt, QLocale::ShortFormat));
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("first words"));
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("/pages/a.htm"));
    EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("<HTML>"));

    EXPECT_EQ(dialog.choice(), RecoverPagesDialog::Choice::Keep);
    list->setCurrentItem(list->topLevelItem(1));
    dialog.openButton()->click();
    EXPECT_EQ(dialog.choice(), RecoverPagesDialog::Choice::Open);
    EXPECT_EQ(dialog.chosenRow(), 1);
    dialog.discardButton()->click();
    EXPECT_EQ(dialog.choice(), RecoverPagesDialog::Choice::Discard);
    dialog.keepButton()->click();
    EXPECT_EQ(dialog.choice(), RecoverPagesDialog::Choice::Keep);
}

} // namespace
