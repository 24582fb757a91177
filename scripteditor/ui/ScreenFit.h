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
