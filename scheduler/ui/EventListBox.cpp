/*
 * Presents a list view and its model as an indexed list box. Between beginAdding and endAdding,
 * new items collect in pending_ and reach the model in one insertion; reading, removing or
 * selecting flushes them first, so indexes count them too.
 */
#include "EventListBox.h"

#include "RuntimeError.h"

#include <QItemSelectionModel>
#include <QListView>

#include <utility>

// The view is the model's parent and deletes it, so this object must not be used once the view is
// gone.
EventListBox::EventListBox(QListView* view) : view_(view), model_(new EventListModel(view))
{
    view_->setModel(model_);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line of text each: the view lays out tens of thousands of rows without asking each one's size.
    view_->setUniformItemSizes(true);
}

bool EventListBox::inList(int index) const
{
    return index >= 0 && index < model_->rowCount();
}

void EventListBox::checkExisting(int index) const
{
    if (!inList(index)) {
        throw RuntimeError(381, QStringLiteral("Invalid property array index"));
    }
}

void EventListBox::clear()
{
    // Items held back are dropped as well, but a run in progress stays open.
    pending_.clear();
    model_->clear();
}

void EventListBox::addItem(const QString& text, int itemData)
{
    if (adding_) {
        pending_.push_back({text, itemData});
        return;
    }
    model_->append({{text, itemData}});
}

void EventListBox::beginAdding()
{
    // Runs do not nest: a second beginAdding only flushes, and the first endAdding ends the run.
    flush();
    adding_ = true;
}

void EventListBox::endAdding()
{
    adding_ = false;
    flush();
}

void EventListBox::flush() const
{
    if (!pending_.empty()) {
        // The exchange empties pending_ before append runs, so a call coming back in through the
        // model's signals cannot insert the items twice.
        model_->append(std::exchange(pending_, {}));
    }
}

void EventListBox::markDisabled(int index, bool disabled)
{
    // An item still held back is marked where it waits, so a load stays one insertion.
    const int shown = model_->rowCount();
    // Held items are numbered after the shown ones: with 5 shown and 3 held, index 6 is
    // pending_[1], and index 8 is ignored.
    if (index >= shown && index - shown < int(pending_.size())) {
        pending_[std::size_t(index - shown)].disabled = disabled;
    } else if (index >= 0 && index < shown) {
        model_->setDisabled(index, disabled);
    }
}

int EventListBox::count() const
{
    flush();
    return model_->rowCount();
}

QString EventListBox::itemText(int index) const
{
    flush();
    checkExisting(index);
    return model_->text(index);
}

int EventListBox::itemData(int index) const
{
    flush();
    checkExisting(index);
    return model_->eventNumber(index);
}

void EventListBox::removeItem(int index)
{
    flush();
    if (!inList(index)) {
        throw RuntimeError(5, RuntimeError::standardDescription(5));
    }
    model_->remove(index);
}

int EventListBox::currentIndex() const
{
    flush();
    // The current row of a list view may outlive its selection; only a selected item counts.
    const QModelIndex current = view_->currentIndex();
    return current.isValid() && view_->selectionModel()->isSelected(current) ? current.row() : -1;
}

void EventListBox::setCurrentIndex(int index)
{
    flush();
    if (index == -1) {
        view_->clearSelection();
        // Clearing the selection leaves the current row in place, so it is dropped separately;
        // NoUpdate keeps this from touching the selection.
        view_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    if (!inList(index)) {
        throw RuntimeError(380, RuntimeError::standardDescription(380));
    }
    view_->selectionModel()->setCurrentIndex(model_->index(index), QItemSelectionModel::ClearAndSelect);
}
