#include "EventListBox.h"

#include "RuntimeError.h"

#include <QListWidget>

void EventListBox::clear()
{
    list_->clear();
}

void EventListBox::addItem(const QString& text, int itemData)
{
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, itemData);
    list_->addItem(item);
}

int EventListBox::count() const
{
    return list_->count();
}

QString EventListBox::itemText(int index) const
{
    const QListWidgetItem* item = list_->item(index);
    if (!item) {
        throw RuntimeError(381, QStringLiteral("Invalid property array index"));
    }
    return item->text();
}

int EventListBox::itemData(int index) const
{
    const QListWidgetItem* item = list_->item(index);
    if (!item) {
        throw RuntimeError(381, QStringLiteral("Invalid property array index"));
    }
    return item->data(Qt::UserRole).toInt();
}

void EventListBox::removeItem(int index)
{
    if (index < 0 || index >= list_->count()) {
        throw RuntimeError(5, RuntimeError::standardDescription(5));
    }
    delete list_->takeItem(index);
}

int EventListBox::currentIndex() const
{
    // The current row of a list widget may outlive its selection; only a selected item counts.
    const QListWidgetItem* item = list_->currentItem();
    return item && item->isSelected() ? list_->currentRow() : -1;
}

void EventListBox::setCurrentIndex(int index)
{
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
