// Every window fits the screen it shows on, at the scale the test runs with (CTest runs this program at
// 1x and at 2x on a 1280 × 800 screen).

#include "EditorTools.h"
#include "Form1.h"
#include "Form2.h"
#include "ScriptedEditorDialogs.h"
#include "find1.h"
#include "options1.h"
#include "preview1.h"
#include "replace1.h"
#include "wiz1.h"
#include "wiz2.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

namespace {

class ScreenFit : public ::testing::Test
{
protected:
    ScreenFit() { QStandardPaths::setTestModeEnabled(true); }

    static void expectOnScreen(QWidget* window)
    {
        SCOPED_TRACE(window->windowTitle().toStdString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const QRect area = window->screen()->availableGeometry();
        const QSize smallest = window->minimumSize().expandedTo(window->minimumSizeHint());
        EXPECT_LE(smallest.width(), area.width());
        EXPECT_LE(smallest.height(), area.height());
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << "frame " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << "x" << window->frameGeometry().height() << " on " << area.width()
            << "x" << area.height();
    }

    ScriptedEditorDialogs dialogs;
};

TEST_F(ScreenFit, TheMainWindowOpensCentredAndWhole)
{
    // The screen of the 2x run is the 1280 x 800 one named for it.
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2")) {
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(640, 400));
    }
    Form2 form;
    form.move(-400, 900); // where a window manager or an earlier run might have left it
    form.show();
    expectOnScreen(&form);
    const QRect area = form.screen()->availableGeometry();
    EXPECT_LE((form.frameGeometry().center() - area.center()).manhattanLength(), 4);
}

TEST_F(ScreenFit, TheIntroductionScreenFits)
{
    Form2 form;
    Form1 intro(&form);
    intro.show();
    expectOnScreen(&intro);
    // Its buttons stay inside it.
    EXPECT_LE(intro.Command2->geometry().right(), intro.width());
    EXPECT_LE(intro.Command2->geometry().bottom(), intro.height());
}

TEST_F(ScreenFit, EveryToolWindowFits)
{
    Form2 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EditorTools* tools = form.tools();
    tools->conditionsWizard();
    expectOnScreen(tools->conditionsWizardWindow());
    tools->dateTimeWizard();
    expectOnScreen(tools->dateTimeWizardWindow());
    tools->find();
    expectOnScreen(tools->findWindow());
    tools->replace();
    expectOnScreen(tools->replaceWindow());
    form.mnupref_Click();
    expectOnScreen(form.preferencesWindow());
    dialogs.files.append(QString()); // the untitled document's Save As is cancelled
    tools->viewUsingQuickViewPlus();
    expectOnScreen(tools->viewerWindow());
}

} // namespace
