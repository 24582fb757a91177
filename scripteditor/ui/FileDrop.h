#pragma once

// Files dragged onto the main window or its editing area: a local file is accepted while it is dragged
// over them and announced once it is dropped; anything else is left to the widgets.

#include <QObject>

class QMimeData;
class QWidget;

class FileDrop : public QObject
{
    Q_OBJECT

public:
    // Watches `window` and the widgets named with it; owned by `window`.
    FileDrop(QWidget* window, const QList<QWidget*>& inside);

    // The first local file among dragged data; empty when there is none.
    static QString droppedFile(const QMimeData* data);

signals:
    // Sent after the drag and drop exchange has ended: a question asked inside it would hold the dragging
    // program until it is answered.
    void dropped(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
