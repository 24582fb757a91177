#include "Twips.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The values below are worked out for 96 dots per inch: 15 twips to the pixel.
bool at96Dpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->logicalDotsPerInch() == 96.0;
}

TEST(Twips, PlacesEachValueRoundedToTheNearestPixel)
{
    if (!at96Dpi()) {
        GTEST_SKIP() << "the screen is not at 96 dots per inch";
    }
    QWidget parent;
    auto* child = new QWidget(&parent);
    // 225 = 15 pixels exactly; 1448 = 96.53 rounds up; 1440 = one inch; 7 = 0.47 rounds down.
    placeInTwips(child, {225, 1448, 1440, 7});
    EXPECT_EQ(child->geometry(), QRect(15, 97, 96, 0));
}

TEST(Twips, PixelsReadBackAsTheTwipsTheyCover)
{
    if (!at96Dpi()) {
        GTEST_SKIP() << "the screen is not at 96 dots per inch";
    }
    EXPECT_EQ(pixelsToTwips(96), 1440);
    EXPECT_EQ(pixelsToTwips(twipsToPixels(7356)), 7350);
}

} // namespace
