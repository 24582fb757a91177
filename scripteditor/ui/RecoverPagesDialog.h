#pragma once

// The "Recover Pages" window: the pages that copies of the program left behind unsaved, each with its
// path (or "Untitled"), the time of its snapshot and its first line; a snapshot that cannot be read is
// listed by its file name as "cannot be read". The user opens one, keeps them all for later, or discards
// them.

#include "PageRecovery.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

class RecoverPagesDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Choice {
        Open,
        Keep,
        Discard,
    };

    explicit RecoverPagesDialog(const QList<PageSnapshot>& pages, QWidget* parent = nullptr);

    Choice choice() const { return choice_; }
    // The row chosen to open (the first row until the user picks another).
    int chosenRow() const;

    QTreeWidget* pageList() const { return list_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* keepButton() const { return keep_; }
    QPushButton* discardButton() const { return discard_; }

private:
    void finish(Choice choice);
    bool chosenCanBeRead() const;

    QTreeWidget* list_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* keep_ = nullptr;
    QPushButton* discard_ = nullptr;
    Choice choice_ = Choice::Keep; // closing the window keeps the pages
};
