#pragma once

// The checks the window tests of both programs run on every window and dialog: it opens wholly on the screen,
// every text in it reads in a light and in a dark palette, and every underlined letter in it works.

#include "AccessLetters.h"
#include "TextContrast.h"
#include "WindowChecks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <functional>
#include <utility>

namespace everywindow {

// Opens one window as its program does and runs the check it is given on the window while it is up.
using WindowOpener = std::function<void(const std::function<void(QWidget*)>& check)>;

inline void checkOnce(const WindowOpener& open, const std::function<void(QWidget*)>& check)
{
    bool checked = false;
    open([&](QWidget* window) {
        checked = true;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        check(window);
    });
    EXPECT_TRUE(checked) << "the window never came up to be checked";
}

inline void expectNoFaults(const QStringList& faults)
{
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

inline void expectWhollyOnScreen(const WindowOpener& open)
{
    checkOnce(open, [](QWidget* window) { windowcheck::expectFits(window); });
}

inline void expectReadableInLightAndDark(const WindowOpener& open)
{
    const std::pair<const char*, QPalette> palettes[] = {{"light", textcheck::lightPalette()},
                                                         {"dark", textcheck::darkPalette()}};
    for (const auto& [name, palette] : palettes) {
        SCOPED_TRACE(name);
        QApplication::setPalette(palette);
        QCoreApplication::processEvents(); // the open windows take the new palette from posted events
        checkOnce(open, [](QWidget* window) { expectNoFaults(textcheck::unreadableTexts(window)); });
    }
}

inline void expectEveryLetterWorks(const WindowOpener& open)
{
    checkOnce(open, [](QWidget* window) { expectNoFaults(letters::accessLetterFaults(window)); });
}

} // namespace everywindow
