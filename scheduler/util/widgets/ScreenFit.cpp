#include "ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

QRect availableArea(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

// The window manager's frame around the inner area. Before the window is first shown it is not known yet, so
// a title bar and thin borders are allowed for.
QMargins frameAround(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    if (window->isVisible() && frame != inner) {
        return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                frame.bottom() - inner.bottom()};
    }
    const int border = 4;
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + border;
    return {border, title, border, border};
}

// Watches one window for its showing. A filter sees the show event before the window's own handler, so the
// size and place it sets are those the window appears with (and a dialog keeps them instead of centring
// itself again).
class ScreenKeeper : public QObject
{
public:
    ScreenKeeper(QWidget* window, bool overParent) : QObject(window), window_(window), overParent_(overParent)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show && !event->spontaneous()) {
            const QWidget* parent = window_->parentWidget();
            fitOnScreen(window_, overParent_ && parent ? parent->window() : nullptr);
        }
        return false;
    }

private:
    QWidget* window_;
    bool overParent_;
};

} // namespace

void fitOnScreen(QWidget* window, const QWidget* over)
{
    if (!window || !window->isWindow() || window->isMaximized() || window->isFullScreen()) {
        return;
    }
    const QRect area = availableArea(window);
    const QMargins frame = frameAround(window);
    const QSize room = area.size().shrunkBy(frame);
    const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size()) {
        window->resize(size);
    }
    const QSize outer = size.grownBy(frame);
    QPoint topLeft = window->frameGeometry().topLeft();
    if (over && over->isVisible() && !over->isMinimized()) {
        topLeft = over->frameGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2);
    }
    topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    window->move(topLeft);
}

void keepOnScreen(QWidget* window, bool overParent)
{
    new ScreenKeeper(window, overParent);
}
