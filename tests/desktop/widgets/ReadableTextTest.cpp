// What keepTextReadable() does to the application's palette, the same for both programs: a theme whose text
// reads is left alone; where it does not, the colour moves (the selection's background, not its text) until
// it reads, now and after every later change of the palette.

#include "ReadableText.h"
#include "TextContrast.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

namespace {

// A palette whose every pair reads well.
QPalette wellChosen()
{
    QPalette p(QColor(Qt::black), QColor(Qt::white));
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::WindowText, Qt::black);
        p.setColor(group, QPalette::Window, QColor(240, 240, 240));
        p.setColor(group, QPalette::Text, Qt::black);
        p.setColor(group, QPalette::Base, Qt::white);
        p.setColor(group, QPalette::AlternateBase, QColor(245, 245, 245));
        p.setColor(group, QPalette::ButtonText, Qt::black);
        p.setColor(group, QPalette::Button, QColor(230, 230, 230));
        p.setColor(group, QPalette::Highlight, QColor(0, 0, 128));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::ToolTipText, Qt::black);
        p.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 220));
        p.setColor(group, QPalette::Link, QColor(0, 0, 200));
        p.setColor(group, QPalette::LinkVisited, QColor(100, 0, 120));
        p.setColor(group, QPalette::PlaceholderText, QColor(90, 90, 90));
    }
    return p;
}

void expectReadableThemesAreKeptAndOthersMended()
{
    const QPalette before = QApplication::palette();
    keepTextReadable();

    const QPalette good = wellChosen();
    QApplication::setPalette(good);
    // A palette that reads is left as the theme made it.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            EXPECT_EQ(QApplication::palette().color(group, QPalette::ColorRole(role)).name(QColor::HexArgb),
                      good.color(group, QPalette::ColorRole(role)).name(QColor::HexArgb))
                << "group " << group << ", role " << role;
        }
    }

    // A theme that changes later: a dark one with a pale selection and an unreadable placeholder.
    const QPalette dark = textcheck::darkPalette();
    QApplication::setPalette(dark);
    const QPalette mended = QApplication::palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        SCOPED_TRACE(group == QPalette::Active ? "active" : "inactive");
        const auto colour = [&](QPalette::ColorRole role) { return mended.color(group, role); };
        EXPECT_EQ(colour(QPalette::HighlightedText), dark.color(group, QPalette::HighlightedText))
            << "the selection keeps its text colour";
        EXPECT_GE(textcheck::contrast(colour(QPalette::HighlightedText), colour(QPalette::Highlight)),
                  textcheck::Readable);
        EXPECT_NEAR(colour(QPalette::Highlight).hsvHueF(), dark.color(group, QPalette::Highlight).hsvHueF(), 0.02)
            << "and its background keeps its hue";
        EXPECT_GE(textcheck::contrast(textcheck::over(colour(QPalette::PlaceholderText), colour(QPalette::Base)),
                                      colour(QPalette::Base)),
                  textcheck::Readable);
        EXPECT_EQ(colour(QPalette::Text), dark.color(group, QPalette::Text)) << "text that reads stays";
        EXPECT_EQ(colour(QPalette::Window), dark.color(group, QPalette::Window)) << "backgrounds stay";
    }
    QApplication::setPalette(before);
}

TEST(ReadableText, KeepsReadableThemesAndMendsTheOthers)
{
    expectReadableThemesAreKeptAndOthersMended();
}

TEST(ReadableText, MovesAColourUntilItReadsOnEveryBackground)
{
    const QColor red = QColor::fromHsl(0, 190, 110);
    const QColor light(255, 255, 255);
    const QColor lightGrey(235, 235, 235);
    const QColor dark(35, 38, 41);
    EXPECT_EQ(readableOn(QColor(Qt::black), {light}), QColor(Qt::black)) << "a colour that reads stays";
    for (const auto& backgrounds : {std::initializer_list<QColor>{light, lightGrey}, {dark}}) {
        const QColor moved = readableOn(red, backgrounds);
        for (const QColor& background : backgrounds) {
            EXPECT_GE(contrastRatio(moved, background), ReadableContrast) << moved.name().toStdString();
        }
        EXPECT_EQ(moved.hslHue(), red.hslHue()) << "it stays red";
    }
}

} // namespace
