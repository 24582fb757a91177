/*
 * Lets Alt with a letter or digit reach one window's buttons and labels ahead of other uses of
 * that key. Qt sends ShortcutOverride before the key press; the filter finds the key's owner then,
 * clicks or focuses it, and leaves the key in swallow_ so that the press which follows is dropped.
 */
#include "OwnAccessKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>

namespace {

class OwnAccessKeys : public QObject
{
public:
    // Key events go to whichever widget has the focus, so the filter sits on the application and
    // not on the window.
    explicit OwnAccessKeys(QWidget* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyPress) {
            // The key press that follows a letter handled here must not reach whatever has the focus now.
            if (swallow_ != 0 && key->key() == swallow_) {
                swallow_ = 0;
                return true;
            }
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != window_ || !window_->isActiveWindow()) {
            return false;
        }
        QWidget* owner = ownerFor(key);
        if (!owner) {
            return false;
        }
        event->accept();
        // Set before the click, because a click that opens a modal dialog returns only when it
        // closes, and the key press can arrive meanwhile.
        swallow_ = key->key();
        if (auto* label = qobject_cast<QLabel*>(owner)) {
            label->buddy()->setFocus(Qt::ShortcutFocusReason); // as the label's own letter does
            return true;
        }
        auto* button = static_cast<QAbstractButton*>(owner);
        // click() does not move the focus by itself.
        if (button->focusPolicy() & Qt::TabFocus) {
            button->setFocus(Qt::ShortcutFocusReason);
        }
        button->click();
        return true;
    }

private:
    // The window's own button of the letter pressed, or its label of that letter that names a field.
    QWidget* ownerFor(const QKeyEvent* key) const
    {
        // Alt+Shift+F counts as Alt+F, while Ctrl+Alt+F is left alone.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (mods != Qt::AltModifier || key->key() < Qt::Key_0 || key->key() > Qt::Key_Z) {
            return nullptr;
        }
        // A text "&Find" has the mnemonic Alt+F; one without a marked letter has an empty
        // sequence, which never matches.
        const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(key->key())));
        const auto widgets = window_->findChildren<QWidget*>();
        for (QWidget* widget : widgets) {
            if (!widget->isVisible() || !widget->isEnabled()) {
                continue;
            }
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                if (QKeySequence::mnemonic(button->text()) == pressed) {
                    return button;
                }
            } else if (auto* label = qobject_cast<QLabel*>(widget)) {
                // The buddy is checked here because eventFilter() uses it without a test.
                if (label->buddy() && label->buddy()->isEnabled() && QKeySequence::mnemonic(label->text()) == pressed) {
                    return label;
                }
            }
        }
        return nullptr;
    }

    // Becomes null once the window is destroyed, and eventFilter() then stops before using it.
    QPointer<QWidget> window_;
    int swallow_ = 0;
};

} // namespace

void keepOwnAccessKeys(QWidget* window)
{
    // The window is the parent and deletes the filter.
    new OwnAccessKeys(window);
}
