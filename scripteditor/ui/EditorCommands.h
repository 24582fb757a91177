#pragma once

// The main window's menu bar and tool bar as one table: each menu, then its items and separators in menu
// order, each item with its caption ("&" marks the access key), shortcut, handler and, when it has a tool
// bar button, that button's picture and tooltip. The tool bar shows its buttons in table order.

#include <QKeySequence>
#include <QList>
#include <QStyle>

class Form2;

struct ToolBarButton
{
    const char* theme = nullptr;                             // the desktop theme's icon name; nullptr: none
    QStyle::StandardPixmap standard = QStyle::SP_CustomBase; // the style's own picture; SP_CustomBase: none
    const char* sign = nullptr;                              // drawn when neither gives a picture
    const char* tooltip = nullptr;
    bool separatorBefore = false;
};

struct EditorCommand
{
    enum Kind { Menu, Item, Separator };
    Kind kind = Item;
    const char* name = nullptr;    // "mnuf", "mnunew"; a separator's own name
    const char* caption = nullptr; // nullptr for a separator
    QKeySequence shortcut;
    void (*run)(Form2&) = nullptr; // an item's handler
    ToolBarButton button;          // theme and sign nullptr: not on the tool bar
};

// The menu bar's menus with their items, in order. "mnuj" stays empty here: its commands come from the
// snippet table.
const QList<EditorCommand>& editorCommands();
