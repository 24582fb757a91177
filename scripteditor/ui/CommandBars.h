#pragma once

// The main window's two rows of commands under the menu bar: the tool bar, whose buttons run menu items
// from the command table, and the eight menu buttons, each opening one of the JavaScript menus.

#include <QHash>
#include <QList>
#include <QToolBar>

#include <functional>

class QPushButton;
struct ToolBarButton;

class EditorToolBar : public QToolBar
{
    Q_OBJECT

public:
    // One button per command-table entry that has one, in table order; each runs its menu item through
    // itemChosen. The pictures come later (ensureIcons), when the window is on the screen.
    explicit EditorToolBar(QWidget* parent);

    // The menu item the button at `index` runs (buttons count from 1, separators included, as the tool bar
    // reports them); empty for a separator or an index out of range.
    QString itemAt(int index) const { return items_.value(index); }
    // Looks the pictures up in the icon theme, once.
    void ensureIcons();

signals:
    void itemChosen(const QString& itemName);

private:
    QHash<int, QString> items_;
    QList<std::pair<QAction*, const ToolBarButton*>> pendingIcons_;
};

// Makes the eight menu buttons on `parent`, `lift` pixels above their designed place (the tool bar above
// them takes that room), and gives them in design order ("SSCommand6", "SSCommand4", "SSCommand1"...).
// A button whose access letter is among `usedLetters` (the menu bar's) or an earlier button's keeps its
// caption but gives the letter up. `open` gets the menu's name and where it should open: under the button
// when the keyboard pressed it, at the mouse pointer otherwise.
QList<QPushButton*> makeMenuButtons(QWidget* parent, int lift, QList<QKeySequence> usedLetters,
                                    const std::function<void(const QString& menuName, const QPoint& at)>& open);
