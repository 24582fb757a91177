/*
 * Drives the editor's start-up and its preferences window against a settings store held in memory.
 * A test fills the store, starts the windows or builds a Form2 by itself, and then looks at what
 * is visible, what text the document holds and what was written back. Form2 is given no store, so
 * those tests rely on the one the fixture has installed. Writes are recorded as key=value in the
 * order they happen, which makes that order part of what is checked. Questions and notices end up
 * in the scripted dialogs, where a test can read them or queue a reply beforehand.
 */
#include "Form1.h"
#include "Form2.h"
#include "MemoryStartupStore.h"
#include "ScriptedEditorDialogs.h"
#include "StartEditor.h"
#include "options1.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

namespace {

// Compared with the document character by character, so the blank lines, the space before "End
// hiding" and the lack of a newline after the last tag all count. Its length is also the cursor
// position expected after a first start.
const QString kReadyMadeText = "<HTML>\n"
                               "<HEAD>\n"
                               "<TITLE>Page Title</TITLE>\n"
                               "</HEAD>\n"
                               "<BODY OnLoad=\"\" OnUnload=\"\">\n"
                               "<SCRIPT Language=\"JavaScript\">\n"
                               "<!-- Start Hiding from older browsers\n"
                               "\n"
                               "\n"
                               " End hiding -->\n"
                               "</SCRIPT>\n"
                               "\n"
                               "</BODY>\n"
                               "</HTML>";

class StartUp : public ::testing::Test
{
public:
    // Qt's test mode redirects the writable standard locations, so code that asks QStandardPaths
    // for them does not get the user's own folders.
    StartUp() { QStandardPaths::setTestModeEnabled(true); }

    // Replaces the whole map, so a key left over from an earlier call, such as PreviewRoot, is
    // gone. "Existance" set to 1 is what makes this a later run. The values are set directly and
    // do not show up in store.writes.
    void storeLaterRun(const char* showIntro, const char* readyText, const char* maximized)
    {
        store.values = {
            {"Existance", "1"}, {"ShowIntro", showIntro}, {"ReadyText", readyText}, {"Maximized", maximized}};
    }

