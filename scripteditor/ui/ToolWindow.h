#pragma once

// What the editor's small tool windows (the wizards, Find, Replace, the viewer dialog) have in common: a
// fixed-size window with a small title bar and no minimize or maximize button, laid out in twips, shown
// without blocking the main window and hidden rather than closed so its fields keep their contents.
//
// Their keys: Enter on a focused button presses that button, Enter elsewhere presses the default button,
// Esc is Cancel (reject(), which each window makes its Cancel), and the window's own access letters win over
// the main window's while it is active.

#include <QDialog>

class QLineEdit;

class ToolWindow : public QDialog
{
    Q_OBJECT
public:
    // `width` and `height` are the inner size in twips.
    ToolWindow(const QString& caption, int width, int height, QWidget* parent);

    // Shows the window without blocking its owner and brings it to the front, with the focus in its entry
    // field (when it has one) and the field's text selected, so that typing replaces it.
    void showModeless();

protected:
    // Places `widget` at a position given in twips. A width or height of 0 takes the widget's own size;
    // a width is never more than the widget needs when `shrink` is set, so that neighbouring option
    // buttons and labels do not lie over each other.
    void place(QWidget* widget, int left, int top, int width = 0, int height = 0, bool shrink = false) const;

    // The field that takes the focus each time the window shows.
    void setEntryField(QLineEdit* field) { entryField_ = field; }

    void keyPressEvent(QKeyEvent* event) override;

private:
    int pixels(int twips) const;

    // How much wider this platform's dialog font is than the one the twips layouts were drawn for; the
    // layout grows by that much so captions keep their room. Never below 1.
    double scale_ = 1.0;
    QLineEdit* entryField_ = nullptr;
};
