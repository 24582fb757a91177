#pragma once

// Checks every window of both programs must pass, whatever its program: it opens wholly inside the screen's
// available area (at 1x and at 2x, on a 1280 × 800 screen), with every control inside it or within reach of
// a scroll bar. The window tests open each window and dialog, Qt's own included, and run these on it.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace windowcheck {

inline QRect availableArea(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

inline QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

inline QString describe(const QWidget* widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) {
        name += QLatin1Char(' ') + widget->objectName();
    }
    return name;
}

// A control inside a scroll area is reached by scrolling, wherever it lies.
inline bool insideScrollArea(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(up)) {
            return true;
        }
    }
    return false;
}

// What is wrong with where a shown window lies: its frame (title bar and borders included) outside the
// available area, or a visible control of it cut off by its edge.
inline QStringList placeFaults(QWidget* window)
{
    QStringList faults;
    const QRect area = availableArea(window);
    if (!area.contains(window->frameGeometry())) {
        faults.append(QStringLiteral("frame %1 is not inside the available area %2")
                          .arg(describe(window->frameGeometry()), describe(area)));
    }
    const QRect inside = window->rect();
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(window) || child->isWindow() || insideScrollArea(child, window)) {
            continue;
        }
        const QRect place(child->mapTo(window, QPoint(0, 0)), child->size());
        if (!inside.contains(place)) {
            faults.append(QStringLiteral("%1 at %2 is cut off by the window's edge (%3)")
                              .arg(describe(child), describe(place), describe(inside)));
        }
    }
    return faults;
}

inline void expectFits(QWidget* window)
{
    SCOPED_TRACE(window->windowTitle().toStdString());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QStringList faults = placeFaults(window);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Runs `inspect` on the next modal window the code under test opens (with exec() or open()), once it is on
// the screen, and then sends it away. Fails the test when none opens within ten seconds.
inline void inspectNextModal(std::function<void(QWidget*)> inspect)
{
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, inspect] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool open = modal && modal->isVisible();
        if (!open && clock->elapsed() < 10000) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (!open) {
            ADD_FAILURE() << "the expected modal window did not open";
            return;
        }
        inspect(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    });
    timer->start();
}

} // namespace windowcheck
