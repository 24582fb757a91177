/*
 * Drives the editor's main window through its commands, keys, menus, tool bar and status bar, and
 * checks the text, caret, clipboard, modified flag and layout that result. The tests run on a
 * shared fixture that supplies the window, helpers to select and type, and scripted dialogs: a
 * test puts the answers in place first, then calls the command that asks for them. Two tables of
 * cases cover what marks a document modified and what the Delete key does. The window's size rules
 * are checked in twips and then in the pixels of the real widgets.
 */
#include "CaseName.h"
#include "EditorFixture.h"
#include "Twips.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>

#include <functional>

namespace {

using EditCommands = EditorFixture;

TEST_F(EditCommands, CutCopyPasteAndDeleteWorkOnTheSelection)
{
    form->InsertSnippet("one two\nthree", 0, false);
    // The end is not included: 4 to 9 takes "two", the line break as one character, and the "t" of
    // "three".
    select(4, 9); // "two\nt"
    form->mnucopy_Click();
    EXPECT_EQ(QApplication::clipboard()->text(), "two\nt");
    EXPECT_EQ(text(), "one two\nthree");

    form->mnucut_Click();
    EXPECT_EQ(QApplication::clipboard()->text(), "two\nt");
    EXPECT_EQ(text(), "one hree");

    // Pasting replaces the selected "one" with the five characters "two\nt" and leaves the caret
    // behind them, at 5.
    select(0, 3);
    form->mnupaste_Click();
    EXPECT_EQ(text(), "two\nt hree");
    EXPECT_EQ(caret(), 5);

    // Takes out the line break and the "t" after it, which joins the two lines.
    select(3, 5);
    form->mnudel_Click();
    EXPECT_EQ(text(), "two hree");

    form->mnudel_Click(); // nothing selected: nothing deleted
    EXPECT_EQ(text(), "two hree");
}

TEST_F(EditCommands, CutAndCopyWithoutASelectionEmptyTheClipboard)
{
    QApplication::clipboard()->setText("old");
    form->InsertSnippet("abc", 0, false);
    form->mnucopy_Click();
    EXPECT_EQ(QApplication::clipboard()->text(), "");
    // The clipboard is filled again because the copy has just emptied it; otherwise the check
    // after the cut would pass even if the cut did nothing.
    QApplication::clipboard()->setText("old");
    form->mnucut_Click();
    EXPECT_EQ(QApplication::clipboard()->text(), "");
    EXPECT_EQ(text(), "abc");
}

TEST_F(EditCommands, SelectAllAndDeleteAll)
{
    form->InsertSnippet("line 1\nline 2", 0, false);
    form->mnuselall_Click();
    EXPECT_EQ(rt()->textCursor().selectionStart(), 0);
    // 13 is 6 + 1 + 6: the line break counts as one character.
    EXPECT_EQ(rt()->textCursor().selectionEnd(), 13);
    form->mnudelall_Click();
    EXPECT_EQ(text(), "");
}

TEST_F(EditCommands, OnAnEmptyDocumentSelectAllDeleteAllAndFontChangeNothing)
{
    // The dialog gets a font that differs in size from the starting one, so a document wrongly
    // marked modified by the font command would show.
    dialogs.fonts = {QFont("DejaVu Sans", 12)};
    form->mnuselall_Click();
    form->mnudelall_Click();
    form->mnufont_Click();
    EXPECT_EQ(text(), "");
    EXPECT_FALSE(form->isModified());
}

TEST_F(EditCommands, FontAppliesTheDialogsChoiceToTheWholeTextWithoutMarkingItModified)
{
    form->insertReadyMadeText();
    const QFont startFont = rt()->font();
    EXPECT_EQ(startFont.pointSize(), 10);

    dialogs.fonts = {QFont("DejaVu Sans", 14)};
    form->mnufont_Click();
    EXPECT_EQ(rt()->font().family(), "DejaVu Sans");
    EXPECT_EQ(rt()->font().pointSize(), 14);
    // The caret is given back where it was, after the ready-made page, with nothing selected.
    EXPECT_EQ(rt()->textCursor().selectionStart(), text().size());
    EXPECT_EQ(rt()->textCursor().selectionEnd(), text().size());
    EXPECT_FALSE(form->isModified());

    // A cancelled dialog hands back its current values: the font chosen last time.
    form->mnufont_Click();
    // Proves that the dialog really opened a second time, so the unchanged font comes from its
    // answer and not from a command that did nothing.
    EXPECT_EQ(dialogs.fontDialogs, 2);
    EXPECT_EQ(rt()->font().family(), "DejaVu Sans");
    EXPECT_EQ(rt()->font().pointSize(), 14);
}

// Every change of the text after the start-up load marks the document modified, whoever made it.
TEST_F(EditCommands, FontGivesBackTheCaretAndSelection)
{
    rt()->setPlainText("one two three");
    // Selects "two". Had the font command left the whole text selected, the "X" typed below would
    // replace all of it instead of giving "one X three".
    select(4, 7);
    dialogs.fonts = {QFont("Monospace", 14)};
    form->mnufont_Click();
    EXPECT_EQ(rt()->textCursor().selectionStart(), 4);
    EXPECT_EQ(rt()->textCursor().selectionEnd(), 7);
    EXPECT_EQ(rt()->font().pointSize(), 14);
    type("X"); // the next key replaces only what was selected
    EXPECT_EQ(text(), "one X three");
}

// One way to act on the window and whether it must leave the document modified. The action takes
// the base fixture because the derived one is declared only after this struct.
struct ChangeCase
{
    const char* name;
    std::function<void(EditorFixture&, Form2&)> change;
    bool marksModified;
};

// The using lines make the two helpers public here, so that the lambdas of the table, which stand
// outside the class, can reach them by casting the fixture they are given back to this type.
class ModifiedFlag : public EditorFixture, public ::testing::WithParamInterface<ChangeCase>
{
public:
    using EditorFixture::select;
    using EditorFixture::type;
};

TEST_P(ModifiedFlag, FollowsEveryChangeOfTheText)
{
    form->insertReadyMadeText();
    // The ready-made text must not count as a change. If the flag were already set here, the cases
    // that expect it set would pass without doing anything.
    ASSERT_FALSE(form->isModified());
    GetParam().change(*this, *form);
    EXPECT_EQ(form->isModified(), GetParam().marksModified);
}

// Each case starts from the ready-made text with the flag clear. An ASSERT that fails inside a
// lambda leaves only that lambda, and the test body still goes on to compare the flag.
INSTANTIATE_TEST_SUITE_P(
    Changes, ModifiedFlag,
    ::testing::Values(
        ChangeCase{"typing", [](EditorFixture& f, Form2&) { static_cast<ModifiedFlag&>(f).type("a"); }, true},
        ChangeCase{"backspace",
                   [](EditorFixture& f, Form2& w) {
                       QTest::keyClick(w.editingArea(), Qt::Key_Backspace);
                       (void)f;
                   },
                   true},
        ChangeCase{"cut",
                   [](EditorFixture& f, Form2& w) {
                       static_cast<ModifiedFlag&>(f).select(0, 3);
                       w.mnucut_Click();
                   },
                   true},
        ChangeCase{"paste",
                   [](EditorFixture&, Form2& w) {
                       // The clipboard is shared by the whole process, so the case fills it itself
                       // and does not rely on an earlier test.
                       QApplication::clipboard()->setText("pasted");
                       w.mnupaste_Click();
                   },
                   true},
        ChangeCase{"delete",
                   [](EditorFixture& f, Form2& w) {
                       static_cast<ModifiedFlag&>(f).select(0, 3);
                       w.mnudel_Click();
                   },
                   true},
        ChangeCase{"delete all", [](EditorFixture&, Form2& w) { w.mnudelall_Click(); }, true},
        ChangeCase{"snippet", [](EditorFixture&, Form2& w) { w.action("mnualert")->trigger(); }, true},
        ChangeCase{"a tool writing into the editing area",
                   [](EditorFixture&, Form2& w) { w.editingArea()->insertPlainText("if (a) { }"); }, true},
        ChangeCase{"undo after a save",
                   [](EditorFixture& f, Form2& w) {
                       // The file is saved with the snippet in it, so undoing the snippet makes
                       // the text differ from the file and the flag must come back.
                       w.action("mnualert")->trigger();
                       f.dialogs.files = {f.dir.filePath("a.htm")};
                       ASSERT_TRUE(w.mnusave_Click());
                       w.editingArea()->undo();
                   },
                   true},
        ChangeCase{"redo after a save",
                   [](EditorFixture& f, Form2& w) {
                       w.action("mnualert")->trigger();
                       // Undone before the save, so the file holds the text without the snippet;
                       // the redo afterwards is what makes them differ.
                       w.editingArea()->undo();
                       f.dialogs.files = {f.dir.filePath("a.htm")};
                       ASSERT_TRUE(w.mnusave_Click());
                       w.editingArea()->redo();
                   },
                   true},
        ChangeCase{"select all and copy",
                   [](EditorFixture&, Form2& w) {
                       w.mnuselall_Click();
                       w.mnucopy_Click();
                   },
                   false},
        ChangeCase{"font",
                   [](EditorFixture& f, Form2& w) {
                       // The font belongs to the display and not to the saved text, so changing it
                       // leaves the flag alone.
                       f.dialogs.fonts = {QFont("DejaVu Sans", 12)};
                       w.mnufont_Click();
                   },
                   false},
        ChangeCase{"cut with nothing selected", [](EditorFixture&, Form2& w) { w.mnucut_Click(); }, false},
        ChangeCase{"typing then a completed save",
                   [](EditorFixture& f, Form2& w) {
                       static_cast<ModifiedFlag&>(f).type("a");
                       f.dialogs.files = {f.dir.filePath("a.htm")};
                       ASSERT_TRUE(w.mnusave_Click());
                   },
                   false},
        ChangeCase{"typing then New answered No",
                   [](EditorFixture& f, Form2& w) {
                       static_cast<ModifiedFlag&>(f).type("a");
                       // No declines the save, so the typed text is given up and the new document
                       // starts unmodified.
                       f.dialogs.replies = {Reply::No};
                       w.mnunew_Click();
                   },
                   false}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a case's name, so "undo after
        // a save" becomes "undo_after_a_save". Two names must not become equal this way.
        std::string name = info.param.name;
        for (char& ch : name) {
            // isalnum is undefined for negative values, which a plain char can hold, hence the
            // cast.
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

// Del deletes in the editing area (the selection, or the next character); Shift+Del is Delete All.
struct KeyCase
{
    // Used unchanged as the test's name, so it must already keep to letters, digits and
    // underscores.
    const char* name;
    // Equal start and end mean a caret with nothing selected.
    int selectFrom;
    int selectTo;
    Qt::KeyboardModifiers modifiers;
    const char* expected;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeleteKey : public EditorFixture, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(DeleteKey, DeletesAsAUserExpects)
{
    const KeyCase& c = GetParam();
    // Qt gives menu shortcuts such as Shift+Del only to the active window, so the window has to be
    // shown and active before the key is sent.
    showAndActivate();
    form->InsertSnippet("abcdef", 0, true);
    select(c.selectFrom, c.selectTo);
    // With the caret at 2 and nothing selected, Del turns "abcdef" into "abdef". The menu command
    // deletes nothing in that state, so the key must do more than run the command whose shortcut
    // it is.
    QTest::keyClick(rt(), Qt::Key_Delete, c.modifiers);
    EXPECT_EQ(text(), c.expected);
    EXPECT_TRUE(form->isModified());
}

INSTANTIATE_TEST_SUITE_P(Keys, DeleteKey,
                         ::testing::Values(KeyCase{"Del_with_a_selection", 1, 3, Qt::NoModifier, "adef"},
                                           KeyCase{"Del_with_nothing_selected", 2, 2, Qt::NoModifier, "abdef"},
                                           KeyCase{"Shift_Del_deletes_all", 2, 2, Qt::ShiftModifier, ""}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

using MainWindow = EditorFixture;

TEST_F(MainWindow, MenuBarCaptionsAndShortcuts)
{
    QStringList menus;
    for (QAction* a : form->menuBar()->actions()) {
        menus.append(a->text());
    }
    EXPECT_EQ(menus, QStringList({"&File...", "&Edit...", "&JavaScript...", "&Tools...", "&Options...", "&View...",
                                  "&Help..."}));

    struct Item
    {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    };
    // An empty key sequence is a check too: giving a shortcut to one of those items fails the test
    // until this table is changed.
    const Item items[] = {
        {"mnunew", "&New", QKeySequence("Ctrl+N")},
        {"mnuopen", "&Open...", QKeySequence("Ctrl+O")},
        {"mnusave", "&Save", QKeySequence("Ctrl+S")},
        {"mnusaveas", "S&ave As...", QKeySequence("F12")},
        {"mnuprint", "&Print", QKeySequence()},
        {"mnuexit", "E&xit", QKeySequence("Ctrl+F4")},
        {"mnucut", "&Cut", QKeySequence()},
        {"mnucopy", "&Copy", QKeySequence()},
        {"mnupaste", "&Paste", QKeySequence()},
        {"mnuselall", "&Select All", QKeySequence("Ctrl+A")},
        {"mnudel", "&Delete", QKeySequence("Del")},
        {"mnudelall", "&Delete All", QKeySequence("Shift+Del")},
        {"mnufind", "&Find...", QKeySequence("Ctrl+F")},
        {"mnufind2", "Find &Next", QKeySequence("F3")},
        {"mnureplace", "&Replace...", QKeySequence("Ctrl+H")},
        {"mnuconwiz", "&Condition Wizard", QKeySequence()},
        {"mnudatetimewiz", "&Date / Time Wizard", QKeySequence()},
        {"mnupref", "&Preferences...", QKeySequence()},
        {"mnufont", "&Font...", QKeySequence()},
        {"mnuviewnet", "&View using Netscape", QKeySequence()},
        {"mnuintviewer", "&View using Quick View Plus...", QKeySequence()},
        {"mnulivepreview", "&Live Preview", QKeySequence("F5")},
        {"mnuhelp", "&Help", QKeySequence()},
    };
    for (const Item& item : items) {
        QAction* a = form->action(item.name);
        // Ends the test at a name the window does not know, before the pointer is used.
        ASSERT_NE(a, nullptr) << item.name;
        EXPECT_EQ(a->text(), item.caption) << item.name;
        EXPECT_EQ(a->shortcut(), item.shortcut) << item.name;
    }
    QStringList file;
    for (QAction* a : form->menu("mnuf")->actions()) {
        // Separators are kept as "-", so the grouping of the items is checked along with their
        // order.
        file.append(a->isSeparator() ? "-" : a->objectName());
    }
    EXPECT_EQ(file, QStringList({"mnunew", "mnuopen", "-", "mnusave", "mnusaveas", "-", "mnuprint", "-", "mnuexit"}));
    QStringList edit;
    for (QAction* a : form->menu("mnuedit")->actions()) {
        edit.append(a->isSeparator() ? "-" : a->objectName());
    }
    EXPECT_EQ(edit, QStringList({"mnucut", "mnucopy", "mnupaste", "-", "mnuselall", "mnudel", "mnudelall", "-",
                                 "mnufind", "mnufind2", "mnureplace"}));
    QStringList view;
    for (QAction* a : form->menu("mnuv")->actions()) {
        view.append(a->objectName());
    }
    EXPECT_EQ(view, QStringList({"mnuviewnet", "mnuintviewer", "mnulivepreview"}));
    EXPECT_EQ(form->action("no such item"), nullptr);
}

TEST_F(MainWindow, ToolBarButtonsRunTheirMenuItems)
{
    QStringList tooltips;
    QList<QAction*> buttons;
    for (QAction* a : form->toolBar()->actions()) {
        tooltips.append(a->isSeparator() ? "-" : a->toolTip());
        // Separators go into the list as well, so that a button's position here matches its
        // position in the tool bar.
        buttons.append(a);
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->icon().isNull()) << a->toolTip().toStdString();
        }
    }
    EXPECT_EQ(tooltips, QStringList({"New JavaScript Document", "Open existing JavaScript Document",
                                     "Save JavaScript Document", "Print JavaScript Document", "-", "Cut", "Copy",
                                     "Paste", "Delete", "-", "Find string", "-", "Help"}));

    // Positions count from 1 and include the separators, which is why 5, 10 and 12 are left out.
    const QList<std::pair<int, QString>> runs = {{1, "mnunew"},   {2, "mnuopen"}, {3, "mnusave"},  {4, "mnuprint"},
                                                 {6, "mnucut"},   {7, "mnucopy"}, {8, "mnupaste"}, {9, "mnudel"},
                                                 {11, "mnufind"}, {13, "mnuhelp"}};
    for (const auto& [index, item] : runs) {
        // Watches the menu item's own action, so a button with the right tooltip but wired to
        // another item gives a count of 0.
        QSignalSpy spy(form->action(item), &QAction::triggered);
        if (item == "mnuopen") {
            dialogs.files = {QString()};
        } else if (item == "mnusave") {
            dialogs.files = {QString()};
        } else if (item == "mnuprint") {
            // Takes the print job in place of a printer and reports success.
            form->setPrintSink([](const QString&, QString*) { return true; });
        }
        buttons.at(index - 1)->trigger();
        EXPECT_EQ(spy.count(), 1) << "button " << index;
    }
}

TEST_F(MainWindow, StatusBarPanels)
{
    // The panels shown; the notice of a snapshot that cannot be written is not, while snapshots are written.
    QStringList panels;
    for (QLabel* label : form->statusBarWidget()->findChildren<QLabel*>()) {
        // isHidden is true only for a label hidden on its own account; isVisible would also be
        // false for each label of a window that is not shown.
        if (!label->isHidden()) {
            panels.append(label->text());
        }
    }
    // Stops here on a wrong count, since the checks below read the panel at index 4.
    ASSERT_EQ(panels.size(), 5);
    EXPECT_EQ(panels.mid(0, 4), QStringList({"Scriptel 1.0", "CAPS", "NUM", "INS"}));
    EXPECT_FALSE(panels.at(4).isEmpty()); // the time of day

    // Offscreen there is no keyboard whose lights could be read: the lock keys are dimmed, not lit.
    const QList<QLabel*> labels = form->statusBarWidget()->findChildren<QLabel*>();
    EXPECT_FALSE(labels.at(1)->isEnabled());
    EXPECT_FALSE(labels.at(2)->isEnabled());
    EXPECT_FALSE(labels.at(1)->toolTip().isEmpty());
}

TEST_F(MainWindow, InsertKeySwitchesBetweenInsertingAndOverwriting)
{
    form->InsertSnippet("abc", 0, false);
    select(0, 0);
    // The label is looked up by its text once and then held by pointer, because the text is what
    // the Insert key changes.
    QLabel* panel = nullptr;
    for (QLabel* label : form->statusBarWidget()->findChildren<QLabel*>()) {
        if (label->text() == "INS") {
            panel = label;
        }
    }
    ASSERT_NE(panel, nullptr);
    QTest::keyClick(rt(), Qt::Key_Insert);
    EXPECT_EQ(panel->text(), "OVR");
    // Overwriting replaces the "a" and moves the caret to 1. After the switch back, "Y" goes in at
    // that place and pushes "bc" along, giving "XYbc".
    type("X");
    EXPECT_EQ(text(), "Xbc");
    QTest::keyClick(rt(), Qt::Key_Insert);
    EXPECT_EQ(panel->text(), "INS");
    type("Y");
    EXPECT_EQ(text(), "XYbc");
}

TEST_F(MainWindow, EditingAreaStartsInCourierNewTenPointOrTheFixedFont)
{
    const QFont font = rt()->font();
    EXPECT_EQ(font.pointSize(), 10);
    // Where Courier New is not installed the system's fixed-width font must take its place; the
    // size is 10 points either way.
    if (font.family() != "Courier New") {
        EXPECT_EQ(font.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    }
}

TEST_F(MainWindow, RightButtonOpensTheEditMenu)
{
    showAndActivate();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), rt()->mapToGlobal(QPoint(20, 20)));
    // A scroll area receives its mouse and context menu events through its viewport, so the event
    // is sent there.
    QApplication::sendEvent(rt()->viewport(), &event);
    QMenu* edit = form->menu("mnuedit");
    // The menu is still open when sendEvent returns, so it must be opened without waiting for a
    // choice; a blocking menu would hang the test here.
    EXPECT_TRUE(edit->isVisible());
    // An open popup would go on taking the input meant for other widgets.
    edit->hide();
}

struct ResizeCase
{
    const char* name;
    int widthTwips;
    int heightTwips;
    // No value means that the rule leaves the editing area as it is.
    std::optional<std::tuple<int, int, int>> expected; // width, height, right margin
};

TEST_F(MainWindow, ResizeRule)
{
    // The width loses 180 twips, the height 2150, and the margin lies 300 inside the new width:
    // 9480 by 7125 gives 9300, 4975 and 9000. At a height of 1200 the subtraction gives -950,
    // which is raised to 0; at 1199 the rule does not apply.
    const ResizeCase cases[] = {
        {"design size", 9480, 7125, std::tuple{9300, 4975, 9000}},
        {"large", 19200, 14400, std::tuple{19020, 12250, 18720}},
        {"exactly 1200 high: no room left", 3000, 1200, std::tuple{2820, 0, 2520}},
        {"lower than 1200: nothing happens", 3000, 1199, std::nullopt},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto size = Form2::editingAreaSizeFor(c.widthTwips, c.heightTwips);
        // Must stop the test on a mismatch, because the expected value is read below whenever the
        // rule gives a size.
        ASSERT_EQ(size.has_value(), c.expected.has_value());
        if (size) {
            EXPECT_EQ(size->width, std::get<0>(*c.expected));
            EXPECT_EQ(size->height, std::get<1>(*c.expected));
            EXPECT_EQ(size->rightMargin, std::get<2>(*c.expected));
        }
    }

    form->applyResizeRule(9480, 7125);
    const QSize before = rt()->size();
    EXPECT_EQ(before, QSize(twipsToPixels(9300), twipsToPixels(4975)));
    // 1000 is below the limit of 1200, so the width of 3000 must not be taken over either.
    form->applyResizeRule(3000, 1000);
    EXPECT_EQ(rt()->size(), before);
}

TEST_F(MainWindow, ResizingTheWindowResizesTheEditingArea)
{
    showAndActivate();
    form->resize(900, 700);
    // Lets the resize reach the window and its layout before the sizes are read.
    QApplication::processEvents();
    // The rule reads the outer size, frame and title bar included.
    const QSize outer = form->frameGeometry().size();
    EXPECT_EQ(rt()->width(), twipsToPixels(pixelsToTwips(outer.width()) - 180));
    EXPECT_EQ(rt()->height(), twipsToPixels(pixelsToTwips(outer.height()) - 2150));
    // Lines wrap at the right margin, 300 twips inside the area's width.
    EXPECT_EQ(form->rightMarginTwips(), pixelsToTwips(outer.width()) - 180 - 300);
    // QRect::right() is the last pixel inside, so one is added to get the edge that is compared
    // with the margin.
    EXPECT_LE(rt()->viewport()->geometry().right() + 1, twipsToPixels(form->rightMarginTwips()));
    // A second width shows that the wrapping edge follows each resize. The lower bound below, two
    // pixels for rounding, rules out a viewport that is merely too narrow.
    form->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_LE(rt()->viewport()->geometry().right() + 1, twipsToPixels(form->rightMarginTwips()));
    EXPECT_GE(rt()->viewport()->geometry().right() + 1, twipsToPixels(form->rightMarginTwips()) - 2);
    // The area's y counts from its parent, so the parent's own y is added to get the place in the
    // window: 1200 twips below the menu bar.
    EXPECT_EQ(rt()->y() + rt()->parentWidget()->y(), twipsToPixels(1200) + form->menuBar()->height());
}

} // namespace
