#pragma once

// Layout helpers shared by the main window, the event editor, the time dialog and the folder picker: fixed
// layouts given in twips, and the small sans-serif face their captions were measured in (the desktop's default face is
// wider, and long captions such as "C&lose on Completion" would run under the next control).

#include "Twips.h"

#include <QAbstractButton>
#include <QFont>
#include <QKeyEvent>
#include <QStringList>
#include <QWidget>

namespace EditorLayout {

// A fixed-size dialog with a title bar, a system menu and a close box, and no minimize or maximize button.
inline constexpr Qt::WindowFlags FixedDialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                    Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                    Qt::WindowCloseButtonHint;

inline void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// A new control on `parent`, placed at the given twips.
template <typename Widget> Widget* make(QWidget* parent, int left, int top, int width, int height)
{
    auto* widget = new Widget(parent);
    place(widget, left, top, width, height);
    return widget;
}

// A new control with a caption on `parent`, placed at the given twips.
template <typename Widget>
Widget* make(QWidget* parent, const QString& caption, int left, int top, int width, int height)
{
    auto* widget = new Widget(caption, parent);
    place(widget, left, top, width, height);
    return widget;
}

// Esc without modifiers is a dialog's Cancel key: clicks `cancel` and answers true for it, false for any
// other key.
inline bool clickCancelOnEscape(const QKeyEvent* event, QAbstractButton* cancel)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancel->click();
        return true;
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
