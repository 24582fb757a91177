/*
 * Turns changes to the page into snapshots and clears them away when the page is saved or left.
 * Two timers started by each change lead to snapshotNow(), which hands the text to the writer; the
 * writer's answer comes back to writerFinished(), which reports a failure and arranges another
 * try. The store is shared with the writer, so after construction it is reached only through the
 * writer's exclusive() and inspect(). At start, offerLeftBehind() claims pages from earlier runs,
 * asks what to do with them and releases the claim at the end.
 */
#include "RecoveryWatch.h"

#include "EditorDialogs.h"
#include "EditorStatusBar.h"
#include "Form2.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>

namespace {

RecoverPagesDialog::Choice askInWindow(const QList<PageSnapshot>& pages, QWidget* parent, int* row)
{
    RecoverPagesDialog dialog(pages, parent);
    // The dialog lives on the stack, so the row and choice are taken from it before it goes.
    dialog.exec();
    *row = dialog.chosenRow();
    return dialog.choice();
}

} // namespace

RecoveryWatch::RecoveryWatch(Form2& form, const QString& folder)
    : QObject(&form), form_(form), store_(folder), writer_(store_)
{
    // Taken now, while the page is small: from here on each change costs only what it changed.
    pageText_.piecesOf(form_.editingArea()->document());
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    // No interval is set here: this timer is started with kLongestMs after a change and with
    // kRetryMs after a failed write.
    longest_.setSingleShot(true);
    connect(&pause_, &QTimer::timeout, this, &RecoveryWatch::snapshotNow);
    connect(&longest_, &QTimer::timeout, this, &RecoveryWatch::snapshotNow);
    connect(&writer_, &SnapshotWriter::finished, this, &RecoveryWatch::writerFinished);
    // A notice that neither removed nor added characters starts no timer.
    connect(form_.editingArea()->document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (removed != 0 || added != 0) {
            pageChanged();
        }
    });
    FileCommands& files = form_.fileCommands();
    connect(&files, &FileCommands::saved, this, &RecoveryWatch::pageSaved);
    connect(&files, &FileCommands::pageLeaving, this, &RecoveryWatch::pageLeaving);
    // The callback is handed to another object and may be called after this one is gone, hence the
    // guarded pointer: it then answers false with a reason.
    files.setInPlaceCopy(
        [watch = QPointer<RecoveryWatch>(this)](const QString& path, const QString& text, QString* reason) {
            if (!watch) {
                *reason = QStringLiteral("The program is ending.");
                return false;
            }
            return watch->keepWhole(path, text, reason);
        });
    connect(&form_, &Form2::programEnded, this, &RecoveryWatch::pageLeaving);
    chooser_ = [this](const QList<PageSnapshot>& pages, int* row) { return askInWindow(pages, &form_, row); };
}

RecoveryWatch::~RecoveryWatch() = default;

RecoveryWatch* RecoveryWatch::start(Form2& form)
{
    auto* watch = new RecoveryWatch(form);
    // A delay of 0 runs the offer on the first turn of the event loop, and not at all if the watch
    // is destroyed before then.
    QTimer::singleShot(0, watch, &RecoveryWatch::offerLeftBehind);
    return watch;
}

void RecoveryWatch::stopTimers()
{
    pause_.stop();
    longest_.stop();
}

void RecoveryWatch::pageChanged()
{
    // A pause in typing takes the snapshot; steady typing still takes one every few seconds.
    pause_.start();
    // The first change starts this timer and later ones leave it running. With a key every 500 ms
    // the pause timer never gets to 2000 ms, but this one fires 4000 ms after the first key.
    if (!longest_.isActive()) {
        longest_.start(kLongestMs);
    }
}

void RecoveryWatch::snapshotNow()
{
    // Whichever timer fired, the other is stopped too, so one burst of typing does not give two
    // snapshots. The next change starts both again.
    stopTimers();
    // The page may have gone back to unmodified since the timer started, for example through undo.
    if (!form_.isModified() || form_.hasEnded()) {
        return;
    }
    writer_.write(form_.isUntitled() ? QString() : form_.documentPath(),
                  pageText_.piecesOf(form_.editingArea()->document()));
}

