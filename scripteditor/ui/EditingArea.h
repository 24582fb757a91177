#pragma once

// The main window's editing area: a plain-text editor whose lines wrap at a right margin measured from its
// left edge, as the resize rule sets it, rather than at whatever width the widget has.

#include <QPlainTextEdit>

class EditingArea : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

    // Pixels from the area's left edge at which lines wrap; 0 wraps at the area's own width.
    void setRightMargin(int pixels);
    int rightMargin() const { return rightMargin_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyRightMargin();

    int rightMargin_ = 0;
};
