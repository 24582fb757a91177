/*
 * Builds the selection on a separate cursor and hands it to the editing area in one step, once the
 * area's inactive highlight colours equal its active ones.
 */
#include "MatchSelection.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

// A match stays visibly selected while the Find or Replace window or another window has the focus.
void keepSelectionVisible(QPlainTextEdit* area)
{
    QPalette palette = area->palette();
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor highlighted = palette.color(QPalette::Active, QPalette::HighlightedText);
    // After the first match the colours already agree, so later matches set no palette.
    if (palette.color(QPalette::Inactive, QPalette::Highlight) == highlight &&
        palette.color(QPalette::Inactive, QPalette::HighlightedText) == highlighted) {
        return;
    }
    palette.setColor(QPalette::Inactive, QPalette::Highlight, highlight);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, highlighted);
    area->setPalette(palette);
}

} // namespace

void selectMatch(QPlainTextEdit* area, qsizetype start, qsizetype end)
{
    QTextCursor cursor(area->document());
    // The anchor goes to start and the caret to end: 4 and 9 select characters 4 to 8.
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    keepSelectionVisible(area);
    area->setTextCursor(cursor);
    area->ensureCursorVisible();
}
