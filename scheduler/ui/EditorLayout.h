#pragma once

// Layout helpers shared by the main window, the event editor, the time dialog and the folder picker: fixed
// layouts given in twips, and the small sans-serif face their captions were measured in (the desktop's default face is
// wider, and long captions such as "C&lose on Completion" would run under the next control).

#include "Twips.h"

#include <QAbstractButton>
#include <QFont>
#include <QKeyEvent>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace EditorLayout {

// A fixed-size dialog with a title bar, a system menu and a close box, and no minimize or maximize button.
inline constexpr Qt::WindowFlags FixedDialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                    Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                    Qt::WindowCloseButtonHint;

// A new control on `parent`, placed at the given twips.
template <typename Widget> Widget* make(QWidget* parent, int left, int top, int width, int height)
{
    auto* widget = new Widget(parent);
    placeInTwips(widget, {left, top, width, height});
    return widget;
}

// A new control with a caption on `parent`, placed at the given twips.
template <typename Widget>
Widget* make(QWidget* parent, const QString& caption, int left, int top, int width, int height)
{
    auto* widget = new Widget(caption, parent);
    placeInTwips(widget, {left, top, width, height});
    return widget;
}

// The keys every dialog of the scheduler answers the same way: Esc without modifiers clicks `cancel`, and
// Enter on a focused push button clicks that button, as on every desktop (the dialogs' buttons do not take
// Enter themselves, so that Enter in a field never presses a button that merely had the focus before).
// Answers true when the key was taken.
inline bool handleDialogKey(const QKeyEvent* event, QWidget* dialog, QAbstractButton* cancel)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier) {
        return false;
    }
    if (event->key() == Qt::Key_Escape) {
        cancel->click();
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(dialog->focusWidget());
        if (focused && focused->isEnabled() && focused->isVisible()) {
            focused->click();
            return true;
        }
    }
    return false;
}

inline QFont dialogFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
    font.setPointSize(8);
    return font;
}

} // namespace EditorLayout
