#pragma once

// The run history window: the last starts recorded in the run history, newest first, with their time, the
// program and its arguments, the start's result and the program's exit status; failures are marked. Under
// the list a read-only pane shows what the selected run printed, following a run that is still going. The
// list and the pane refresh while the window is open. Modal; Esc closes it. It opens centred over the window
// that opened it, no larger than the screen leaves room for.

#include "RunHistory.h"

#include <QDialog>
#include <QList>

class QPlainTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class frmRunHistory : public QDialog
{
    Q_OBJECT

public:
    // How many of the newest starts are shown.
    static constexpr int ShownRuns = 200;
    // How often the window looks for new starts, ends and output.
    static constexpr int RefreshMs = 500;

    explicit frmRunHistory(QWidget* parent = nullptr, const QString& historyFile = QString(),
                           const QString& outputFolder = QString());

    QTreeWidget* RunList;
    QPlainTextEdit* OutputPane;

    // Reads the history and the selected run's output again when they changed (the window's timer does this).
    void refresh();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fillList();
    void showOutput();
    // Failed runs' rows in a red that reads on the list's own colours, light or dark.
    void colourFailures();

    QString historyFile_;
    QString outputFolder_;
    QTimer* refreshTimer_;
    QList<RunEntry> runs_;
    QList<QTreeWidgetItem*> failures_;
    // What was last read, to tell a change: the history's and the shown output's size and time.
    QString historyState_;
    QString outputShown_;
    QString outputState_;
    bool followEnd_ = true; // the pane shows the end of the output, and keeps to it as the run goes on
};
