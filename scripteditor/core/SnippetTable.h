#pragma once

// The JavaScript insertion commands: one table of the 92 pieces of text the "&JavaScript..." menu
// inserts, and the shape of that menu. The main window builds its menus and buttons from this data and
// runs every command through one insertion routine.

#include <QList>
#include <QString>

struct Snippet
{
    QString itemName;  // the menu item's name, "mnualert"
    QString caption;   // menu text as stored, "&" marks the access key
    QString text;      // the characters inserted, line breaks as '\n'
    int caretBack = 0; // 0, or how many characters back from the end of the text the caret is left
};

// All 92 commands, in menu order.
const QList<Snippet>& snippetTable();

// One node of the "&JavaScript..." menu tree: a submenu (children) or a command (snippet >= 0, an index
// into snippetTable()).
struct MenuNode
{
    QString name;
    QString caption;
    int snippet = -1;
    QList<MenuNode> children;
};

// The "&JavaScript..." menu (mnuj) with its submenus and commands, in display order.
const MenuNode& javaScriptMenu();

// The submenu whose opening inserts "document.location" at the caret each time.
inline constexpr const char* kLocationMenuName = "mnulocation";
QString locationMenuText();

// The page text a new document starts with when the "ReadyText" setting is on, as the four pieces it is
// inserted in; together twelve lines, no line break after the last.
QStringList readyMadeTextPieces();
