/*
 * Checks the commands that insert script text from the JavaScript menu, working through the form's
 * real menu actions and editing area. One table pairs each command with its inserted text and
 * caret place; it feeds a parameterised test and is also compared with the menu's own entries, so
 * the two cannot drift apart. The remaining tests cover the menu tree, a submenu that inserts when
 * it opens, undo, the modified state and the row of menu buttons. Where New is used on a changed
 * document, the reply to its question has to be queued before the call.
 */
#include "EditorFixture.h"
#include "Twips.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <functional>

namespace {

// Every command: what it inserts and the text that follows the caret afterwards ("" = caret at the end).
struct SnippetCase
{
    // Object name of the action, used to look it up in the form. It also becomes the test's name,
    // so it must be unique in the table and hold only letters, digits and underscores.
    const char* item;
    // The full inserted text, compared character for character, so its spelling, capitals and line
    // breaks all count.
    const char* text;
    // Must be the tail of the text, because the caret's place is worked out from its length rather
    // than written down as a number.
    const char* afterCaret;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct. Without it a failing case would be described by the struct's raw bytes.
void PrintTo(const SnippetCase& c, std::ostream* os)
{
    *os << c.item;
}

// The order matters: it is the order of the menu's entries walked depth first, with a submenu's
// commands standing where the submenu does. A new command has to be added here at the matching
// place.
const SnippetCase kSnippets[] = {
    // Structure
    {"mnuinsscript",
     "<SCRIPT LANGUAGE=\"JavaScript\">\n<!-- Start hiding from older browsers\n\n Finish hiding -->\n</SCRIPT>",
     "\n Finish hiding -->\n</SCRIPT>"},
    {"mnuinsfunction", "function nameoffunction()\n{\n}", "\n}"},
    {"mnuinscomment", "// Comment here", ""},
    {"mnuvarstr", "Var variable1=\"\";", "\";"},
    {"mnucondition", "if variable1\n == variable2 \n{ }\nElse{ }", " }\nElse{ }"},
    // Window
    {"mnuwname", "window.name", ""},
    {"mnudefstatus", "window.defaultStatus", ""},
    {"mnustatus", "window.status", ""},
    {"mnualert", "window.alert(msg)", "msg)"},
    {"mnuopenwindow", "window.open(url, windowName, windowFeatures, width, height)",
     "url, windowName, windowFeatures, width, height)"},
    {"mnucleartimeout", "window.clearTimeout(time)", "time)"},
    {"mnuclose", "window.close(close1, close2)", "close1, close2)"},
    {"mnuconfirm", "window.confirm(msg)", "msg)"},
    {"mnufireon", "window.fireOnLoad()", ""},
    {"mnufireoff", "window.fireOnUnload()", ""},
    {"mnunav", "window.navigate(url)", "url)"},
    {"mnuprompt", "window.prompt(msg, InitialText)", "msg, InitialText)"},
    {"mnutoolbar", "window.toolbar = Yes", ""},
    {"mnusettimeout", "window.setTimeout(expression, milliseconds, language)", "expression, milliseconds, language)"},
    {"mnulochref", "window.location.href = \"\"", "\""},
    // Document
    {"mnucookie", "document.cookie", ""},
    {"mnubgcolor", "document.bgColor", ""},
    {"mnufgcolor", "document.fgColor", ""},
    {"mnulinkcolor", "document.LinkColor", ""},
    {"mnualinkcolor", "document.aLinkColor", ""},
    {"mnuvlinkcolor", "document.vLinkColor", ""},
    {"mnulastmodified", "document.lastModified", ""},
    {"mnuloc", "document.location", ""},
    {"mnurefferer", "document.refferer", ""},
    {"mnutitle", "document.title", ""},
    {"mnuclear", "document.clear()", ""},
    {"mnudocclose", "document.close()", ""},
    {"mnudocopen", "document.open(mimetype)", "mimetype)"},
    {"mnuwrite", "document.write(writearray)", "writearray)"},
    {"mnuwriteline", "document.writeln(writearray)", "writearray)"},
    // Anchors / Links, Forms, Frames
    {"mnualen", "document.anchors.length", ""},
    {"mnullen", "document.links.length", ""},
    {"mnuacount", "document.anchors.count()", ""},
    {"mnuaitem", "document.anchors.item(item)", "item)"},
    {"mnulcount", "document.links.count()", ""},
    {"mnulitem", "document.links.item(item)", "item)"},
    {"mnul", "document.forms.length", ""},
    {"mnufcount", "document.forms.count()", ""},
    {"mnufitem", "document.forms.item(item)", "item)"},
    {"mnufrcount", "frames.count", ""},
    {"mnufrlength", "frames.length", ""},
    {"mnufritem", "frames.Item(index)", "index)"},
    // History and Location Properties
    {"mnuhl", "history.length", ""},
    {"mnuback", "history.back(distance)", "distance)"},
    {"mnufor", "history.forward(distance)", "distance)"},
    {"mnugo", "history.go(distance)", "distance)"},
    {"mnuhash", "location.hash", ""},
    {"mnuhost", "location.host", ""},
    {"mnuhostname", "location.hostname", ""},
    {"mnulhref", "location.href", ""},
    {"mnupathname", "location.pathname", ""},
    {"mnuport", "location.port", ""},
    {"mnuprotocol", "location.protocol", ""},
    {"mnusearch", "location.search", ""},
    // Variables
    {"mnustring", "Var Variable=\"Text\";", "Text\";"},
    {"mnuabs", "Var Variable=Abs();", ");"},
    {"mnuarc", "Var Variable=arccos();", ");"},
    {"mnuarcsine", "Var Variable=arcsin();", ");"},
    {"mnuarctangent", "Var Variable=arctan();", ");"},
    {"mnuceil", "Var Variable=Ceil();", ");"},
    {"mnucos", "Var Variable=Cos();", ");"},
    {"mnuexp", "Var Variable=Exp();", ");"},
    {"mnusqrt", "Var Variable=sqrt();", ");"},
    {"mnufl", "Var Variable=Floor();", ");"},
    {"mnulog", "Math.log(Variable);", "Variable);"},
    {"mnumax", "Var Variable=math.max(x,y);", "x,y);"},
    {"mnumin", "Var Variable=math.min(x,y);", "x,y);"},
    {"mnupower", "Var Variable=math.pow(y,w);", "y,w);"},
    {"mnurandom", "Var Variable=math.random();", ");"},
    {"mnuround", "Var Variable=math.round(x);", "x);"},
    {"mnusinus", "Var Variable=Sin();", ");"},
    {"mnutangent", "Var Variable=tan();", ");"},
    // Time / Date
    {"mnusetdate", "date.SetDate()", ")"},
    {"mnusettime", "date.SetTime()", ")"},
    {"mnunewdate", "Date = new Date();", ""},
    {"mnugdate", "date.getdate()", ""},
    {"mnugyear", "date.getyear()", ""},
    {"mnugmonth", "date.getmonth()", ""},
    {"mnugday", "date.getday()", ""},
    {"mnugtime", "date.gettime()", ""},
    {"mnughours", "date.gethours()", ""},
    {"mnugmin", "date.getminutes()", ""},
    {"mnugsec", "date.getseconds()", ""},
    {"mnugtoffset", "date.timezoneoffset()", ""},
    {"mnuparse", "date.parse()", ""},
    {"mnutogmt", "date.toGMTString()", ""},
    {"mnutoloc", "tolocalestring(x)", "x)"},
};

// The parameter interface is not a test class by itself; the fixture base supplies that part along
// with the form.
class SnippetCommand : public EditorFixture, public ::testing::WithParamInterface<SnippetCase>
{
};

// Each command runs twice, first into an empty document and then over a selection in the middle of
// a text, so that both the insertion and the replacement are seen to put the caret at the same
// place within the snippet.
TEST_P(SnippetCommand, InsertsItsTextAndLeavesTheCaretWhereTypingGoesOn)
{
    const SnippetCase& c = GetParam();
    const QString inserted = QString::fromUtf8(c.text);
    // For "window.alert(msg)" with "msg)" after the caret this is 17 - 4 = 13, just behind the
    // opening bracket. An empty tail gives the full length, the caret at the end.
    const int caretInText = inserted.size() - QString::fromUtf8(c.afterCaret).size();
    // The subtraction above means something only if the tail really ends the text, so a mistyped
    // table entry stops here instead of showing up as a wrong caret.
    ASSERT_TRUE(inserted.endsWith(QString::fromUtf8(c.afterCaret)));
    QAction* item = form->action(QString::fromLatin1(c.item));
    ASSERT_NE(item, nullptr);
    // Keyboard focus is only reported for a widget in the active window, and the focus is checked
    // below.
    showAndActivate();

    // Into an empty document.
    item->trigger();
    EXPECT_EQ(text(), inserted);
    EXPECT_EQ(caret(), caretInText);
    // The placeholder after the caret is left unselected, and the editing area has the focus, so
    // the next key typed goes in at the caret.
    EXPECT_FALSE(rt()->textCursor().hasSelection());
    EXPECT_TRUE(rt()->hasFocus());

    // Over a selection: the selection is replaced.
    dialogs.replies = {Reply::No};
    // The first insertion left the document modified, so New asks a question; the reply queued
    // just above answers it.
    form->mnunew_Click();
    form->InsertSnippet("abcXYZdef", 0, false);
    // Covers exactly "XYZ", leaving three characters on each side to show that nothing beyond the
    // selection is touched.
    select(3, 6);
    item->trigger();
    EXPECT_EQ(text(), "abc" + inserted + "def");
    // The snippet now starts at 3, so the alert example puts the caret at 3 + 13 = 16.
    EXPECT_EQ(caret(), 3 + caretInText);
}

INSTANTIATE_TEST_SUITE_P(All, SnippetCommand, ::testing::ValuesIn(kSnippets),
                         [](const ::testing::TestParamInfo<SnippetCase>& info) {
                             // Names each case after its command, so that a single one can be
                             // picked with a test filter.
                             return std::string(info.param.item);
                         });

using Snippets = EditorFixture;

// Comparing ordered lists catches a command missing from the table, one missing from the menu, and
// one that has moved.
TEST_F(Snippets, TheTableHoldsExactlyTheseCommands)
{
    QStringList expected;
    for (const SnippetCase& c : kSnippets) {
        expected.append(QString::fromLatin1(c.item));
    }
    QStringList leaves;
    // A named std::function, captured by reference, lets the lambda call itself for submenus.
    std::function<void(QMenu*)> collect = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->menu()) {
                // An entry that opens a submenu is not listed itself, only what lies beneath it.
                // The Location Properties submenu, which inserts text on opening, is therefore
                // absent from the table and has its own test.
                collect(a->menu());
            } else if (!a->isSeparator()) {
                leaves.append(a->objectName());
            }
        }
    };
    collect(form->menu("mnuj"));
    EXPECT_EQ(leaves, expected);
}

