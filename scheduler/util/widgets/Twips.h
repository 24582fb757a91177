#pragma once

// Window geometry is laid out in twips (1/1440 inch). Pixels = twips × logical DPI / 1440,
// so 15 twips are one pixel on a 96-dpi screen.

class QWidget;

int twipsToPixels(int twips);
int pixelsToTwips(int pixels);

// A control's place as designed, in twips.
struct TwipsRect
{
    int left, top, width, height;
};

// Sets `widget`'s geometry (relative to its parent) to `rect`, converted to pixels.
void placeInTwips(QWidget* widget, const TwipsRect& rect);
