#include "EditingArea.h"

#include <QScrollBar>

#include <algorithm>

void EditingArea::setRightMargin(int pixels)
{
    rightMargin_ = std::max(0, pixels);
    applyRightMargin();
}

void EditingArea::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    applyRightMargin();
}

void EditingArea::applyRightMargin()
{
    // Where the text area would end without a margin of ours; the blank room goes between the text and
    // the scroll bar.
    const int naturalRight = viewport()->geometry().right() + 1 + viewportMargins().right();
    const int blank = rightMargin_ > 0 ? std::max(0, naturalRight - rightMargin_) : 0;
    if (blank != viewportMargins().right()) {
        setViewportMargins(0, 0, blank, 0);
    }
}
