// Snapshots of the main window's page while it is modified, the pages offered back at start, and a
// recovered page that stays until the user saves it or discards it.

#include "RecoveryWatch.h"
#include "ClosedFolder.h"
#include "EditorFixture.h"
#include "EditorStatusBar.h"
#include "Form1.h"
#include "MemoryStartupStore.h"
#include "RecoverPagesDialog.h"
#include "StartEditor.h"
#include "TinyDisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>

namespace {

class RecoveryWatchTest : public EditorFixture
{
public:
    QString stateFolder() const { return dir.filePath(QStringLiteral("state/scriptel")); }
    RecoveryWatch* watch = new RecoveryWatch(*form, stateFolder());

    // The snapshot of the window's page as it is on disk now (problem set when there is none).
    PageSnapshot snapshot() const
    {
        const QString folder = watch->pageFolder();
        // A page not snapshot yet has no folder, and so no file to read.
        return readSnapshotFile(QDir(folder.isEmpty() ? dir.filePath("none") : folder).filePath("page.snapshot"));
    }
    // Waits (within the test's time-out) until the page's snapshot holds text, or until there is none.
    bool waitForSnapshot(const QString& text) const
    {
        return QTest::qWaitFor([&] { return snapshot().canBeRead() && snapshot().text == text; }, 10000);
    }
    bool waitForNoSnapshot() const
    {
        return QTest::qWaitFor([&] { return !snapshot().canBeRead(); }, 10000);
    }
    // A page left behind by a copy that ended without cleaning up.
    void leaveBehind(const QString& path, const QString& text)
    {
        RecoveryStore ended(stateFolder());
        QString reason;
        ASSERT_TRUE(ended.save(path, TextPieces(text), &reason)) << reason.toStdString();
        QThread::msleep(5);
    }
    // What the next start would offer: texts, or "cannot be read".
    QStringList offeredNext() const
    {
        RecoveryStore next(stateFolder());
        QStringList texts;
        for (const PageSnapshot& page : next.claimLeftBehind()) {
            texts << (page.canBeRead() ? page.text : QStringLiteral("cannot be read"));
        }
        return texts;
    }
    // Opens the first page offered.
    void openOffered()
    {
        watch->setChooser([](const QList<PageSnapshot>&, int* row) {
            *row = 0;
            return RecoverPagesDialog::Choice::Open;
        });
        ASSERT_TRUE(watch->offerLeftBehind());
    }
    QLabel* notice() const { return static_cast<EditorStatusBar*>(form->statusBarWidget())->snapshotNotice(); }
};

TEST_F(RecoveryWatchTest, TypingTakesASnapshotAfterAPauseAndSavingRemovesIt)
{
    showAndActivate();
    type(QStringLiteral("<P>typed</P>"));
    ASSERT_TRUE(waitForSnapshot(QStringLiteral("<P>typed</P>")));
    EXPECT_EQ(snapshot().documentPath, QString());

    const QString path = dir.filePath(QStringLiteral("saved.htm"));
    dialogs.files << path;
    ASSERT_TRUE(form->mnusave_Click());
    EXPECT_FALSE(snapshot().canBeRead()); // gone with the save itself

    // Typing into the saved page snapshots it with its path.
    type(QStringLiteral(" more"));
    ASSERT_TRUE(waitForSnapshot(QStringLiteral("<P>typed</P> more")));
    EXPECT_EQ(snapshot().documentPath, path);
}

TEST_F(RecoveryWatchTest, SteadyTypingIsSnapshotWithinSeconds)
{
    // A key every half second never leaves the pause that takes a snapshot; one comes all the same.
    showAndActivate();
    QElapsedTimer typing;
    typing.start();
    QString typed;
    while (!snapshot().canBeRead() && typing.elapsed() < 8000) {
        type(QStringLiteral("x"));
        typed += QLatin1Char('x');
        QTest::qWait(500);
    }
    ASSERT_TRUE(snapshot().canBeRead()) << "no snapshot after " << typing.elapsed() << " ms of typing";
    EXPECT_LE(typing.elapsed(), RecoveryWatch::kLongestMs + 2000);
    EXPECT_TRUE(typed.startsWith(snapshot().text));
}

TEST_F(RecoveryWatchTest, APageGivenUpLeavesNoSnapshot)
{
    showAndActivate();
    type(QStringLiteral("one"));
    ASSERT_TRUE(waitForSnapshot(QStringLiteral("one")));
    dialogs.replies << Reply::No;
    form->mnunew_Click();
    EXPECT_TRUE(waitForNoSnapshot());

    type(QStringLiteral("two"));
    ASSERT_TRUE(waitForSnapshot(QStringLiteral("two")));
    dialogs.replies << Reply::No;
    form->mnuexit_Click();
    EXPECT_FALSE(snapshot().canBeRead());
    EXPECT_TRUE(offeredNext().isEmpty());
}

TEST_F(RecoveryWatchTest, ASnapshotThatCannotBeWrittenIsToldAndTriedAgain)
{
    // The state folder cannot be made: typing goes on, the status bar says so, and the snapshot is taken
    // once it can be, without another key.
    const QString blocked = dir.filePath(QStringLiteral("state"));
    writeFile(QStringLiteral("state"), "");
    showAndActivate();
    QStringList written;
    QObject::connect(watch, &RecoveryWatch::written, watch,
                     [&](bool ok, const QString&) { written << (ok ? "ok" : "failed"); });
    type(QStringLiteral("abc"));
    watch->snapshotNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !written.isEmpty(); }, 10000));
    EXPECT_EQ(written, QStringList{"failed"});
    EXPECT_TRUE(notice()->isVisibleTo(form.get()));
    EXPECT_TRUE(notice()->toolTip().contains(blocked)) << notice()->toolTip().toStdString();
    EXPECT_EQ(text(), QStringLiteral("abc"));

    ASSERT_TRUE(QFile::remove(blocked));
    ASSERT_TRUE(waitForSnapshot(QStringLiteral("abc")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notice()->isVisibleTo(form.get()); }, 2000));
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
    // The opened page is held by this copy; the other one waits for the next start.
    EXPECT_EQ(snapshot().text, QStringLiteral("\n<P>saved</P>\nmore"));
    EXPECT_EQ(offeredNext(), QStringList{"untitled text"});
}

