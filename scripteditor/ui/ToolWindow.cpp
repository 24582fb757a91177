#include "ToolWindow.h"

#include "OwnAccessKeys.h"
#include "ScreenFit.h"
#include "Twips.h"

#include <QFont>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

ToolWindow::ToolWindow(const QString& caption, int width, int height, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(caption);
    // The layouts are fixed in twips for the classic 8-point dialog font.
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);
    // The classic 8-point dialog font averages about 5.75 pixels over the letters of the alphabet at
    // 96 dots per inch (86 twips); a wider font widens the whole layout with it.
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const double averageWidth = QFontMetricsF(small).horizontalAdvance(alphabet) / alphabet.size();
    const double referenceWidth = twipsToPixels(8625) / 100.0;
    scale_ = std::max(1.0, averageWidth / referenceWidth);
    // A small or scaled screen comes first: the window shrinks to fit it.
    scale_ *= shrinkToFit(this, QSize(pixels(width), pixels(height)));
    setModal(false);
    keepOwnAccessKeys(this);
    setFixedSize(pixels(width), pixels(height));
}

void ToolWindow::showModeless()
{
    show();
    raise();
    activateWindow();
    // Whatever had the focus when the window was last hidden (often a button), the user comes back to type.
    if (entryField_) {
        entryField_->setFocus(Qt::OtherFocusReason);
        entryField_->selectAll();
    }
}

void ToolWindow::keyPressEvent(QKeyEvent* event)
{
    // A focused button that does not take Enter itself (its auto-default is off, so that it never looks like
    // the default) still answers it: Enter on Cancel cancels, not the default button's search.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && modifiers == Qt::NoModifier) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused && focused->isEnabled() && focused->isVisible()) {
            focused->click();
            return;
        }
    }
    // Enter elsewhere presses the default button, Esc calls reject().
    QDialog::keyPressEvent(event);
}

int ToolWindow::pixels(int twips) const
{
    return int(std::lround(twipsToPixels(twips) * scale_));
}

void ToolWindow::place(QWidget* widget, int left, int top, int width, int height, bool shrink) const
{
    const QSize natural = widget->sizeHint();
    int w = width > 0 ? pixels(width) : natural.width();
    if (shrink) {
        w = std::min(w, natural.width());
    }
    const int h = height > 0 ? pixels(height) : natural.height();
    widget->setGeometry(pixels(left), pixels(top), w, h);
}
