#pragma once

// Window geometry is laid out in twips (1/1440 inch). Pixels = twips × logical DPI / 1440,
// so 15 twips are one pixel on a 96-dpi screen.
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);
