#pragma once

// The main window's list widget as the core sees a list box: item texts, item data (the event number)
// and a single selection, where index -1 means nothing is selected.

#include "Schedule.h"

#include <QStringList>

#include <vector>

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
    // Items added in a run go into the widget together: one insertion instead of one per item.
    void beginAdding() override;
    void endAdding() override;

private:
    // Puts the held-back items into the widget; every call but addItem does this first.
    void flush() const;

    QListWidget* list_;
    bool adding_ = false;
    mutable QStringList pendingTexts_;
    mutable std::vector<int> pendingData_;
};
