#pragma once

// Keeps a snapshot of the main window's page while it is modified: after a pause in typing and at least
// every half minute; removes it once the page is saved or given up. At start it offers the pages that
// copies no longer running left behind.

#include "PageRecovery.h"
#include "RecoverPagesDialog.h"

#include <QObject>
#include <QTimer>

#include <functional>

class Form2;

class RecoveryWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPauseMs = 2000;
    static constexpr int kLongestMs = 30000;

    // Watches the window's page, keeping snapshots in folder; owned by the window.
    explicit RecoveryWatch(Form2& form, const QString& folder = RecoveryStore::defaultFolder());
    ~RecoveryWatch() override;

    // What the program does at start: watch the page and, once the event loop runs, offer what was left
    // behind.
    static RecoveryWatch* start(Form2& form);

    // Shows the "Recover Pages" window when copies no longer running left pages behind, and does what the
    // user chose. Answers whether a page was opened.
    bool offerLeftBehind();

    // Who chooses among the pages left behind; by default the "Recover Pages" window. Answers the choice
    // and, for Open, the row.
    using Chooser = std::function<RecoverPagesDialog::Choice(const QList<PageSnapshot>&, int* row)>;
    void setChooser(Chooser chooser) { chooser_ = std::move(chooser); }

    // Takes the snapshot now (or removes it when the page is no longer modified).
    void snapshotNow();

    RecoveryStore& store() { return store_; }

private:
    void pageChanged();
    void checkSaved();
    void programEnded();

    Form2& form_;
    RecoveryStore store_;
    QTimer pause_;
    QTimer longest_;
    QTimer watch_; // while a snapshot exists: notices a save, which changes no text
    Chooser chooser_;
};
