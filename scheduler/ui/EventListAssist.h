#pragma once

// What the event list offers beyond its items: a tooltip with the event's next start (or that it is disabled),
// and a context menu that starts the event now, disables or enables it, opens the run history and sets the
// per-event choice to make up missed starts. Installs itself on the list.

#include <QObject>

class QListView;
class Scheduler;
class QPoint;
class QWidget;

class EventListAssist : public QObject
{
    Q_OBJECT

public:
    // `scheduler` shows its table in `list`; it starts, disables and enables events, and learns of the menu's
    // own writes to the schedule file.
    EventListAssist(QListView* list, Scheduler& scheduler);

    // The tooltip of list item `row`: the next start of its event, or the empty text.
    QString toolTipFor(int row) const;
    // Whether the event of list item `row` makes up missed starts; sets it.
    bool catchUpOf(int row) const;
    void setCatchUp(int row, bool on);
    // Starts the event of list item `row` now; disables or enables it.
    void runNow(int row);
    void setDisabled(int row, bool disabled);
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
    Scheduler& scheduler_;
};