void RecoveryWatch::writerFinished(bool ok, const QString& reason)
{
    if (ok) {
        // An empty reason means there is no problem to show.
        showProblem(QString());
    } else if (form_.isModified() && !form_.hasEnded()) {
        // A full disk or a folder that cannot be written: editing goes on, the user is told, and the
        // snapshot is tried again.
        showProblem(reason);
        // A running timer already leads to another try. Using this timer for the retry also lets
        // stopTimers() cancel it when the page is saved or left.
        if (!longest_.isActive()) {
            longest_.start(kRetryMs);
        }
    }
    // Sent even when the failure is not shown because the page was saved or ended meanwhile.
    emit written(ok, reason);
}

void RecoveryWatch::showProblem(const QString& reason)
{
    if (auto* bar = qobject_cast<EditorStatusBar*>(form_.statusBarWidget())) {
        bar->showSnapshotProblem(reason);
    }
}

void RecoveryWatch::pageSaved()
{
    // Stopped first, so that no pending timer asks for a snapshot of text that is now in the file.
    stopTimers();
    writer_.exclusive([](RecoveryStore& store) { store.discard(); });
    showProblem(QString());
}

void RecoveryWatch::pageLeaving()
{
    stopTimers();
    // The page's state and path are read before the store is entered; the text itself is taken
    // only in the branch that saves it.
    const bool unsaved = form_.isModified();
    const QString path = form_.isUntitled() ? QString() : form_.documentPath();
    writer_.exclusive([&](RecoveryStore& store) {
        if (unsaved && store.hasAdopted()) {
            // A recovered page the user did not save stays listed for the next start, as it is now.
            QString reason;
            // Saved before the adopted page is let go, so that the last edits since the previous
            // snapshot go with it.
            store.save(path, pageText_.piecesOf(form_.editingArea()->document()), &reason);
            store.leaveAdopted();
        } else {
            store.discard();
        }
    });
    showProblem(QString());
}

QString RecoveryWatch::pageFolder()
{
    QString folder;
    writer_.inspect([&](const RecoveryStore& store) { folder = store.pageFolder(); });
    return folder;
}

bool RecoveryWatch::keepWhole(const QString& path, const QString& text, QString* reason)
{
    stopTimers();
    bool kept = false;
    // Runs to its end before answering, because the caller needs to know whether the copy exists.
    // It takes the text passed in, not the page's current text.
    writer_.exclusive([&](RecoveryStore& store) { kept = store.save(path, TextPieces(text), reason, true); });
    return kept;
}

bool RecoveryWatch::offerLeftBehind()
{
    QList<PageSnapshot> pages;
    // The folder is prepared before the pages are claimed from it. The claim lasts while the user
    // decides.
    writer_.exclusive([&](RecoveryStore& store) {
        QString ignored; // a folder that cannot be used is told when the first snapshot cannot be written
        store.makePrivate(&ignored);
        pages = store.claimLeftBehind();
    });
    if (pages.isEmpty()) {
        return false;
    }
    int row = 0;
    RecoverPagesDialog::Choice choice = chooser_(pages, &row);
    if (choice == RecoverPagesDialog::Choice::Discard &&
        editorDialogs().question(QStringLiteral("Discard the pages listed? Their text cannot be brought back."),
                                 &form_) != Reply::Yes) {
        // Anything but Yes to the question counts as Keep, so no page is dropped.
        choice = RecoverPagesDialog::Choice::Keep;
    }
    // The chooser can be replaced, so its row is checked against the list. Open on a bad row or an
    // unreadable page opens nothing and drops nothing.
    const bool open =
        choice == RecoverPagesDialog::Choice::Open && row >= 0 && row < pages.size() && pages.at(row).canBeRead();
    if (open) {
        const PageSnapshot& page = pages.at(row);
        form_.openRecoveredPage(page.text, page.documentPath);
        // Its snapshots go to its own folder from now on: until it is saved it stays listed.
        writer_.exclusive([&](RecoveryStore& store) { store.adopt(page); });
    }
    writer_.exclusive([&](RecoveryStore& store) {
        if (choice == RecoverPagesDialog::Choice::Discard) {
            for (const PageSnapshot& page : pages) {
                store.drop(page);
            }
        }
        // Comes last: adopting and dropping are done while the pages are still claimed.
        store.release();
    });
    return open;
}
