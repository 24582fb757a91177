// The keyboard through real key events on shown windows: every access letter reaches its one owner, in
// the main window and in the tool windows while they are active.

#include "EditorFixture.h"
#include "EditorTools.h"
#include "LivePreviewCommand.h"
#include "find1.h"
#include "options1.h"
#include "replace1.h"
#include "wiz1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>

#include <functional>

namespace {

// Keys go to real native windows, so a test must show and activate a window before it presses
// anything there.
class Keyboard : public EditorFixture
{
protected:
    // A key as the window system delivers it, to the window that has the focus.
    static void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The key enters at the top-level window's native handle, so shortcuts and access letters
        // are tried before the focus widget sees it. The handle is null until the window has been
        // created, which is why it must be shown first.
        QTest::keyClick(window->window()->windowHandle(), key, modifiers);
    }

    static void activate(QWidget* window)
    {
        // Activation is asynchronous, so the wait is needed before the next key. A failed ASSERT
        // leaves only this helper; the calling test goes on.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    void closeMenus()
    {
        // Closing one popup can leave another beneath it, so the loop runs until none is active.
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    }

    // Opens a tool window by its shortcut in the main window and waits until it is active.
    template <typename Window> Window* openByKey(Qt::Key key, Window* (EditorTools::*window)() const)
    {
        press(form.get(), key, Qt::ControlModifier);
        // The getter is called after the key press, because the command behind the shortcut is
        // what makes the window.
        Window* opened = (form->tools()->*window)();
        // An ASSERT cannot be used in a function that returns a value, so a null window is
        // reported here and returned, and the callers assert on it again before using it.
        EXPECT_NE(opened, nullptr);
        if (opened) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(opened));
        }
        return opened;
    }

    bool anyMenuOpen() const { return QApplication::activePopupWidget() != nullptr; }
};

TEST_F(Keyboard, AltLetterOpensTheMenuBarMenuAtTheFirstPress)
{
    const struct
    {
        Qt::Key key;
        const char* menu;
    } rows[] = {
        {Qt::Key_F, "mnuf"},   {Qt::Key_E, "mnuedit"}, {Qt::Key_J, "mnuj"}, {Qt::Key_T, "mnutools"},
        {Qt::Key_O, "mnuopt"}, {Qt::Key_V, "mnuv"},    {Qt::Key_H, "mnuh"},
    };
    showAndActivate();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.menu);
        press(form.get(), row.key, Qt::AltModifier);
        QMenu* menu = form->menu(QString::fromLatin1(row.menu));
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
        // An open menu would take the next key. Closing it, activating the window and putting the
        // focus back in the editing area gives each letter the same start, so one press must be
        // enough.
        closeMenus();
        activate(form.get());
        rt()->setFocus();
    }
}