// Whatever the user does next with a recovered page, it is either saved or still listed for the next start
// with what they typed into it.
TEST_F(RecoveryWatchTest, ARecoveredPageStaysUntilItIsSaved)
{
    const struct
    {
        const char* name;
        std::function<void(RecoveryWatchTest&)> step;
        QStringList listedNext;
    } rows[] = {
        {"Exit, answered No",
         [](RecoveryWatchTest& t) {
             t.dialogs.replies << Reply::No;
             t.form->mnuexit_Click();
         },
         {"recovered edited"}},
        {"New, answered No",
         [](RecoveryWatchTest& t) {
             t.dialogs.replies << Reply::No;
             t.form->mnunew_Click();
             t.type("new page");
         },
         {"recovered edited"}},
        {"Open of another page, answered No",
         [](RecoveryWatchTest& t) {
             t.dialogs.replies << Reply::No;
             t.open(t.writeFile("other.htm", "other"));
             EXPECT_EQ(t.text(), "other");
         },
         {"recovered edited"}},
        {"Open answered No, then the file dialog cancelled",
         [](RecoveryWatchTest& t) {
             t.dialogs.replies << Reply::No;
             t.open("");
             EXPECT_EQ(t.text(), "recovered edited");
             t.type(" more");
             t.dialogs.replies << Reply::No;
             t.form->mnuexit_Click();
         },
         {"recovered edited more"}},
        {"the program killed",
         [](RecoveryWatchTest& t) {
             ASSERT_TRUE(t.waitForSnapshot("recovered edited"));
             t.form.reset(); // no question, no programEnded: as close to a crash as a test gets
         },
         {"recovered edited"}},
        {"Save", [](RecoveryWatchTest& t) { EXPECT_TRUE(t.form->mnusave_Click()); }, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        form = std::make_unique<Form2>();
        watch = new RecoveryWatch(*form, stateFolder());
        QDir(stateFolder()).removeRecursively();
        const QString page = dir.filePath("page.htm");
        leaveBehind(page, "recovered");
        openOffered();
        showAndActivate();
        rt()->moveCursor(QTextCursor::End);
        type(" edited");
        row.step(*this);
        EXPECT_EQ(offeredNext(), row.listedNext);
        if (row.listedNext.isEmpty()) {
            EXPECT_EQ(readFile(page), "recovered edited");
        }
        form.reset();
    }
    form = std::make_unique<Form2>(); // for the fixture's watch to have a window to go with
    watch = new RecoveryWatch(*form, stateFolder());
}

TEST_F(RecoveryWatchTest, APageFromOutsideDoesNotReplaceARecoveredPage)
{
    // Started with a page named on the command line and the introduction screen: the user opens a page
    // left behind, goes on, and answers No to whatever is asked.
    const QString named = writeFile("named.htm", "the named page\n");
    leaveBehind(QString(), QStringLiteral("typed before the crash"));
    MemoryStartupStore settings;
    settings.values = {{"Existance", "1"}, {"ShowIntro", "1"}, {"ReadyText", "1"}, {"Maximized", "0"}};
    EditorWindows windows = StartEditor(settings, named);
    auto* startWatch = new RecoveryWatch(*windows.main, stateFolder());
    startWatch->setChooser([](const QList<PageSnapshot>&, int* row) {
        *row = 0;
        return RecoverPagesDialog::Choice::Open;
    });
    ASSERT_TRUE(startWatch->offerLeftBehind());
    windows.intro->Command1->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.notices.isEmpty(); }, 2000));
    EXPECT_TRUE(dialogs.notices.first().contains(named)) << dialogs.notices.first().toStdString();
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(windows.main->documentText(), QStringLiteral("typed before the crash"));
    EXPECT_TRUE(windows.main->isModified());

    // Dropped on the window later: the same.
    windows.main->openFromOutside(named);
    EXPECT_EQ(dialogs.notices.size(), 2);
    EXPECT_EQ(windows.main->documentText(), QStringLiteral("typed before the crash"));

    dialogs.replies << Reply::No;
    windows.main->mnuexit_Click();
    EXPECT_EQ(readFile(named), "the named page\n");
    EXPECT_EQ(offeredNext(), QStringList{"typed before the crash"});

    // Once saved it is an ordinary page, and a page from outside opens after the usual question.
    windows = StartEditor(settings);
    startWatch = new RecoveryWatch(*windows.main, stateFolder());
    startWatch->setChooser([](const QList<PageSnapshot>&, int* row) {
        *row = 0;
        return RecoverPagesDialog::Choice::Open;
    });
    ASSERT_TRUE(startWatch->offerLeftBehind());
    windows.intro->Command1->click();
    dialogs.files << dir.filePath("recovered.htm");
    ASSERT_TRUE(windows.main->mnusave_Click());
    windows.main->openFromOutside(named);
    EXPECT_EQ(windows.main->documentText(), QStringLiteral("the named page\n"));
    EXPECT_EQ(dialogs.notices.size(), 2);
    EXPECT_TRUE(offeredNext().isEmpty());
}

