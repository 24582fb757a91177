#pragma once

// Text that reads on whatever colours the desktop's theme brings, light or dark: the contrast measure, a
// colour made readable on given backgrounds (the page's colours among them), and the correction of the theme's
// own pairs where they fall short. The measure is the WCAG contrast ratio; 4.5:1 is the least accepted for text.

#include <QColor>

#include <initializer_list>

inline constexpr double ReadableContrast = 4.5;

// The WCAG contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// The colour's hue and saturation at the lightness nearest its own at which it reads on every one of the
// backgrounds: darker on light ones, lighter on dark ones; black or white when no lightness of the hue will do.
QColor readableOn(const QColor& colour, std::initializer_list<QColor> backgrounds);

// Keeps the application's palette readable from now on: where the theme pairs a text colour with a background
// below 4.5:1 (the selection, tool tips, placeholders, links), the colour is moved until it reads. Done now and
// again whenever the palette changes.
void keepTextReadable();