    ScriptedEditorDialogs dialogs;
    MemoryStartupStore store;
    // Declared after the store it points to. Members are destroyed in reverse order, so the store
    // still exists while this one goes away.
    InstalledStore installed{&store};
};

TEST_F(StartUp, FirstRunShowsTheIntroductionWithTheReadyMadePageBehindIt)
{
    EditorWindows w = StartEditor(store);
    // Nothing has been put in the store, which is what makes this a first run. The three defaults
    // are written first and the "Existance" mark comes last.
    EXPECT_EQ(store.writes, QStringList({"ShowIntro=1", "ReadyText=1", "Maximized=0", "Existance=1"}));
    ASSERT_NE(w.intro, nullptr);
    EXPECT_TRUE(w.intro->isVisible());
    EXPECT_FALSE(w.main->isVisible());
    EXPECT_EQ(w.main->documentText(), kReadyMadeText);
    // The cursor stands behind the last character, not at the top of the page.
    EXPECT_EQ(w.main->editingArea()->textCursor().position(), kReadyMadeText.size());
    EXPECT_FALSE(w.main->isModified());
    EXPECT_TRUE(w.main->isUntitled());
    EXPECT_EQ(w.main->windowTitle(), "Scriptel 1.0 - Untitled.htm");
    EXPECT_FALSE(w.main->windowState() & Qt::WindowMaximized);

    // The ready-made page is where the document starts: undo does not take it away.
    w.main->editingArea()->undo();
    EXPECT_EQ(w.main->documentText(), kReadyMadeText);
}

TEST_F(StartUp, LaterRunsWriteNothingAndFollowTheSettings)
{
    struct Case
    {
        const char* name;
        const char* showIntro;
        const char* readyText;
        const char* maximized;
    };
    const Case cases[] = {
        {"main window directly, empty, maximized", "0", "0", "1"},
        {"main window directly, ready-made text, normal", "0", "1", "0"},
        {"introduction, empty text", "1", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeLaterRun(c.showIntro, c.readyText, c.maximized);
        // The rounds share one store, so writes left from the round before would spoil the check
        // that this start writes nothing.
        store.writes.clear();
        EditorWindows w = StartEditor(store);
        EXPECT_TRUE(store.writes.isEmpty());
        const bool intro = QString(c.showIntro) == "1";
        // With ShowIntro at 0 there may be no introduction window at all, so the pointer is tested
        // before it is used.
        EXPECT_EQ(w.intro != nullptr && w.intro->isVisible(), intro);
        EXPECT_EQ(w.main->isVisible(), !intro);
        EXPECT_EQ(w.main->documentText(), QString(c.readyText) == "1" ? kReadyMadeText : QString());
        EXPECT_FALSE(w.main->isModified());
        EXPECT_EQ(bool(w.main->windowState() & Qt::WindowMaximized), QString(c.maximized) == "1");
    }
}

TEST_F(StartUp, EndingRightAfterTheStartAsksNothing)
{
    // Both an empty document and the ready-made page must count as unchanged; otherwise leaving
    // would bring up the question about saving.
    for (const char* readyText : {"0", "1"}) {
        storeLaterRun("0", readyText, "0");
        EditorWindows w = StartEditor(store);
        w.main->mnuexit_Click();
        EXPECT_TRUE(w.main->hasEnded());
        EXPECT_TRUE(dialogs.questions.isEmpty());
    }
}

TEST_F(StartUp, GoOnShowsTheMainWindowAndHidesTheIntroduction)
{
    // The store is still empty here, so this is a first run and the introduction exists.
    EditorWindows w = StartEditor(store);
    EXPECT_EQ(w.intro->windowTitle(), "Scriptel Introduction Screen");
    EXPECT_EQ(w.intro->Command1->text(), "&Go On");
    EXPECT_EQ(w.intro->Command2->text(), "&Leave");
    EXPECT_EQ(w.intro->Label3->text(), "Scriptel 1.0");
    EXPECT_TRUE(w.intro->Command1->isDefault());
    w.intro->Command1->click();
    EXPECT_TRUE(w.main->isVisible());
    EXPECT_FALSE(w.intro->isVisible());
    EXPECT_FALSE(w.main->hasEnded());
}

TEST_F(StartUp, LeaveEndsTheProgramWithoutAQuestion)
{
    EditorWindows w = StartEditor(store);
    // Even a changed document is given up without a question.
    QTest::keyClicks(w.main->editingArea(), "x");
    ASSERT_TRUE(w.main->isModified());
    bool ended = false;
    // Sender and receiver live in the same thread, so the lambda runs inside the click below and
    // the flag can be checked straight after it.
    QObject::connect(w.main.get(), &Form2::programEnded, w.main.get(), [&ended] { ended = true; });
    w.intro->Command2->click();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(w.main->hasEnded());
    EXPECT_FALSE(w.intro->isVisible());
    EXPECT_FALSE(w.main->isVisible());
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

TEST_F(StartUp, ClosingTheIntroductionLeavesToo)
{
    EditorWindows w = StartEditor(store);
    // Closing the window takes the same way out as the Leave button: the main window, hidden until
    // now, ends as well and does not appear.
    w.intro->close();
    EXPECT_TRUE(w.main->hasEnded());
    EXPECT_FALSE(w.main->isVisible());
}

// The menus' items and the tool bar's pictures wait until the window has shown; from then on the
// shortcuts work without a menu having been opened.
TEST_F(StartUp, MenuItemsAndToolBarPicturesComeOnceTheWindowShows)
{
    storeLaterRun("0", "0", "0");
    // Built but not shown, so the menus and pictures can be seen in their empty state first.
    Form2 main;
    const QList<QAction*> headers = main.menuBar()->actions();
    ASSERT_FALSE(headers.isEmpty());
    for (const QAction* header : headers) {
        EXPECT_TRUE(header->menu()->actions().isEmpty()) << header->objectName().toStdString();
    }
    QList<QAction*> pictures;
    for (QAction* button : main.findChildren<QAction*>(QRegularExpression("^Toolbar1_"))) {
        EXPECT_TRUE(button->icon().isNull()) << button->objectName().toStdString();
        pictures.append(button);
    }
    // Makes sure the name pattern found the buttons. With an empty list the icon checks before and
    // after would pass without having looked at anything.
    ASSERT_EQ(pictures.size(), 10);

    main.show();
    // Shortcuts reach a window only while it is active, and the Ctrl+N further down depends on
    // that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // The items arrive some time after the window shows, so this lets events run in steps of 10
    // ms, at most 100 times or about one second, and stops as soon as the first menu has something
    // in it.
    for (int i = 0; i < 100 && headers.first()->menu()->actions().isEmpty(); ++i) {
        QTest::qWait(10);
    }
    EXPECT_EQ(headers.first()->menu()->actions().size(), 9); // File: six items, three separators
    for (const QAction* button : pictures) {
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
    }
    main.editingArea()->setFocus();
    QTest::keyClicks(main.editingArea(), "abc");
    ASSERT_TRUE(main.isModified());
    // The question is asked while the key press is being handled, so the reply has to be queued
    // before it.
    dialogs.replies = {Reply::Cancel};
    QTest::keyClick(main.editingArea(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions.first(), "Document has changed, do you wish to save it?");
}

class Preferences : public StartUp
{
public:
    // Opens the window the way a user does, through the menu item. The trigger returns while the
    // window is still open, so the test can go on to set boxes and press buttons. Calling it again
    // brings back the same window.
    options1* open(Form2& main)
    {
        main.action("mnupref")->trigger();
        options1* prefs = main.preferencesWindow();
        EXPECT_NE(prefs, nullptr);
        EXPECT_TRUE(prefs->isVisible());
        return prefs;
    }
    // Same order as the arguments of storeLaterRun: introduction, ready-made text, maximized.
    // Stored values "0", "1", "1" therefore give false, true, true.
    QList<bool> boxes(options1* prefs) const
    {
        return {prefs->Check1->isChecked(), prefs->Check2->isChecked(), prefs->Check3->isChecked()};
    }
};

TEST_F(Preferences, ShowTheStoredSettings)
{
    storeLaterRun("0", "1", "1");
    Form2 main;
    options1* prefs = open(main);
    EXPECT_EQ(prefs->windowTitle(), "Preferences");
    EXPECT_EQ(prefs->Check1->text(), "Show Introduction Screen");
    EXPECT_EQ(prefs->Check2->text(), "Start with ready-made text");
    EXPECT_EQ(prefs->Check3->text(), "Start Maximized");
    EXPECT_EQ(boxes(prefs), QList<bool>({false, true, true}));
    EXPECT_TRUE(store.writes.isEmpty());
}

TEST_F(Preferences, OkStoresAllThreeAndTheNextStartFollowsThem)
{
    storeLaterRun("1", "1", "0");
    {
        // Lives in its own block so that this main window is gone before StartEditor builds the
        // next one.
        Form2 main;
        options1* prefs = open(main);
        prefs->Check1->setChecked(false);
        prefs->Check2->setChecked(false);
        prefs->Check3->setChecked(false);
        prefs->Command1->click();
        EXPECT_FALSE(prefs->isVisible());
        // No PreviewRoot among the writes: none was stored and the field was left empty.
        EXPECT_EQ(store.writes, QStringList({"ShowIntro=0", "ReadyText=0", "Maximized=0"}));
        EXPECT_FALSE(main.isModified()); // nothing changes in the running program
    }
    store.writes.clear();
    EditorWindows w = StartEditor(store);
    EXPECT_EQ(w.intro, nullptr);
    EXPECT_TRUE(w.main->isVisible());
    EXPECT_EQ(w.main->documentText(), "");
    EXPECT_FALSE(w.main->windowState() & Qt::WindowMaximized);
}

TEST_F(Preferences, CancelAndEscStoreNothingAndPutTheBoxesBack)
{
    storeLaterRun("1", "0", "0");
    Form2 main;
    options1* prefs = open(main);
    prefs->Check2->setChecked(true);
    prefs->Command2->click();
    EXPECT_FALSE(prefs->isVisible());
    EXPECT_TRUE(store.writes.isEmpty());
    // ReadyText is stored as 0, so the box ticked before Cancel has to be clear again when the
    // window reopens.
    EXPECT_EQ(boxes(open(main)), QList<bool>({true, false, false}));

    prefs->Check3->setChecked(true);
    QTest::keyClick(prefs, Qt::Key_Escape);
    EXPECT_FALSE(prefs->isVisible());
    EXPECT_TRUE(store.writes.isEmpty());
    EXPECT_EQ(boxes(open(main)), QList<bool>({true, false, false}));
    EXPECT_EQ(prefs, main.preferencesWindow()); // the one window, shown again
}

TEST_F(Preferences, OkStoresAPreviewRootOnlyWhenItIsAFolder)
{
    storeLaterRun("1", "1", "0");
    QTemporaryDir site;
    Form2 main;
    options1* prefs = open(main);
    EXPECT_EQ(prefs->Text1->text(), "");
    for (const QString& wrong : {site.filePath("missing"), site.filePath("page.html")}) {
        SCOPED_TRACE(wrong.toStdString());
        // Creates an ordinary file, so the second path does exist and is refused for not being a
        // folder. The first path stays missing.
        QFile(site.filePath("page.html")).open(QIODevice::WriteOnly);
        dialogs.notices.clear();
        prefs->Text1->setText(wrong);
        prefs->Command1->click();
        EXPECT_EQ(dialogs.notices, QStringList{"The preview root \"" + wrong + "\" is not a folder."});
        EXPECT_TRUE(prefs->isVisible());
        // The folder is checked before anything is stored: a wrong root holds back the three boxes
        // as well, and the window stays open for another try.
        EXPECT_TRUE(store.writes.isEmpty());
    }

    // Blanks around the path are cut off before it is checked and stored, so the plain folder path
    // is what comes back below.
    prefs->Text1->setText("  " + site.path() + " ");
    prefs->Command1->click();
    EXPECT_FALSE(prefs->isVisible());
    EXPECT_EQ(store.writes, QStringList({"ShowIntro=1", "ReadyText=1", "Maximized=0", "PreviewRoot=" + site.path()}));
    EXPECT_EQ(readPreviewRoot(store), site.path());

    // Shown again as stored; a change given up with Cancel is not kept; an emptied field is.
    open(main);
    EXPECT_EQ(prefs->Text1->text(), site.path());
    prefs->Text1->setText("/elsewhere");
    prefs->Command2->click();
    EXPECT_EQ(open(main)->Text1->text(), site.path());
    store.writes.clear();
    prefs->Text1->clear();
    prefs->Command1->click();
    // An emptied field is written as an empty value here because a root was stored before.
    EXPECT_EQ(store.writes, QStringList({"ShowIntro=1", "ReadyText=1", "Maximized=0", "PreviewRoot="}));
}

} // namespace
