#pragma once

// What the event list offers beyond its items: a tooltip with the event's next start, and a context menu
// with the run history and the per-event choice to make up missed starts. Installs itself on the list.

#include <QObject>

#include <functional>

class QListView;
class QPoint;
class QWidget;

class EventListAssist : public QObject
{
    Q_OBJECT

public:
    // `scheduleWritten` is called after the menu wrote to the schedule file, so the window knows the change
    // is its own.
    EventListAssist(QListView* list, std::function<void()> scheduleWritten);

    // The tooltip of list item `row`: the next start of its event, or the empty text.
    QString toolTipFor(int row) const;
    // Whether the event of list item `row` makes up missed starts; sets it.
    bool catchUpOf(int row) const;
    void setCatchUp(int row, bool on);
    // Opens the run history window (modal; Esc closes it).
    void showRunHistory();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMenu(const QPoint& pos);
    void setCatchUpOf(qint16 eventID, bool on);
    // The event number of list row `row`; 0 for a row outside the list.
    qint16 eventAt(int row) const;

    QListView* list_;
    std::function<void()> scheduleWritten_;
};
