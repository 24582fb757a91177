/*
 * Asks the X server for the two indicators by name and answers only when both could be read, so a
 * caller never gets one real state beside an assumed one.
 */
#include "LockKeys.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

// Under X11 the keyboard extension names its indicators; their lit state is the lock keys' state.
std::optional<LockKeys> readLockKeys()
{
    // Null when the application runs on another platform plugin, such as Wayland.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) {
        return std::nullopt;
    }
    auto lit = [display](const char* name) -> std::optional<bool> {
        // True looks up an existing name only; an unknown one gives None.
        const Atom indicator = XInternAtom(display, name, True);
        Bool on = False;
        if (indicator == None || !XkbGetNamedIndicator(display, indicator, nullptr, &on, nullptr, nullptr)) {
            return std::nullopt;
        }
        return on != False;
    };
    const std::optional<bool> caps = lit("Caps Lock");
    const std::optional<bool> num = lit("Num Lock");
    if (!caps || !num) {
        return std::nullopt;
    }
    return LockKeys{*caps, *num};
}
