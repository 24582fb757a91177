/*
 * Puts one event filter on the window and the given inner widgets, takes drags that carry a local
 * file and passes other events on.
 */
#include "FileDrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

FileDrop::FileDrop(QWidget* window, const QList<QWidget*>& inside) : QObject(window)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    for (QWidget* widget : inside) {
        // An inner widget that accepts drops itself, as a text editor does, would otherwise
        // receive them before the window.
        widget->installEventFilter(this);
    }
}

QString FileDrop::droppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls()) {
        return QString();
    }
    // Of a web link followed by two local files, the first file is returned and the second
    // ignored.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return QString();
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (droppedFile(drag->mimeData()).isEmpty()) {
            break;
        }
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = droppedFile(drop->mimeData());
        if (path.isEmpty()) {
            break;
        }
        drop->acceptProposedAction();
        // The lambda copies the path because the event is gone when the timer fires.
        QTimer::singleShot(0, this, [this, path] { emit dropped(path); });
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
