#pragma once

// The run history window: the last starts recorded in the run history, newest first, with their time, the
// event's description, the start's result and the program's exit status; failures are marked. Modal; Esc
// closes it. It opens centred over the window that opened it, no larger than the screen leaves room for.

#include <QDialog>
#include <QList>

class QTreeWidget;
class QTreeWidgetItem;

class frmRunHistory : public QDialog
{
    Q_OBJECT

public:
    // How many of the newest starts are shown.
    static constexpr int ShownRuns = 200;

    explicit frmRunHistory(QWidget* parent = nullptr, const QString& historyFile = QString());

    QTreeWidget* RunList;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Failed runs' rows in a red that reads on the list's own colours, light or dark.
    void colourFailures();

    QList<QTreeWidgetItem*> failures_;
};
