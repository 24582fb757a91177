#pragma once

// The main window's list view as the core sees a list box: item texts, item data (the event number)
// and a single selection, where index -1 means nothing is selected.

#include "EventListModel.h"
#include "Schedule.h"

#include <vector>

class QListView;

class EventListBox : public EventListView
{
public:
    // Makes the view a list box: a new event list model of its own, one item selected at most, no editing.
    explicit EventListBox(QListView* view);

    void clear() override;
    void addItem(const QString& text, int itemData) override;
    int count() const override;
    QString itemText(int index) const override;
    int itemData(int index) const override;
    void removeItem(int index) override;
    int currentIndex() const override;
    // -1 clears the selection; any other index outside the list throws RuntimeError 380, as a list box
    // refuses an invalid list index.
    void setCurrentIndex(int index) override;
    // Items added in a run go into the view together: one insertion instead of one per item.
    void beginAdding() override;
    void endAdding() override;
    void markDisabled(int index, bool disabled) override;

private:
    // Puts the held-back items into the model; every call but addItem does this first.
    void flush() const;
    bool inList(int index) const;
    // Fails with error 381, as a bad property index does, unless `index` is in the list.
    void checkExisting(int index) const;

    QListView* view_;
    EventListModel* model_;
    bool adding_ = false;
    mutable std::vector<EventListModel::Row> pending_;
};
