/*
 * Runs the shared checks of readable palettes as one test.
 */
#include "ReadablePaletteChecks.h"

namespace {

TEST(ReadableText, KeepsReadableThemesAndMendsTheOthers)
{
    readablepalette::expectReadableThemesAreKeptAndOthersMended();
}

} // namespace
