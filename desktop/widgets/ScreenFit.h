#pragma once

// Keeping windows on the screen. Both programs lay their windows out in twips for a 640 × 480 screen at 96
// dots per inch, and Qt's own dialogs take their natural size; at 2x scaling or on a small screen either can
// reach past the screen's edge.

#include <QSize>

class QWidget;

// The factor (at most 1) by which a window whose inner size is `inner` pixels must shrink so that it and
// its frame fit the available area of the screen it will show on.
double shrinkToFit(const QWidget* window, QSize inner);

// Makes a top-level window no larger than the available area of its screen and moves it wholly onto it;
// with `centre` it goes to the middle of the screen.
void placeOnScreen(QWidget* window, bool centre);

// The same, centred over `over` (another window) as far as the screen allows; in the middle of the screen
// when `over` is not shown.
void placeOver(QWidget* window, const QWidget* over);

// Fits a window on its screen each time it is shown, before it reaches the screen: no larger than the screen
// leaves room for, and moved wholly onto it. With `overParent` it is centred over its parent's window (for
// dialogs, Qt's own among them); otherwise it stays where it was placed as far as the screen allows.
void keepOnScreen(QWidget* window, bool overParent = false);