TEST_F(Keyboard, NoLetterOfTheMainWindowHasTwoOwners)
{
    QList<QKeySequence> letters;
    for (const QAction* item : form->menuBar()->actions()) {
        // A title without an access letter would add an empty sequence, and two of those would
        // count as a duplicate. So this also requires that no more than one menu title lacks a
        // letter.
        letters.append(QKeySequence::mnemonic(item->text()));
    }
    for (QPushButton* button : form->findChildren<QPushButton*>()) {
        if (!button->shortcut().isEmpty()) {
            letters.append(button->shortcut());
        }
    }
    // Qt treats a key with two owners as ambiguous and does not simply run either one, so each
    // letter may occur once across the menu bar and the buttons together.
    for (const QKeySequence& letter : letters) {
        EXPECT_EQ(letters.count(letter), 1) << letter.toString().toStdString();
    }
    // The buttons that gave up their letter keep their captions' text, without the underline.
    EXPECT_EQ(form->menuButton("SSCommand4")->text(), "Tools");
    EXPECT_EQ(form->menuButton("SSCommand4")->shortcut(), QKeySequence());
    EXPECT_EQ(form->menuButton("SSCommand1")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
}

TEST_F(Keyboard, NoShortcutOfTheMainWindowHasTwoOwners)
{
    form->menu("mnuj"); // the JavaScript commands are made on first use
    QList<QKeySequence> keys;
    // findChildren also reaches actions that sit in menus not yet opened, as long as they have
    // been made.
    for (const QAction* item : form->findChildren<QAction*>()) {
        if (!item->shortcut().isEmpty()) {
            keys.append(item->shortcut());
        }
    }
    for (const QKeySequence& key : keys) {
        EXPECT_EQ(keys.count(key), 1) << key.toString().toStdString();
    }
    EXPECT_TRUE(keys.contains(QKeySequence(Qt::Key_F5)));
    // In the View menu, L is Live Preview's alone (the two View commands share their V, as they always did).
    QList<QKeySequence> view;
    for (const QAction* item : form->menu("mnuv")->actions()) {
        view.append(QKeySequence::mnemonic(item->text()));
    }
    EXPECT_EQ(view.count(QKeySequence(Qt::ALT | Qt::Key_L)), 1);
}

TEST_F(Keyboard, F5InTheEditingAreaStartsTheLivePreview)
{
    QTemporaryDir runtime;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    // The preview's files go under this directory, so it is pointed at a temporary one that is
    // deleted when the test ends.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    showAndActivate();
    press(form.get(), Qt::Key_F5);
    // The variable is put back before the first ASSERT, so a failure that leaves the test early
    // cannot carry the changed value into later tests.
    qputenv("XDG_RUNTIME_DIR", saved);
    // The page is not opened in a browser here: the dialogs object records the address, and its
    // local path must lie under the temporary directory.
    ASSERT_EQ(dialogs.urls.size(), 1);
    EXPECT_TRUE(dialogs.urls.first().toLocalFile().startsWith(runtime.path() + "/scriptel/"));
    EXPECT_TRUE(form->tools()->livePreviewCommand()->preview().isRunning());
}

TEST_F(Keyboard, AltTThenCOpensTheConditionsWizardAndAltOPressesItsOk)
{
    showAndActivate();
    press(form.get(), Qt::Key_T, Qt::AltModifier);
    QMenu* tools = form->menu("mnutools");
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools->isVisible(); }, 2000));
    // The open menu is a window of its own, so the plain C goes to its handle and not to the main
    // window's.
    QTest::keyClick(tools->windowHandle(), Qt::Key_C);
    wiz1* wizard = form->tools()->conditionsWizardWindow();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard));
    EXPECT_FALSE(tools->isVisible());

    // Alt+O is the Options menu in the main window, Ok here.
    press(wizard, Qt::Key_O, Qt::AltModifier);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_FALSE(form->menu("mnuopt")->isVisible());
    // No field of the wizard was filled in, so Ok inserts the text built from its initial values.
    EXPECT_TRUE(text().contains("If Variable1\n == Variable2")) << text().toStdString();
}

TEST_F(Keyboard, ToolWindowLettersWinWhileTheyAreActive)
{
    showAndActivate();
    rt()->setPlainText("xabcabc");

    // Find: Alt+F presses Find, not the File menu.
    press(form.get(), Qt::Key_F, Qt::ControlModifier);
    find1* find = form->tools()->findWindow();
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(find));
    find->Text1->setFocus();
    QTest::keyClicks(find->Text1, "abc");
    // W comes before M on purpose. The two options exclude each other, and with Whole Word still
    // on "xabcabc" would have no match, since both "abc" touch another letter; the dialog would
    // then stay open.
    press(find, Qt::Key_W, Qt::AltModifier);
    EXPECT_TRUE(find->Option2->isChecked());
    press(find, Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(find->Option1->isChecked());
    press(find, Qt::Key_F, Qt::AltModifier);
    EXPECT_FALSE(find->isVisible());
    EXPECT_FALSE(form->menu("mnuf")->isVisible());
    EXPECT_EQ(rt()->textCursor().selectedText(), "abc");
    EXPECT_EQ(find->Text1->text(), "abc"); // the letter was not typed into the field

    // Preferences: Alt+A is Cancel here, not the "All commands" button.
    form->mnupref_Click();
    options1* preferences = form->preferencesWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(preferences));
    press(preferences, Qt::Key_A, Qt::AltModifier);
    EXPECT_FALSE(preferences->isVisible());
    EXPECT_FALSE(form->menu("mnuj")->isVisible());

    // A letter the tool window does not use still reaches the main window.
    form->tools()->conditionsWizard();
    wiz1* wizard = form->tools()->conditionsWizardWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard));
    // The wizard has no H of its own, so the letter goes on to the main window's menu bar although
    // the wizard is the active window.
    press(wizard, Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->menu("mnuh")->isVisible(); }, 2000));
    closeMenus();
}