TEST_F(RecoveryWatchTest, ASnapshotThatCannotBeReadIsListedAndKept)
{
    leaveBehind(QString(), QStringLiteral("readable"));
    const QString copy = stateFolder() + "/copy-broken";
    ASSERT_TRUE(QDir().mkpath(copy));
    writeFile("broken", "");
    ASSERT_TRUE(QFile::rename(dir.filePath("broken"), copy + "/page.snapshot"));
    QList<PageSnapshot> offered;
    RecoverPagesDialog::Choice choice = RecoverPagesDialog::Choice::Open;
    int chosenRow = 1;
    watch->setChooser([&](const QList<PageSnapshot>& pages, int* row) {
        offered = pages;
        *row = chosenRow;
        return choice;
    });
    // Open on the row that cannot be read opens nothing, and keeps everything.
    EXPECT_FALSE(watch->offerLeftBehind());
    ASSERT_EQ(offered.size(), 2);
    EXPECT_FALSE(offered.at(1).canBeRead());
    EXPECT_TRUE(QFile::exists(offered.at(1).file));
    EXPECT_EQ(offeredNext(), (QStringList{"readable", "cannot be read"}));

    // Discard, asked and answered Yes: gone.
    choice = RecoverPagesDialog::Choice::Discard;
    dialogs.replies << Reply::Yes;
    EXPECT_FALSE(watch->offerLeftBehind());
    EXPECT_FALSE(QFile::exists(offered.at(1).file));
    EXPECT_TRUE(offeredNext().isEmpty());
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

// A page in a folder that lets no new file in is written over itself; first its whole new text goes into a
// synced snapshot, and when that cannot be written the page is not touched.
TEST_F(RecoveryWatchTest, AWriteInPlaceIsCoveredByASnapshotOrRefused)
{
    const QString folder = dir.filePath("webroot");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString page = folder + "/page.htm";
    writeFile("webroot/page.htm", "old page");
    open(page);
    showAndActivate();
    ClosedFolder closed(folder);
    if (!closed.closed()) {
        GTEST_SKIP() << "this file system does not let the folder be closed";
    }
    type("new ");
    ASSERT_TRUE(form->mnusave_Click());
    EXPECT_EQ(readFile(page), "new old page");
    EXPECT_FALSE(form->isModified());
    EXPECT_FALSE(snapshot().canBeRead()); // removed once the page was whole on disk

    // The state folder is gone and cannot be made again: no copy, no write.
    type("newer ");
    QDir(dir.filePath("state")).removeRecursively();
    writeFile("state", "");
    EXPECT_FALSE(form->mnusave_Click());
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.notices.first().contains("no copy of it could be kept"))
        << dialogs.notices.first().toStdString();
    EXPECT_EQ(readFile(page), "new old page");
    EXPECT_TRUE(form->isModified());
    QFile::remove(dir.filePath("state"));
}

