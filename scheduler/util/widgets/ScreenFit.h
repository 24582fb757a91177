#pragma once

// Keeping windows on the screen. The dialogs are laid out in twips for a 640 × 480 screen at 96 dots per
// inch, and Qt's own dialogs take their natural size; at 2x scaling or on a small screen either can reach
// past the screen's edge.

class QWidget;

// Makes a top-level window no larger than the screen's available area leaves room for, its frame included
// (a window of fixed size keeps its size), and moves it wholly inside the area. With `over`, the window is
// first centred over that one, as far as the area allows.
void fitOnScreen(QWidget* window, const QWidget* over = nullptr);

// Fits the window on its screen each time it is shown (before it reaches the screen), centred over the window
// of its parent when `overParent` is true, else from where it was placed.
void keepOnScreen(QWidget* window, bool overParent = false);