// The menu tree: each submenu's entries in order, captions with their access keys.
TEST_F(Snippets, TheJavaScriptMenuTree)
{
    // Captions are matched exactly, down to the ampersand before an access key and the blank that
    // ends "Round ".
    const QList<std::pair<QString, QStringList>> tree = {
        {"mnuj",
         {"&Structure", "&Window", "&Document", "&Anchors / Links", "&Forms", "Frames", "&History",
          "&Location Properties", "&Variables", "&Time / Date"}},
        {"mnustructure", {"Insert Script", "Function", "Comment", "Variable", "Condition"}},
        {"mnuwindow",
         {"&Properties", "Alert", "Open Window", "ClearTimeOut", "Close", "Confirm", "FireOnLoad", "FireOnUnload",
          "Navigate", "Prompt", "Toolbar", "SetTimeOut", "Location HREF"}},
        {"mnuwinprop", {"Name", "Default Status", "Status"}},
        {"mnudocument", {"&Properties", "Clear", "Close", "Open", "Write", "WriteLine"}},
        {"mnudocmethods",
         {"Cookie", "BgColor", "FgColor", "Link Color", "Activated Doc Link Color", "Visited Link Color",
          "Last Modified", "Location", "Refferer", "Title"}},
        {"mnuanchors", {"&Properties", "Anchors Count", "Anchors Item", "Links Count", "Links Item"}},
        {"mnualprop", {"Anchors Length", "Links Length"}},
        {"mnuforms", {"&Properties", "Count", "Item"}},
        {"mnuprpr", {"Length"}},
        {"mnuframes", {"&Properties", "Item"}},
        {"mnuprpr2", {"Count", "Length"}},
        {"mnuhistory", {"&Properties", "Back", "Forward", "Go"}},
        {"mnuprpr3", {"Length"}},
        {"mnulocation", {"Hash", "Host", "HostName", "HREF", "Pathname", "Port", "Protocol", "Search"}},
        {"mnuvariables",
         {"String", "Abs variable", "Arc Cosine", "Arc Sine", "Arc Tangent", "Ceil", "Cos", "Exp", "Square Root",
          "Floor", "Logarithm", "Max", "Min", "Power", "Random", "Round ", "Sinus", "Tangent"}},
        {"mnutimedate",
         {"&Setting", "New Date", "Get Date", "Get Year", "Get Month", "Get Day", "Get Time", "Get Hours",
          "Get Minutes", "Get Seconds", "Get Time Zone Offset", "Parse", "To GMT String", "To Locate String"}},
        {"mnus", {"Set Date", "Set Time"}},
    };
    for (const auto& [name, captions] : tree) {
        QMenu* menu = form->menu(name);
        ASSERT_NE(menu, nullptr) << name.toStdString();
        QStringList shown;
        for (QAction* a : menu->actions()) {
            // Separators are not skipped here, so one added to a listed menu would lengthen the
            // list and fail the comparison.
            shown.append(a->text());
        }
        EXPECT_EQ(shown, captions) << name.toStdString();
    }
    // Several submenus share the caption "&Properties", so captions alone cannot tell which one
    // hangs where. Comparing the first action with the submenu's own action settles it.
    const QList<std::pair<QString, QString>> firstSubmenus = {
        {"mnuwindow", "mnuwinprop"}, {"mnudocument", "mnudocmethods"}, {"mnuanchors", "mnualprop"},
        {"mnuforms", "mnuprpr"},     {"mnuframes", "mnuprpr2"},        {"mnuhistory", "mnuprpr3"},
        {"mnutimedate", "mnus"}};
    for (const auto& [menu, sub] : firstSubmenus) {
        EXPECT_EQ(form->menu(menu)->actions().constFirst(), form->menu(sub)->menuAction()) << menu.toStdString();
    }
}

