#pragma once

// How Find and Replace show what they found in the editing area.

#include <QtGlobal>

class QPlainTextEdit;

// Selects [start, end) of the editing area's text and scrolls it into view. The selection stays visibly
// selected while a tool window has the focus.
void selectMatch(QPlainTextEdit* area, qsizetype start, qsizetype end);
