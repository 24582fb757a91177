// The main window's menu items, tool bar buttons and the "&Tools" menu button reach the tools.

#include "EditorFixture.h"
#include "EditorTools.h"
#include "find1.h"
#include "preview1.h"
#include "wiz1.h"
#include "wiz2.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace {

// Triggers commands by the name of their action, as a menu click would, and then asks the form's
// tools which windows came up.
class ToolsWiringTest : public EditorFixture
{
protected:
    void trigger(const char* item) { form->action(QString::fromLatin1(item))->trigger(); }
    EditorTools* tools() const { return form->tools(); }
};

TEST_F(ToolsWiringTest, WizardMenuItemsOpenTheWizards)
{
    trigger("mnuconwiz");
    ASSERT_NE(tools()->conditionsWizardWindow(), nullptr);
    EXPECT_TRUE(tools()->conditionsWizardWindow()->isVisible());
    trigger("mnudatetimewiz");
    ASSERT_NE(tools()->dateTimeWizardWindow(), nullptr);
    EXPECT_TRUE(tools()->dateTimeWizardWindow()->isVisible());
}

TEST_F(ToolsWiringTest, TheToolsMenuButtonOffersTheSameWizardCommands)
{
    QMenu* toolsMenu = form->menu(QStringLiteral("mnutools"));
    ASSERT_NE(toolsMenu, nullptr);
    // The list holds pointers, so this proves that the button offers the very same action objects
    // as the menu bar and not copies that could drift apart.
    EXPECT_TRUE(toolsMenu->actions().contains(form->action(QStringLiteral("mnuconwiz"))));
    EXPECT_TRUE(toolsMenu->actions().contains(form->action(QStringLiteral("mnudatetimewiz"))));
}

TEST_F(ToolsWiringTest, FindFromTheMenuAndTheToolBarThenFindNext)
{
    rt()->setPlainText(QStringLiteral("xabcabc"));
    form->Toolbar1_ButtonClick(11);
    ASSERT_NE(tools()->findWindow(), nullptr);
    EXPECT_TRUE(tools()->findWindow()->isVisible());
    // Hidden again so that the next check shows the menu item opening the window by itself, after
    // tool bar button 11 has done so.
    tools()->findWindow()->hide();
    trigger("mnufind");
    EXPECT_TRUE(tools()->findWindow()->isVisible());

    ASSERT_TRUE(tools()->startFind(QStringLiteral("abc"), false, 0, form.get()));
    EXPECT_EQ(rt()->textCursor().selectionStart(), 1);
    // Repeats the search without being given the text again. In "xabcabc" the first match starts
    // at 1 and ends at 4, so the next one runs from 4 to 7.
    trigger("mnufind2");
    EXPECT_EQ(rt()->textCursor().selectionStart(), 4);
    EXPECT_EQ(rt()->textCursor().selectionEnd(), 7);
}

TEST_F(ToolsWiringTest, HelpFromTheMenuAndTheToolBarOpensTheTopicPage)
{
    const QString page = writeFile(QStringLiteral("scriptel-help.html"), "<html></html>");
    // Points help at a page in the test's own folder, so the result does not depend on where the
    // built help page lies.
    tools()->setHelpFile(page);
    trigger("mnuhelp");
    form->Toolbar1_ButtonClick(13);
    // One address from the menu item and one from tool bar button 13. If either is missing, the
    // notices are printed to tell why.
    ASSERT_EQ(dialogs.urls.size(), 2) << dialogs.notices.join(QLatin1Char('|')).toStdString();
    for (const QUrl& url : dialogs.urls) {
        EXPECT_EQ(url.toLocalFile(), page);
        EXPECT_EQ(url.fragment(), EditorTools::helpTopicAnchor());
    }
}

TEST_F(ToolsWiringTest, ViewUsingNetscapeSavesThenOpensTheSavedPage)
{
    const QString path = writeFile(QStringLiteral("page.htm"), "<HTML></HTML>\n");
    open(path);
    type(QStringLiteral("x"));
    trigger("mnuviewnet");
    // The typed "x" made the document differ from the file. Being unmodified now, with the "x" at
    // the start of the file below, shows that it was saved on the way to the browser.
    EXPECT_FALSE(form->isModified());
    ASSERT_EQ(dialogs.urls.size(), 1);
    EXPECT_EQ(dialogs.urls.constFirst().toLocalFile(), path);
    EXPECT_EQ(readFile(path), QByteArray("x<HTML></HTML>\n"));
}

TEST_F(ToolsWiringTest, QuickViewPlusMenuItemOpensTheViewerDialog)
{
    const QString path = writeFile(QStringLiteral("page.htm"), "<HTML></HTML>\n");
    open(path);
    trigger("mnuintviewer");
    ASSERT_NE(tools()->viewerWindow(), nullptr);
    EXPECT_TRUE(tools()->viewerWindow()->isVisible());
}

} // namespace
