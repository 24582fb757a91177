#pragma once

// Keeping windows on the screen: the layouts are fixed in twips for a 640 × 480 screen at 96 dots per
// inch, which at 2x scaling or on a small screen can be larger than the screen itself.

#include <QSize>

class QWidget;

// The factor (at most 1) by which a window whose inner size is `inner` pixels must shrink so that it and
// its frame fit the available area of the screen it will show on.
double shrinkToFit(const QWidget* window, QSize inner);

// Makes a top-level window no larger than the available area of its screen and moves it wholly onto it;
// with `centre` it goes to the middle of the screen.
void placeOnScreen(QWidget* window, bool centre);

// The same, centred over `over` (another window) as far as the screen allows.
void placeOver(QWidget* window, const QWidget* over);

// Places a dialog each time it is shown, before it reaches the screen: centred over its parent's window,
// no larger than the screen leaves room for. For dialogs that would otherwise take their natural size,
// Qt's own among them.
void keepOnScreen(QWidget* dialog);