TEST_F(Keyboard, AMenuButtonPressedFromTheKeyboardOpensItsMenuUnderIt)
{
    showAndActivate();
    // With the pointer in the corner, a menu that opened at the pointer would fail the position
    // checks below.
    QCursor::setPos(form->mapToGlobal(QPoint(5, 5))); // the pointer is somewhere else
    QPushButton* structure = form->menuButton("SSCommand1");
    QMenu* menu = form->menu("mnustructure");

    // By its letter.
    press(form.get(), Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
    // The expected place is the button's lower left corner in screen coordinates, so the menu
    // hangs directly under it.
    EXPECT_EQ(menu->pos(), structure->mapToGlobal(QPoint(0, structure->height())));
    closeMenus();
    activate(form.get());

    // With the focus on it and Space.
    QPushButton* tools = form->menuButton("SSCommand4");
    tools->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), tools);
    QTest::keyClick(tools, Qt::Key_Space);
    QMenu* toolsMenu = form->menu("mnutools");
    ASSERT_TRUE(QTest::qWaitFor([&] { return toolsMenu->isVisible(); }, 2000));
    EXPECT_EQ(toolsMenu->pos(), tools->mapToGlobal(QPoint(0, tools->height())));
    closeMenus();
    activate(form.get());

    // The mouse still opens it at the pointer.
    const QPoint pointer = form->mapToGlobal(QPoint(300, 200));
    QCursor::setPos(pointer);
    QTest::mouseClick(structure, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
    // Some platforms do not let a program move the pointer. The position is compared only when the
    // pointer really is where it was put; otherwise only the opening of the menu is checked.
    if (QCursor::pos() == pointer) {
        EXPECT_EQ(menu->pos(), pointer);
    }
    closeMenus();
}

TEST_F(Keyboard, EnterOnFindsCancelCancelsAndDoesNotSearch)
{
    showAndActivate();
    rt()->setPlainText("one two");
    find1* find = openByKey(Qt::Key_F, &EditorTools::findWindow);
    ASSERT_NE(find, nullptr);
    QTest::keyClicks(find->Text1, "two");
    // The limit of 10 turns a Cancel button that Tab cannot reach into a failed assertion below
    // instead of an endless loop.
    for (int tabs = 0; QApplication::focusWidget() != find->Command2 && tabs < 10; ++tabs) {
        press(find, Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), find->Command2);
    press(find, Qt::Key_Return);
    EXPECT_FALSE(find->isVisible());
    // The stored text is still empty although "two" was typed, which shows that Return pressed the
    // focused Cancel and not the Find button.
    EXPECT_EQ(form->tools()->searchText(), QString());
    EXPECT_FALSE(rt()->textCursor().hasSelection());
}

TEST_F(Keyboard, ReopenedFindTakesTypingInItsTextField)
{
    showAndActivate();
    rt()->setPlainText("abc xyz");
    find1* find = openByKey(Qt::Key_F, &EditorTools::findWindow);
    ASSERT_NE(find, nullptr);
    // Typing goes to whatever has the focus, not to Text1 by name, so the test also proves that
    // the dialog opens with its text field ready.
    QTest::keyClicks(QApplication::focusWidget(), "abc");
    press(find, Qt::Key_F, Qt::AltModifier); // Find, from its letter: the focus goes to the button
    ASSERT_FALSE(find->isVisible());
    EXPECT_EQ(rt()->textCursor().selectedText(), "abc");

    activate(form.get());
    openByKey(Qt::Key_F, &EditorTools::findWindow);
    EXPECT_EQ(QApplication::focusWidget(), find->Text1);
    // The kept text is selected on reopening, so typing replaces it. Without the selection the
    // field would end up with both words, such as "abcxyz".
    EXPECT_EQ(find->Text1->selectedText(), "abc");
    QTest::keyClicks(QApplication::focusWidget(), "xyz");
    EXPECT_EQ(find->Text1->text(), "xyz");
    press(find, Qt::Key_Return);
    EXPECT_EQ(rt()->textCursor().selectedText(), "xyz");
}

