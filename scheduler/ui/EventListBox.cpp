#include "EventListBox.h"

#include "RuntimeError.h"

#include <QListWidget>
#include <QSignalBlocker>

#include <utility>

namespace {

// The item at `index`; an index outside the list fails as a bad property index does.
const QListWidgetItem* existingItem(const QListWidget* list, int index)
{
    const QListWidgetItem* item = list->item(index);
    if (!item) {
        throw RuntimeError(381, QStringLiteral("Invalid property array index"));
    }
    return item;
}

} // namespace

void EventListBox::clear()
{
    pendingTexts_.clear();
    pendingData_.clear();
    list_->clear();
}

void EventListBox::addItem(const QString& text, int itemData)
{
    if (adding_) {
        pendingTexts_.append(text);
        pendingData_.push_back(itemData);
        return;
    }
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, itemData);
    list_->addItem(item);
}

void EventListBox::beginAdding()
{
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
    if (pendingTexts_.isEmpty()) {
        return;
    }
    const QStringList texts = std::exchange(pendingTexts_, QStringList());
    const std::vector<int> data = std::exchange(pendingData_, std::vector<int>());
    const int first = list_->count();
    list_->addItems(texts);
    // The event numbers are no text the view shows: nobody needs to hear of them one item at a time, as
    // nobody heard of them when items were given their data before going into the list.
    const QSignalBlocker quiet(list_->model());
    for (std::size_t i = 0; i < data.size(); ++i) {
        list_->item(first + int(i))->setData(Qt::UserRole, data[i]);
    }
}

int EventListBox::count() const
{
    flush();
    return list_->count();
}

QString EventListBox::itemText(int index) const
{
    flush();
    return existingItem(list_, index)->text();
}

int EventListBox::itemData(int index) const
{
    flush();
    return existingItem(list_, index)->data(Qt::UserRole).toInt();
}

void EventListBox::removeItem(int index)
{
    flush();
    if (index < 0 || index >= list_->count()) {
        throw RuntimeError(5, RuntimeError::standardDescription(5));
    }
    delete list_->takeItem(index);
}

int EventListBox::currentIndex() const
{
    flush();
    // The current row of a list widget may outlive its selection; only a selected item counts.
    const QListWidgetItem* item = list_->currentItem();
    return item && item->isSelected() ? list_->currentRow() : -1;
}

void EventListBox::setCurrentIndex(int index)
{
    flush();
    if (index == -1) {
        list_->clearSelection();
        list_->setCurrentRow(-1);
        return;
    }
    if (index < 0 || index >= list_->count()) {
        throw RuntimeError(380, RuntimeError::standardDescription(380));
    }
    list_->setCurrentRow(index);
}
