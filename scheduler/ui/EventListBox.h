#pragma once

// The main window's list widget as the core sees a list box: item texts, item data (the event number)
// and a single selection, where index -1 means nothing is selected.

#include "Schedule.h"

class QListWidget;

class EventListBox : public EventListView
{
public:
    explicit EventListBox(QListWidget* list) : list_(list) {}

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

private:
    QListWidget* list_;
};