TEST_F(Keyboard, CtrlHHasOneOwnerAndOpensReplaceReadyToType)
{
    form->menu("mnuedit"); // every menu's items are made
    QList<QKeySequence> shortcuts;
    for (QAction* item : form->findChildren<QAction*>()) {
        if (!item->shortcut().isEmpty()) {
            shortcuts.append(item->shortcut());
        }
    }
    for (const QKeySequence& shortcut : shortcuts) {
        EXPECT_EQ(shortcuts.count(shortcut), 1) << shortcut.toString().toStdString();
    }
    EXPECT_TRUE(shortcuts.contains(QKeySequence(Qt::CTRL | Qt::Key_H)));

    showAndActivate();
    rt()->setPlainText("cat");
    replace1* replace = openByKey(Qt::Key_H, &EditorTools::replaceWindow);
    ASSERT_NE(replace, nullptr);
    EXPECT_EQ(rt()->toPlainText(), "cat"); // the key went to the command, not the page
    // As the keys go to the focus widget, they reach Combo1 only if the window opened with the
    // focus there.
    QTest::keyClicks(QApplication::focusWidget(), "at");
    EXPECT_EQ(replace->Combo1->currentText(), "at");
}

TEST_F(Keyboard, EveryLetterOfTheReplaceWindowReachesItsOneOwner)
{
    showAndActivate();
    rt()->setPlainText("cat cat");
    replace1* replace = openByKey(Qt::Key_H, &EditorTools::replaceWindow);
    ASSERT_NE(replace, nullptr);
    QTest::keyClicks(QApplication::focusWidget(), "cat");
    // Replacing "cat" with itself keeps the page the same, so the matches stay at 0 and 4 for
    // every step and Replace All still has two to count.
    replace->Combo2->setEditText("cat");

    QList<QKeySequence> letters;
    for (QAbstractButton* button : replace->findChildren<QAbstractButton*>()) {
        letters.append(QKeySequence::mnemonic(button->text()));
    }
    for (QLabel* label : replace->findChildren<QLabel*>()) {
        letters.append(QKeySequence::mnemonic(label->text()));
    }
    // Labels and buttons without an access letter gave empty sequences, which would count as
    // duplicates of each other. The nine that remain are the eight in the table and A for Replace
    // All.
    letters.removeAll(QKeySequence());
    EXPECT_EQ(letters.size(), 9);
    for (const QKeySequence& letter : letters) {
        EXPECT_EQ(letters.count(letter), 1) << letter.toString().toStdString();
    }

    // Letters the main window uses as well (File, Structure, All commands) belong to Replace here.
    const struct
    {
        Qt::Key key;
        const char* owner;
        // Evaluated after the key press, as each lambda reads the widgets' state at the time of
        // the call.
        std::function<bool()> reached;
    } rows[] = {
        {Qt::Key_P, "Replace with", [&] { return QApplication::focusWidget() == replace->Combo2; }},
        {Qt::Key_N, "Find what", [&] { return QApplication::focusWidget() == replace->Combo1; }},
        {Qt::Key_C, "Match Case", [&] { return replace->Check1->isChecked(); }},
        {Qt::Key_W, "Whole Word", [&] { return replace->Check2->isChecked(); }},
        {Qt::Key_X, "Regular expression", [&] { return replace->Check3->isChecked(); }},
        {Qt::Key_S, "In selection", [&] { return replace->Check4->isChecked(); }},
        {Qt::Key_F, "Find Next", [&] { return rt()->textCursor().selectionStart() == 0; }},
        {Qt::Key_R, "Replace",
         [&] { return replace->Label3->text() == "1 replaced" && rt()->textCursor().selectionStart() == 4; }},
    };
    // The order of the rows matters. C, W, X and S switch the options on, and "cat" still matches
    // under all of them; F then selects the match at 0, and R replaces it and moves on to the one
    // at 4.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.owner);
        press(replace, row.key, Qt::AltModifier);
        EXPECT_TRUE(row.reached());
        EXPECT_FALSE(anyMenuOpen());
        // A menu opened by mistake is closed here, so that it fails its own row and does not
        // swallow the letters of the next ones.
        closeMenus();
        EXPECT_TRUE(replace->isActiveWindow());
        EXPECT_EQ(replace->Combo1->currentText(), "cat"); // no letter was typed into a field
    }
    // The S row left In selection checked and R left only the second word selected, so the limit
    // is lifted for Replace All to count both.
    replace->Check4->setChecked(false);
    press(replace, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(replace->Label3->text(), "2 replaced");
    EXPECT_FALSE(anyMenuOpen());
}

