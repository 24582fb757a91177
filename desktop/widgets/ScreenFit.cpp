#include "ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

QRect availableArea(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

// The window manager's frame around the inner area; before the window is first shown it is not known yet,
// so a title bar and thin borders are allowed for.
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

} // namespace

double shrinkToFit(const QWidget* window, QSize inner)
{
    const QMargins frame = frameAround(window);
    const QSize room = availableArea(window).size().shrunkBy(frame);
    if (inner.width() <= 0 || inner.height() <= 0) {
        return 1.0;
    }
    return std::min({1.0, double(room.width()) / inner.width(), double(room.height()) / inner.height()});
}

namespace {

// Fits the window into the available area; when `centre` is given, its frame's middle goes there first.
void place(QWidget* window, const std::optional<QPoint>& centre)
{
    if (!window || !window->isWindow() || window->isMaximized() || window->isFullScreen()) {
        return;
    }
    const QRect area = availableArea(window);
    const QMargins frame = frameAround(window);
    const QSize room = area.size().shrunkBy(frame);
    QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size()) {
        window->resize(size);
    }
    const QSize outer = size.grownBy(frame);
    QPoint topLeft = window->frameGeometry().topLeft();
    if (centre) {
        topLeft = *centre - QPoint(outer.width() / 2, outer.height() / 2);
    }
    topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    window->move(topLeft);
}

// Watches one window for its showing. A filter sees the show event before the window's own handler, so the
// size and place set here are those the window appears with (and a dialog keeps them instead of centring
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
            if (!overParent_) {
                place(window_, std::nullopt);
            } else {
                const QWidget* parent = window_->parentWidget();
                placeOver(window_, parent ? parent->window() : nullptr);
            }
        }
        return false;
    }

private:
    QWidget* window_;
    bool overParent_;
};

} // namespace

void placeOnScreen(QWidget* window, bool centre)
{
    place(window, centre ? std::optional<QPoint>(availableArea(window).center()) : std::nullopt);
}

void placeOver(QWidget* window, const QWidget* over)
{
    if (!over || !over->isVisible() || over->isMinimized()) {
        placeOnScreen(window, true);
        return;
    }
    place(window, over->frameGeometry().center());
}

void keepOnScreen(QWidget* window, bool overParent)
{
    new ScreenKeeper(window, overParent);
}
