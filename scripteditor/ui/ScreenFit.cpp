/*
 * Fits windows into the area of the screen that the desktop leaves free. Both functions take the
 * room as that area less the window's frame: shrinkToFit turns it into a scale factor, while
 * placeOnScreen resizes and moves the window itself. Nothing is kept between calls, so screen and
 * frame are measured afresh each time.
 */
#include "ScreenFit.h"

#include <QApplication>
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

// The window manager's frame around the inner area; before the window is first shown it is not known yet,
// so a title bar and thin borders are allowed for.
QMargins frameAround(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    if (window->isVisible() && frame != inner) {
        // QRect's right() is left + width - 1, but that offset cancels out in these differences.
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
    // The tighter side decides: 800 × 600 in a room of 760 × 450 gives min(1, 0.95, 0.75) = 0.75.
    return std::min({1.0, double(room.width()) / inner.width(), double(room.height()) / inner.height()});
}

void placeOnScreen(QWidget* window, bool centre)
{
    if (window->isMaximized() || window->isFullScreen()) {
        return;
    }
    const QRect area = availableArea(window);
    const QMargins frame = frameAround(window);
    const QSize room = area.size().shrunkBy(frame);
    // The minimum size is applied last and so wins over the room; such a window can stay larger
    // than the screen.
    QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size()) {
        window->resize(size);
    }
    const QSize outer = size.grownBy(frame);
    QPoint topLeft = window->frameGeometry().topLeft();
    if (centre) {
        topLeft = area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
    }
    // The inner max keeps clamp's upper bound from falling below its lower one, which would be
    // undefined; a window too wide or too high lines up with the left or top edge.
    topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    window->move(topLeft);
}
