#include "EventListAssist.h"

#include "CatchUp.h"
#include "Clock.h"
#include "DateTime.h"
#include "EventListModel.h"
#include "NextStart.h"
#include "Schedule.h"
#include "frmRunHistory.h"

#include <QHelpEvent>
#include <QListView>
#include <QMenu>
#include <QToolTip>

namespace {

const EventType* entryFor(qint16 eventID)
{
    if (!EventTable.isAllocated()) {
        return nullptr;
    }
    for (int i = 1; i <= EventTable.upperBound(); ++i) {
        if (EventTable(i).EventID == eventID) {
            return &EventTable(i);
        }
    }
    return nullptr;
}

} // namespace

EventListAssist::EventListAssist(QListView* list, std::function<void()> scheduleWritten)
    : QObject(list), list_(list), scheduleWritten_(std::move(scheduleWritten))
{
    list_->viewport()->installEventFilter(this);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, &EventListAssist::showMenu);
}

qint16 EventListAssist::eventAt(int row) const
{
    const QModelIndex index = list_->model()->index(row, 0);
    return index.isValid() ? qint16(index.data(EventListModel::EventNumberRole).toInt()) : 0;
}

QString EventListAssist::toolTipFor(int row) const
{
    const qint16 eventID = eventAt(row);
    const EventType* entry = eventID != 0 ? entryFor(eventID) : nullptr;
    return entry ? NextStartText(*entry, Now(), ClockZone()) : QString();
}

bool EventListAssist::catchUpOf(int row) const
{
    const qint16 eventID = eventAt(row);
    return eventID != 0 && CatchUpEnabled(eventID);
}

void EventListAssist::setCatchUp(int row, bool on)
{
    const qint16 eventID = eventAt(row);
    if (eventID != 0) {
        SetCatchUpEnabled(eventID, on);
        if (scheduleWritten_) {
            scheduleWritten_();
        }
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
    const int row = list_->indexAt(pos).row();
    QMenu menu(list_);
    QAction* history = menu.addAction(QStringLiteral("Run &History..."));
    QAction* catchUp = menu.addAction(QStringLiteral("Run &Missed Starts"));
    catchUp->setCheckable(true);
    catchUp->setEnabled(row >= 0);
    catchUp->setChecked(row >= 0 && catchUpOf(row));
    QAction* chosen = menu.exec(list_->viewport()->mapToGlobal(pos));
    if (chosen == history) {
        showRunHistory();
    } else if (chosen == catchUp) {
        setCatchUp(row, catchUp->isChecked());
    }
}