TEST_F(Keyboard, EnterInReplaceIsFindNextUnlessAButtonHasTheFocus)
{
    showAndActivate();
    rt()->setPlainText("cat cat");
    replace1* replace = openByKey(Qt::Key_H, &EditorTools::replaceWindow);
    ASSERT_NE(replace, nullptr);
    QTest::keyClicks(QApplication::focusWidget(), "cat");
    press(replace, Qt::Key_Tab); // Replace with
    QTest::keyClicks(QApplication::focusWidget(), "dog");

    press(replace, Qt::Key_Return); // in a field: Find Next
    EXPECT_EQ(rt()->textCursor().selectedText(), "cat");
    press(replace, Qt::Key_Tab); // Match Case: still Find Next
    ASSERT_EQ(QApplication::focusWidget(), replace->Check1);
    press(replace, Qt::Key_Return);
    EXPECT_EQ(rt()->textCursor().selectionStart(), 4);
    // Both presses only moved the selection, from 0 to 4. The unchanged text shows that Enter did
    // not replace, although a replacement had been typed.
    EXPECT_EQ(rt()->toPlainText(), "cat cat");

    // A push button with the focus takes Enter for itself, unlike the check box above, so this
    // press runs Replace All and leaves the window open.
    replace->Command3->setFocus(Qt::TabFocusReason); // Replace All
    press(replace, Qt::Key_Return);
    EXPECT_EQ(rt()->toPlainText(), "dog dog");
    EXPECT_TRUE(replace->isVisible());

    replace->Command4->setFocus(Qt::TabFocusReason); // Cancel
    press(replace, Qt::Key_Return);
    EXPECT_FALSE(replace->isVisible());

    activate(form.get());
    openByKey(Qt::Key_H, &EditorTools::replaceWindow);
    EXPECT_EQ(replace->Combo1->lineEdit()->selectedText(), "cat");
    press(replace, Qt::Key_Escape);
    EXPECT_FALSE(replace->isVisible());
    EXPECT_EQ(rt()->toPlainText(), "dog dog");
}

// The whole road by keys: Replace All in a saved CRLF page, saved; one undo and a save give back the bytes.
TEST_F(Keyboard, ReplaceAllByKeysSavesAndOneUndoRestoresTheBytes)
{
    // The emoji takes four bytes in the file but two units in the editor's text, and the lines end
    // in CRLF. Both must come through the replacement, the undo and the saves unchanged.
    const QByteArray original = "<P>cat\r\n\xF0\x9F\x98\x80 cot, cut</P>\r\n";
    const QString path = writeFile("page.htm", original);
    open(path);
    showAndActivate();

    replace1* replace = openByKey(Qt::Key_H, &EditorTools::replaceWindow);
    ASSERT_NE(replace, nullptr);
    QTest::keyClicks(QApplication::focusWidget(), "c(a|o)t");
    press(replace, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "d\\1g");
    // The regular expression option must be on before Replace All, because the pattern does not
    // occur literally in the page. It then turns "cat" into "dag" and "cot" into "dog" through the
    // captured letter, while "cut" does not match.
    press(replace, Qt::Key_X, Qt::AltModifier);
    press(replace, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(replace->Label3->text(), "2 replaced");
    press(replace, Qt::Key_Escape);
    ASSERT_FALSE(replace->isVisible());
    EXPECT_TRUE(form->isModified());

    activate(form.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }, 2000));
    // The focus must be back in the editing area, so that the save and undo keys act on the page.
    EXPECT_EQ(QApplication::focusWidget(), rt());
    press(form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readFile(path), QByteArray("<P>dag\r\n\xF0\x9F\x98\x80 dog, cut</P>\r\n"));
    // One undo must take back both replacements. If each were its own step, one of them would
    // remain and the second save would differ from the original bytes.
    press(form.get(), Qt::Key_Z, Qt::ControlModifier);
    press(form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readFile(path), original);
}

} // namespace
