#include "RecoveryWatch.h"

#include "EditorDialogs.h"
#include "Form2.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace {

RecoverPagesDialog::Choice askInWindow(const QList<PageSnapshot>& pages, QWidget* parent, int* row)
{
    RecoverPagesDialog dialog(pages, parent);
    dialog.exec();
    *row = dialog.chosenRow();
    return dialog.choice();
}

} // namespace

RecoveryWatch::RecoveryWatch(Form2& form, const QString& folder) : QObject(&form), form_(form), store_(folder)
{
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    longest_.setSingleShot(true);
    longest_.setInterval(kLongestMs);
    watch_.setInterval(1000);
    connect(&pause_, &QTimer::timeout, this, &RecoveryWatch::snapshotNow);
    connect(&longest_, &QTimer::timeout, this, &RecoveryWatch::snapshotNow);
    connect(&watch_, &QTimer::timeout, this, &RecoveryWatch::checkSaved);
    connect(form_.editingArea()->document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (removed != 0 || added != 0) {
            pageChanged();
        }
    });
    connect(&form_, &Form2::programEnded, this, &RecoveryWatch::programEnded);
    chooser_ = [this](const QList<PageSnapshot>& pages, int* row) { return askInWindow(pages, &form_, row); };
}

RecoveryWatch::~RecoveryWatch() = default;

RecoveryWatch* RecoveryWatch::start(Form2& form)
{
    auto* watch = new RecoveryWatch(form);
    QTimer::singleShot(0, watch, &RecoveryWatch::offerLeftBehind);
    return watch;
}

void RecoveryWatch::pageChanged()
{
    // A pause in typing takes the snapshot; steady typing still takes one every half minute.
    pause_.start();
    if (!longest_.isActive()) {
        longest_.start();
    }
}

void RecoveryWatch::snapshotNow()
{
    pause_.stop();
    longest_.stop();
    if (!form_.isModified() || form_.hasEnded()) {
        store_.discard();
        watch_.stop();
        return;
    }
    if (store_.save(form_.isUntitled() ? QString() : form_.documentPath(), form_.documentText())) {
        watch_.start();
    } else {
        // A full disk or a folder that cannot be written: editing goes on, and the snapshot is tried again.
        longest_.start();
    }
}

void RecoveryWatch::checkSaved()
{
    if (!form_.isModified()) {
        pause_.stop();
        longest_.stop();
        watch_.stop();
        store_.discard();
    }
}

void RecoveryWatch::programEnded()
{
    // The user saved the page or chose to leave it.
    pause_.stop();
    longest_.stop();
    watch_.stop();
    store_.discard();
}

bool RecoveryWatch::offerLeftBehind()
{
    const QList<PageSnapshot> pages = store_.claimLeftBehind();
    if (pages.isEmpty()) {
        return false;
    }
    int row = 0;
    RecoverPagesDialog::Choice choice = chooser_(pages, &row);
    if (choice == RecoverPagesDialog::Choice::Discard &&
        editorDialogs().question(QStringLiteral("Discard the pages listed? Their text cannot be brought back."),
                                 &form_) != Reply::Yes) {
        choice = RecoverPagesDialog::Choice::Keep;
    }
    bool opened = false;
    if (choice == RecoverPagesDialog::Choice::Open && row >= 0 && row < pages.size()) {
        const PageSnapshot& page = pages.at(row);
        form_.openRecoveredPage(page.text, page.documentPath);
        // Under this copy's own snapshot first, then the old one goes.
        snapshotNow();
        if (store_.hasSnapshot()) {
            store_.drop(page);
        }
        opened = true;
    } else if (choice == RecoverPagesDialog::Choice::Discard) {
        for (const PageSnapshot& page : pages) {
            store_.drop(page);
        }
    }
    store_.release();
    return opened;
}