// Opening this submenu is itself a command: it inserts "document.location" without any entry being
// chosen.
TEST_F(Snippets, OpeningLocationPropertiesInsertsEachTime)
{
    QMenu* location = form->menu("mnulocation");
    form->InsertSnippet("x = ", 0, false);
    for (int i = 0; i < 2; ++i) {
        // popup() returns at once instead of waiting for a choice, and hiding the menu makes the
        // next round a new opening.
        location->popup(QPoint(10, 10));
        location->hide();
    }
    // Two openings add 17 characters each behind the 4 already there, with nothing put between
    // them, so the caret ends at 38.
    EXPECT_EQ(text(), "x = document.locationdocument.location");
    EXPECT_EQ(caret(), text().size());
    EXPECT_TRUE(form->isModified());
}

// The second command inserts inside the first one's text, at the caret left on the empty line. The
// two undo steps must still come apart: one takes out only the alert, the next the whole script
// block, and "abc" remains.
TEST_F(Snippets, OneUndoTakesBackOneInsertion)
{
    form->InsertSnippet("abc", 0, false);
    form->action("mnuinsscript")->trigger();
    form->action("mnualert")->trigger();
    rt()->undo();
    EXPECT_EQ(
        text(),
        "abc<SCRIPT LANGUAGE=\"JavaScript\">\n<!-- Start hiding from older browsers\n\n Finish hiding -->\n</SCRIPT>");
    rt()->undo();
    EXPECT_EQ(text(), "abc");
}

