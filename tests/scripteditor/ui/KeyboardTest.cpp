// The keyboard through real key events on shown windows: every access letter reaches its one owner, in
// the main window and in the tool windows while they are active.

#include "EditorFixture.h"
#include "EditorTools.h"
#include "LivePreviewCommand.h"
#include "find1.h"
#include "options1.h"
#include "wiz1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>

namespace {

class Keyboard : public EditorFixture
{
protected:
    // A key as the window system delivers it, to the window that has the focus.
    static void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window->window()->windowHandle(), key, modifiers);
    }

    static void activate(QWidget* window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    void closeMenus()
    {
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    }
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
        closeMenus();
        activate(form.get());
        rt()->setFocus();
    }
}

TEST_F(Keyboard, NoLetterOfTheMainWindowHasTwoOwners)
{
    QList<QKeySequence> letters;
    for (const QAction* item : form->menuBar()->actions()) {
        letters.append(QKeySequence::mnemonic(item->text()));
    }
    for (QPushButton* button : form->findChildren<QPushButton*>()) {
        if (!button->shortcut().isEmpty()) {
            letters.append(button->shortcut());
        }
    }
    for (const QKeySequence& letter : letters) {
        EXPECT_EQ(letters.count(letter), 1) << letter.toString().toStdString();
    }
    // The buttons that gave up their letter keep their captions.
    EXPECT_EQ(form->menuButton("SSCommand4")->text(), "&Tools");
    EXPECT_EQ(form->menuButton("SSCommand4")->shortcut(), QKeySequence());
    EXPECT_EQ(form->menuButton("SSCommand1")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
}

TEST_F(Keyboard, NoShortcutOfTheMainWindowHasTwoOwners)
{
    form->menu("mnuj"); // the JavaScript commands are made on first use
    QList<QKeySequence> keys;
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
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    showAndActivate();
    press(form.get(), Qt::Key_F5);
    qputenv("XDG_RUNTIME_DIR", saved);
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
    QTest::keyClick(tools->windowHandle(), Qt::Key_C);
    wiz1* wizard = form->tools()->conditionsWizardWindow();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard));
    EXPECT_FALSE(tools->isVisible());

    // Alt+O is the Options menu in the main window, Ok here.
    press(wizard, Qt::Key_O, Qt::AltModifier);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_FALSE(form->menu("mnuopt")->isVisible());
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
    press(wizard, Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->menu("mnuh")->isVisible(); }, 2000));
    closeMenus();
}

TEST_F(Keyboard, AMenuButtonPressedFromTheKeyboardOpensItsMenuUnderIt)
{
    showAndActivate();
    QCursor::setPos(form->mapToGlobal(QPoint(5, 5))); // the pointer is somewhere else
    QPushButton* structure = form->menuButton("SSCommand1");
    QMenu* menu = form->menu("mnustructure");

    // By its letter.
    press(form.get(), Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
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
    if (QCursor::pos() == pointer) {
        EXPECT_EQ(menu->pos(), pointer);
    }
    closeMenus();
}

} // namespace