// The disk under the page is full, so the write in place fails; the new text the user saved is in the
// snapshot kept before it, whatever the timers did.
TEST_F(RecoveryWatchTest, AWriteInPlaceThatFailsLeavesTheNewTextInTheSnapshot)
{
    TinyDisk disk;
    if (!disk.mounted()) {
        GTEST_SKIP() << "a small file system cannot be mounted here (needs the superuser)";
    }
    const QByteArray old(8 * 1024, 'o');
    const QString page = disk.pageHolding(old);
    const QString folder = QFileInfo(page).absolutePath();
    open(page);
    showAndActivate();
    disk.fill();
    ClosedFolder closed(folder);
    if (!closed.closed()) {
        GTEST_SKIP() << "this file system does not let the folder be closed";
    }
    rt()->moveCursor(QTextCursor::End);
    type(QString(60, 'n'));
    const QString saved = text();
    EXPECT_FALSE(form->mnusave_Click());
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_EQ(readFile(page), old);
    EXPECT_TRUE(form->isModified());
    EXPECT_EQ(snapshot().text, saved);
    EXPECT_EQ(snapshot().documentPath, page);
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
    PageSnapshot broken;
    broken.file = QStringLiteral("/state/scriptel/unreadable/copy-1.snapshot");
    broken.problem = QStringLiteral("The file is empty.");
    broken.savedAt = untitled.savedAt;
    RecoverPagesDialog dialog({untitled, saved, broken});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Recover Pages"));
    QTreeWidget* list = dialog.pageList();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Untitled"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QLocale().toString(untitled.savedAt, QLocale::ShortFormat));
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("first words"));
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("/pages/a.htm"));
    EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("<HTML>"));
    EXPECT_EQ(list->topLevelItem(2)->text(0), broken.file);
    EXPECT_EQ(list->topLevelItem(2)->text(2), QStringLiteral("cannot be read"));
    EXPECT_EQ(list->topLevelItem(2)->toolTip(2), broken.problem);

    EXPECT_EQ(dialog.choice(), RecoverPagesDialog::Choice::Keep);
    EXPECT_TRUE(dialog.openButton()->isEnabled());
    list->setCurrentItem(list->topLevelItem(2));
    EXPECT_FALSE(dialog.openButton()->isEnabled());
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_TRUE(dialog.openButton()->isEnabled());
    dialog.openButton()->click();
    EXPECT_EQ(dialog.choice(), RecoverPagesDialog::Choice::Open);
    EXPECT_EQ(dialog.chosenRow(), 1);
    dialog.discardButton()->click();
    EXPECT_EQ(dialog.choice(), RecoverPagesDialog::Choice::Discard);
    dialog.keepButton()->click();
    EXPECT_EQ(dialog.choice(), RecoverPagesDialog::Choice::Keep);
}

} // namespace