TEST_F(Snippets, EveryInsertionMarksTheDocumentModified)
{
    form->action("mnucookie")->trigger();
    EXPECT_TRUE(form->isModified());
    dialogs.replies = {Reply::No};
    form->mnunew_Click();
    // The modified state is seen from outside as well: New asks exactly one question after a
    // single insertion.
    EXPECT_EQ(dialogs.questions.size(), 1);
}

struct MenuButtonCase
{
    const char* button;
    const char* caption;
    // Place and width are in twips, 1440 to the inch, and go through the same conversion before
    // they are compared with the button's pixels. Some neighbours overlap by 15 twips: the button
    // at 2760 ends at 3855, while the next starts at 3840.
    int leftTwips;
    int widthTwips;
    const char* menu;
};

TEST_F(Snippets, TheEightButtonsOpenTheirMenusAtThePointer)
{
    const MenuButtonCase buttons[] = {
        {"SSCommand6", "&All commands", 0, 1335, "mnuj"},
        // The menu bar owns T, H and V: those buttons show their captions without an underlined letter.
        {"SSCommand4", "Tools", 1320, 1335, "mnutools"},
        {"SSCommand1", "&Structure", 2760, 1095, "mnustructure"},
        {"SSCommand2", "&Window", 3840, 1095, "mnuwindow"},
        {"SSCommand3", "&Document", 4920, 1095, "mnudocument"},
        {"SSCommand5", "History", 6000, 1095, "mnuhistory"},
        {"SSCommand7", "Variables", 7080, 1095, "mnuvariables"},
        {"SSCommand8", "Time / Date", 8160, 1095, "mnutimedate"},
    };
    showAndActivate();
    for (const MenuButtonCase& b : buttons) {
        SCOPED_TRACE(b.button);
        QPushButton* button = form->menuButton(b.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_EQ(button->x(), twipsToPixels(b.leftTwips));
        EXPECT_EQ(button->width(), twipsToPixels(b.widthTwips));
        QMenu* menu = form->menu(b.menu);
        // The cursor is set and read in screen coordinates, so a point within the form has to be
        // mapped first.
        const QPoint pointer = form->mapToGlobal(QPoint(300, 200));
        QCursor::setPos(pointer);
        button->click();
        // The menu is already open when click() returns, so the button does not wait for a choice
        // to be made.
        EXPECT_TRUE(menu->isVisible());
        // Some platforms do not let a program move the pointer; the menu's place is compared only
        // where the move took effect.
        if (QCursor::pos() == pointer) {
            EXPECT_EQ(menu->pos(), pointer);
        }
        // Closed again so that the next button starts with no menu open.
        menu->hide();
    }
    // The Tools button's menu carries the very items of the Tools menu, so connecting them serves both.
    EXPECT_TRUE(form->menu("mnutools")->actions().contains(form->action("mnuconwiz")));
    EXPECT_TRUE(form->menu("mnutools")->actions().contains(form->action("mnudatetimewiz")));
}

} // namespace
