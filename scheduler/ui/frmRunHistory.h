#pragma once

// The run history window: the last starts recorded in the run history, newest first, with their time, the
// event's description, the start's result and the program's exit status; failures are marked. Modal; Esc
// closes it. It opens centred over the window that opened it, no larger than the screen leaves room for.

#include <QDialog>

class QTreeWidget;

class frmRunHistory : public QDialog
{
    Q_OBJECT

public:
    // How many of the newest starts are shown.
    static constexpr int ShownRuns = 200;

    explicit frmRunHistory(QWidget* parent = nullptr, const QString& historyFile = QString());

    QTreeWidget* RunList;
};
