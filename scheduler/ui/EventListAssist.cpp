#include "EventListAssist.h"

#include "CatchUp.h"
#include "Clock.h"
#include "DateTime.h"
#include "EventListModel.h"
#include "NextStart.h"
#include "Schedule.h"
#include "Scheduler.h"
#include "frmRunHistory.h"

#include <QHelpEvent>
#include <QListView>
#include <QMenu>
#include <QToolTip>

// A row of the list stands for an event through its item data, never through its position: after a deletion
// the table keeps the deleted event's entry (inert) until the next reload, so rows and table entries no longer
// line up, and a reload may put another event at the same row. Everything here therefore goes from the row to
// the event number, and from the number to the table entry or the event's keys.

EventListAssist::EventListAssist(QListView* list, Scheduler& scheduler)
    : QObject(list), list_(list), scheduler_(scheduler)
{
    // The list's tooltip events reach its viewport, not the list itself.
    list_->viewport()->installEventFilter(this);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, &EventListAssist::showMenu);
}

qint16 EventListAssist::eventAt(int row) const
{
    const QModelIndex index = list_->model()->index(row, 0);
    return index.isValid() ? qint16(index.data(EventListModel::EventNumberRole).toInt()) : 0;
}

// From the table entry, not the file: the tooltip promises what the tick will do with what it holds. An event
// whose keys did not load holds a blank entry, which never starts and so shows no next start.
QString EventListAssist::toolTipFor(int row) const
{
    const qint16 eventID = eventAt(row);
    const EventType* entry = eventID != 0 ? FindEventEntry(eventID) : nullptr;
    if (entry && entry->Disabled) {
        return QStringLiteral("Disabled");
    }
    return entry ? NextStartText(*entry, Now(), ClockZone()) : QString();
}

bool EventListAssist::catchUpOf(int row) const
{
    const qint16 eventID = eventAt(row);
    return eventID != 0 && CatchUpEnabled(eventID);
}

void EventListAssist::setCatchUp(int row, bool on)
{
    setCatchUpOf(eventAt(row), on);
}

void EventListAssist::setCatchUpOf(qint16 eventID, bool on)
{
    // An event another program removed meanwhile gets nothing written: its section would come back.
    if (eventID == 0 || !EventListed(eventID)) {
        return;
    }
    SetCatchUpEnabled(eventID, on);
    // Our own write: the scheduler must not take it for another program's change and reload, which would
    // move the selection back to the first row.
    scheduler_.noteOwnWrite();
}

void EventListAssist::runNow(int row)
{
    if (const qint16 eventID = eventAt(row); eventID != 0) {
        scheduler_.runNow(eventID);
    }
}

void EventListAssist::setDisabled(int row, bool disabled)
{
    if (const qint16 eventID = eventAt(row); eventID != 0) {
        scheduler_.setEventDisabled(eventID, disabled);
    }
}

void EventListAssist::showRunHistory()
{
    frmRunHistory history(list_->window());
    history.exec();
}

bool EventListAssist::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipFor(list_->indexAt(help->pos()).row());
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), text, list_->viewport());
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void EventListAssist::showMenu(const QPoint& pos)
{
    // The row under the pointer, else the selected one (the menu key).
    int row = list_->indexAt(pos).row();
    if (row < 0 && list_->selectionModel()->isSelected(list_->currentIndex())) {
        row = list_->currentIndex().row();
    }
    // Taken before the menu opens: the ticks go on while it is open, and a reload of the schedule file (another
    // program changed it) may put another event at this row.
    const qint16 eventID = eventAt(row);
    const EventType* entry = eventID != 0 ? FindEventEntry(eventID) : nullptr;
    const bool disabled = entry && entry->Disabled;
    QMenu menu(list_);
    QAction* runNow = menu.addAction(QStringLiteral("Run &Now"));
    runNow->setEnabled(eventID != 0);
    QAction* disable = menu.addAction(disabled ? QStringLiteral("&Enable") : QStringLiteral("&Disable"));
    disable->setEnabled(eventID != 0);
    menu.addSeparator();
    QAction* history = menu.addAction(QStringLiteral("Run &History..."));
    QAction* catchUp = menu.addAction(QStringLiteral("Run &Missed Starts"));
    catchUp->setCheckable(true);
    catchUp->setEnabled(eventID != 0);
    catchUp->setChecked(eventID != 0 && CatchUpEnabled(eventID));
    QAction* chosen = menu.exec(list_->viewport()->mapToGlobal(pos));
    if (chosen == runNow) {
        scheduler_.runNow(eventID);
    } else if (chosen == disable) {
        scheduler_.setEventDisabled(eventID, !disabled);
    } else if (chosen == history) {
        showRunHistory();
    } else if (chosen == catchUp) {
        setCatchUpOf(eventID, catchUp->isChecked());
    }
}
