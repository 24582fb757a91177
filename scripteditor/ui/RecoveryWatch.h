#pragma once

// Keeps a snapshot of the main window's page while it is modified: 2 s after a pause in typing, and while
// typing goes on at least every few seconds, so that a crash loses at most the last 5 s. The snapshot is
// written on a thread of its own from a copy of the text that shares its storage, so typing never waits
// for it; while it cannot be written the status bar says so and it is tried again. It goes once the page is
// saved or given up. Before a page is written over itself, the whole new text is put in a synced snapshot
// first. At start it offers the pages that copies no longer running left behind; a page opened from there
// stays listed for the next start until it is saved or discarded there.

#include "DocumentText.h"
#include "PageRecovery.h"
#include "RecoverPagesDialog.h"
#include "SnapshotWriter.h"

#include <QObject>
#include <QTimer>

#include <functional>

class Form2;

class RecoveryWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPauseMs = 2000;
    // With the write's own time a snapshot is on the disk within 5 s of a change, however steady the typing.
    static constexpr int kLongestMs = 4000;
    // A snapshot that could not be written is tried again after this.
    static constexpr int kRetryMs = 4000;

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

    // Asks for the snapshot now; written() tells when it is done.
    void snapshotNow();

    // Where the page's snapshot is written (empty until the first is), once a write in progress is done.
    QString pageFolder();

signals:
    // A snapshot asked for was written, or could not be (with the reason).
    void written(bool ok, const QString& reason);

private:
    void pageChanged();
    void writerFinished(bool ok, const QString& reason);
    void pageSaved();
    void pageLeaving();
    bool keepWhole(const QString& path, const QString& text, QString* reason);
    void stopTimers();
    void showProblem(const QString& reason);

    Form2& form_;
    RecoveryStore store_;
    DocumentText pageText_{nullptr, DocumentText::AsSaved, DocumentText::InPieces};
    SnapshotWriter writer_; // after the store, so that it stops before the store goes
    QTimer pause_;
    QTimer longest_;
    Chooser chooser_;
};
