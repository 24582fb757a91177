// Every window and dialog of Scriptel, Qt's own included, opened as the program opens it and checked on the
// screen: it lies wholly inside the screen's available area, every text in it reads in a light and in a dark
// palette, and every underlined letter works. CTest runs this program at 1x and at 2x on a 1280 × 800 screen,
// and at 1x on a small one.

#include "CaseName.h"
#include "EveryWindowChecks.h"

#include "EditorTools.h"
#include "Form1.h"
#include "Form2.h"
#include "PageHighlighter.h"
#include "ReadableText.h"
#include "RecoverPagesDialog.h"
#include "ScriptedEditorDialogs.h"
#include "find1.h"
#include "options1.h"
#include "preview1.h"
#include "replace1.h"
#include "wiz1.h"
#include "wiz2.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <functional>

namespace {

class EveryWindow;

// One window: how the program opens it. `check` runs on it while it is on the screen.
struct WindowCase
{
    const char* name;
    std::function<void(EveryWindow&, const std::function<void(QWidget*)>& check)> open;
};

class EveryWindow : public ::testing::TestWithParam<WindowCase>
{
public:
    EveryWindow() { QStandardPaths::setTestModeEnabled(true); }

    void SetUp() override
    {
        startPalette = QApplication::palette();
        keepTextReadable(); // as the program does at start
        form = std::make_unique<Form2>();
        // A page with every kind of colour, and a selection in it, as the program shows pages.
        new PageHighlighter(form->editingArea());
        form->editingArea()->setPlainText(QStringLiteral(
            "<HTML>\n<!-- the page's comment -->\n<BODY BGCOLOR=\"white\" OnLoad=\"start()\">&amp; &nbsp;\n"
            "<SCRIPT Language=\"JavaScript\">\n// a script comment\n"
            "var count = 42; if (count > 1) { document.write(\"many\"); }\n</SCRIPT>\n</BODY>\n</HTML>\n"));
        QTextCursor cursor = form->editingArea()->textCursor();
        cursor.setPosition(8);
        cursor.setPosition(20, QTextCursor::KeepAnchor);
        form->editingArea()->setTextCursor(cursor);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void TearDown() override
    {
        setEditorDialogs(&dialogs);
        form.reset();
        QApplication::setPalette(startPalette);
    }

    // The platform's message boxes and file and font dialogs, not the scripted ones.
    static void useRealDialogs() { setEditorDialogs(nullptr); }

    // Opens a modal window with `open` and checks it while it is up.
    static void checkModal(const std::function<void()>& open, const std::function<void(QWidget*)>& check)
    {
        windowcheck::inspectNextModal(check);
        open();
    }

    ScriptedEditorDialogs dialogs;
    std::unique_ptr<Form2> form;
    QPalette startPalette;
};

// A snapshot with a long path, as a page deep in a site leaves one.
PageSnapshot snapshot(int n)
{
    PageSnapshot page;
    page.documentPath = QStringLiteral("/home/someone/sites/").append(QStringLiteral("nested/folder/").repeated(6)) +
                        QStringLiteral("page%1.htm").arg(n);
    page.savedAt = QDateTime(QDate(1997, 6, 22), QTime(10, 30), Qt::UTC);
    page.text = QStringLiteral("<HTML><HEAD><TITLE>A page with a long title that fills the line</TITLE>");
    return page;
}

const WindowCase windowCases[] = {
    {"main window", [](EveryWindow& t, const auto& check) { check(t.form.get()); }},
    {"introduction screen",
     [](EveryWindow& t, const auto& check) {
         Form1 intro(t.form.get());
         intro.show();
         check(&intro);
     }},
    {"Conditions Wizard",
     [](EveryWindow& t, const auto& check) {
         t.form->tools()->conditionsWizard();
         check(t.form->tools()->conditionsWizardWindow());
     }},
    {"Date Time Wizard",
     [](EveryWindow& t, const auto& check) {
         t.form->tools()->dateTimeWizard();
         check(t.form->tools()->dateTimeWizardWindow());
     }},
    {"Find",
     [](EveryWindow& t, const auto& check) {
         t.form->tools()->find();
         check(t.form->tools()->findWindow());
     }},
    {"Replace",
     [](EveryWindow& t, const auto& check) {
         t.form->tools()->replace();
         check(t.form->tools()->replaceWindow());
     }},
    {"Preferences",
     [](EveryWindow& t, const auto& check) {
         t.form->mnupref_Click();
         check(t.form->preferencesWindow());
     }},
    {"Quick View Plus viewer",
     [](EveryWindow& t, const auto& check) {
         t.dialogs.files.append(QString()); // the untitled page's Save As is cancelled
         t.form->tools()->viewUsingQuickViewPlus();
         check(t.form->tools()->viewerWindow());
     }},
    {"Recover Pages",
     [](EveryWindow& t, const auto& check) {
         RecoverPagesDialog recover({snapshot(1), snapshot(2), snapshot(3)}, t.form.get());
         EveryWindow::checkModal([&] { recover.exec(); }, check);
     }},
    {"save question",
     [](EveryWindow& t, const auto& check) {
         EveryWindow::useRealDialogs();
         EveryWindow::checkModal(
             [&] {
                 editorDialogs().question(
                     QStringLiteral("Document has changed. Do you wish to save it before closing?"), t.form.get());
             },
             check);
     }},
    {"nothing found notice",
     [](EveryWindow& t, const auto& check) {
         EveryWindow::useRealDialogs();
         const QString text = QStringLiteral("Nothing was found for the search string \"") +
                              QStringLiteral("a long search text ").repeated(6) + QStringLiteral("\".");
         EveryWindow::checkModal([&] { editorDialogs().notice(text, t.form.get()); }, check);
     }},
    {"Open dialog",
     [](EveryWindow& t, const auto& check) {
         EveryWindow::useRealDialogs();
         EveryWindow::checkModal([&] { t.form->mnuopen_Click(); }, check);
     }},
    {"Save As dialog",
     [](EveryWindow& t, const auto& check) {
         EveryWindow::useRealDialogs();
         EveryWindow::checkModal([&] { t.form->mnusaveas_Click(); }, check);
     }},
    {"Font dialog",
     [](EveryWindow& t, const auto& check) {
         EveryWindow::useRealDialogs();
         EveryWindow::checkModal([&] { t.form->mnufont_Click(); }, check);
     }},
};

TEST_P(EveryWindow, OpensWhollyOnTheScreen)
{
    everywindow::expectWhollyOnScreen([this](const auto& check) { GetParam().open(*this, check); });
}

TEST_P(EveryWindow, EveryTextReadsInLightAndDarkPalettes)
{
    everywindow::expectReadableInLightAndDark([this](const auto& check) { GetParam().open(*this, check); });
}

TEST_P(EveryWindow, EveryUnderlinedLetterWorks)
{
    everywindow::expectEveryLetterWorks([this](const auto& check) { GetParam().open(*this, check); });
}

INSTANTIATE_TEST_SUITE_P(Scriptel, EveryWindow, ::testing::ValuesIn(windowCases), CaseName());

class MainWindowPlace : public ::testing::Test
{
protected:
    MainWindowPlace() { QStandardPaths::setTestModeEnabled(true); }
    ScriptedEditorDialogs dialogs;
};

TEST_F(MainWindowPlace, OpensCentredWhereverItWasLeft)
{
    // The screen of the 2x run is the 1280 x 800 one named for it.
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2")) {
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(640, 400));
    }
    Form2 form;
    form.move(-400, 900); // where a window manager or an earlier run might have left it
    form.show();
    windowcheck::expectFits(&form);
    const QRect area = form.screen()->availableGeometry();
    EXPECT_LE((form.frameGeometry().center() - area.center()).manhattanLength(), 4);
}

} // namespace
