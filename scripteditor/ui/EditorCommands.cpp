/*
 * Builds the table of commands once and ties each item to the code it runs. The helpers fill in
 * the fields that a kind of row uses and leave the rest empty. Handlers are plain functions that
 * are given the window when they run, so the table belongs to no window; they call the window
 * itself or, through the tool template, a method of its tools object. Row order matters: items
 * follow the menu they belong to.
 */
#include "EditorCommands.h"

#include "EditorTools.h"
#include "Form2.h"

namespace {

// The row keeps the pointers, not copies, so names and captions must outlive the table, as string
// literals do. This holds for the other helpers too.
EditorCommand menu(const char* name, const char* caption)
{
    return {EditorCommand::Menu, name, caption, {}, nullptr, {}};
}

EditorCommand separator(const char* name)
{
    // The empty button has no tooltip, which is what makes the tool bar skip a row.
    return {EditorCommand::Separator, name, nullptr, {}, nullptr, {}};
}

// `run` is a plain function pointer, so a lambda given here cannot capture anything. An empty
// shortcut means none, and leaving out `button` keeps the item off the tool bar.
EditorCommand item(const char* name, const char* caption, QKeySequence shortcut, void (*run)(Form2&),
                   ToolBarButton button = {})
{
    return {EditorCommand::Item, name, caption, shortcut, run, button};
}

// Handlers of the tools, which the main window carries.
template <void (EditorTools::*command)()> void tool(Form2& window)
{
    (window.tools()->*command)();
}

} // namespace

// The same list is returned at each call. The tool bar keeps addresses of its buttons until the
// pictures are loaded, so the list must stay unchanged and in place.
const QList<EditorCommand>& editorCommands()
{
    // Tool bar indexes follow from this order, with separators counted: New, Open, Save and Print
    // are 1 to 4, the separator before Cut is 5 and Cut is 6. A button added or moved here shifts
    // the indexes after it.
    static const QList<EditorCommand> commands = {
        menu("mnuf", "&File..."),
        item("mnunew", "&New", Qt::CTRL | Qt::Key_N, [](Form2& w) { w.mnunew_Click(); },
             {"document-new", QStyle::SP_FileIcon, "N", "New JavaScript Document"}),
        item("mnuopen", "&Open...", Qt::CTRL | Qt::Key_O, [](Form2& w) { w.mnuopen_Click(); },
             {"document-open", QStyle::SP_DialogOpenButton, "O", "Open existing JavaScript Document"}),
        separator("nullara"),
        item("mnusave", "&Save", Qt::CTRL | Qt::Key_S, [](Form2& w) { w.mnusave_Click(); },
             {"document-save", QStyle::SP_DialogSaveButton, "S", "Save JavaScript Document"}),
        item("mnusaveas", "S&ave As...", Qt::Key_F12, [](Form2& w) { w.mnusaveas_Click(); }),
        separator("null"),
        item("mnuprint", "&Print", {}, [](Form2& w) { w.mnuprint_Click(); },
             {"document-print", QStyle::SP_CustomBase, "P", "Print JavaScript Document"}),
        separator("null2"),
        item("mnuexit", "E&xit", Qt::CTRL | Qt::Key_F4, [](Form2& w) { w.mnuexit_Click(); }),

        menu("mnuedit", "&Edit..."),
        item("mnucut", "&Cut", {}, [](Form2& w) { w.mnucut_Click(); },
             {"edit-cut", QStyle::SP_CustomBase, "X", "Cut", true}),
        item("mnucopy", "&Copy", {}, [](Form2& w) { w.mnucopy_Click(); },
             {"edit-copy", QStyle::SP_CustomBase, "C", "Copy"}),
        item("mnupaste", "&Paste", {}, [](Form2& w) { w.mnupaste_Click(); },
             {"edit-paste", QStyle::SP_CustomBase, "V", "Paste"}),
        separator("null3"),
        item("mnuselall", "&Select All", Qt::CTRL | Qt::Key_A, [](Form2& w) { w.mnuselall_Click(); }),
        item("mnudel", "&Delete", Qt::Key_Delete, [](Form2& w) { w.mnudel_Click(); },
             {"edit-delete", QStyle::SP_TrashIcon, "D", "Delete"}),
        item("mnudelall", "&Delete All", Qt::SHIFT | Qt::Key_Delete, [](Form2& w) { w.mnudelall_Click(); }),
        separator("mnunull"),
        item("mnufind", "&Find...", Qt::CTRL | Qt::Key_F, tool<&EditorTools::find>,
             {"edit-find", QStyle::SP_FileDialogContentsView, "F", "Find string", true}),
        item("mnufind2", "Find &Next", Qt::Key_F3, tool<&EditorTools::findNext>),
        item("mnureplace", "&Replace...", Qt::CTRL | Qt::Key_H, tool<&EditorTools::replace>),

        menu("mnuj", "&JavaScript..."),

        menu("mnutools", "&Tools..."),
        item("mnuconwiz", "&Condition Wizard", {}, tool<&EditorTools::conditionsWizard>),
        item("mnudatetimewiz", "&Date / Time Wizard", {}, tool<&EditorTools::dateTimeWizard>),

        menu("mnuopt", "&Options..."),
        item("mnupref", "&Preferences...", {}, [](Form2& w) { w.mnupref_Click(); }),
        item("mnufont", "&Font...", {}, [](Form2& w) { w.mnufont_Click(); }),

        menu("mnuv", "&View..."),
        item("mnuviewnet", "&View using Netscape", {}, tool<&EditorTools::viewUsingNetscape>),
        item("mnuintviewer", "&View using Quick View Plus...", {}, tool<&EditorTools::viewUsingQuickViewPlus>),
        item("mnulivepreview", "&Live Preview", Qt::Key_F5, tool<&EditorTools::livePreview>),

        menu("mnuh", "&Help..."),
        item("mnuhelp", "&Help", {}, tool<&EditorTools::help>,
             {"help-contents", QStyle::SP_DialogHelpButton, "?", "Help", true}),
    };
    return commands;
}
