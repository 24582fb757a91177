#include "OwnAccessKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>

namespace {

class OwnAccessKeys : public QObject
{
public:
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
        QAbstractButton* button = ownButtonFor(key);
        if (!button) {
            return false;
        }
        event->accept();
        swallow_ = key->key();
        if (button->focusPolicy() & Qt::TabFocus) {
            button->setFocus(Qt::ShortcutFocusReason);
        }
        button->click();
        return true;
    }

private:
    QAbstractButton* ownButtonFor(const QKeyEvent* key) const
    {
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (mods != Qt::AltModifier || key->key() < Qt::Key_0 || key->key() > Qt::Key_Z) {
            return nullptr;
        }
        const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(key->key())));
        const auto buttons = window_->findChildren<QAbstractButton*>();
        for (QAbstractButton* button : buttons) {
            if (button->isVisible() && button->isEnabled() && QKeySequence::mnemonic(button->text()) == pressed) {
                return button;
            }
        }
        return nullptr;
    }

    QPointer<QWidget> window_;
    int swallow_ = 0;
};

} // namespace

void keepOwnAccessKeys(QWidget* window)
{
    new OwnAccessKeys(window);
}
