/*
 * Runs New, Open, Save, Save As and closing against document_, which holds the name and the
 * modified flag, and view_, which holds the text. Replacing a page keeps one order: pageLeaving is
 * emitted while the old page is still loaded, then document_ takes its new state, then showPage
 * loads the text and caption. Save and Save As meet in writeDocument, and askToSave calls save, so
 * the save question can lead through the Save As dialog before a command goes on.
 */
#include "FileCommands.h"

#include "EditorDialogs.h"
#include "EditorDocument.h"

#include <QTimer>

#include <utility>

namespace {

// The open and save dialogs' choice of document: HTML first, then server-side-include pages (each dialog
// words that entry its own way), scripts and any file.
FileChoice documentChoice(const QString& title, const QString& ssiFilter)
{
    FileChoice choice;
    choice.title = title;
    choice.filters = {QStringLiteral("HTML files (*.htm, *.html) (*.htm *.html)"), ssiFilter,
                      QStringLiteral("Javascripts (*.js) (*.js)"), QStringLiteral("Any file... *.* (*)")};
    choice.filterIndex = 0;
    choice.defaultSuffix = QStringLiteral("htm");
    choice.hidePatterns = true;
    return choice;
}

const QString OpenQuestion = QStringLiteral("Document has changed. Do you wish to save it?");
const QString CloseQuestion = QStringLiteral("Document has changed. Do you wish to save it before closing?");

} // namespace

FileCommands::FileCommands(EditorDocument& document, DocumentView& view, QObject* parent)
    : QObject(parent), document_(document), view_(view)
{
}

// A clean document passes without a question. After Yes the answer is that of save, so an untitled
// page whose Save As dialog is cancelled stays in the window.
bool FileCommands::askToSave(const QString& question)
{
    if (!document_.isModified()) {
        return true;
    }
    switch (editorDialogs().question(question, view_.dialogParent())) {
    case Reply::Yes:
        return save(); // a cancelled or failed save stops the command
    case Reply::No:
        return true;
    case Reply::Cancel:
        return false;
    }
    // An answer outside the three cases counts as a refusal, which keeps the page.
    return false;
}

void FileCommands::newDocument()
{
    if (!askToSave(QStringLiteral("Document has changed, do you wish to save it?"))) {
        return;
    }
    emit pageLeaving();
    document_.reset();
    showPage(QString());
}

// Callers update document_ first, because the caption is made from the document's name.
void FileCommands::showPage(const QString& text)
{
    view_.loadText(text);
    view_.showDocumentName();
}

void FileCommands::open()
{
    if (!askToSave(OpenQuestion)) {
        return;
    }
    chosenFile_ = editorDialogs().openFileName(
        documentChoice(QStringLiteral("Open Document..."), QStringLiteral("SSI HTML Document(*.shtml) (*.shtml)")),
        view_.dialogParent());
    if (chosenFile_.isEmpty()) {
        return;
    }
    openDocument(chosenFile_);
}

bool FileCommands::openDocument(const QString& path)
{
    // The file is read before anything is changed, so a failed read leaves the current page, its
    // name and its modified state as they were.
    const EditorDocument::Opened opened = EditorDocument::read(path);
    if (!opened.ok) {
        editorDialogs().notice(opened.message, view_.dialogParent());
        return false;
    }
    emit pageLeaving();
    document_.take(path, opened);
    showPage(opened.text);
    return true;
}

void FileCommands::openFromOutside(const QString& path)
{
    // Just one path is kept: a second one named before the window shows replaces the first.
    if (!view_.isShown()) {
        // Named at start while the introduction screen shows: opened when the window comes up.
        pendingOpen_ = path;
        return;
    }
    if (document_.isRecovered()) {
        editorDialogs().notice(
            QStringLiteral("\"%1\" was not opened: the window holds a recovered page that has not been saved yet.\n"
                           "Save the recovered page, or close it, then open \"%1\".")
                .arg(path),
            view_.dialogParent());
        return;
    }
    if (!askToSave(OpenQuestion)) {
        return;
    }
    chosenFile_ = path;
    openDocument(path);
}

void FileCommands::windowShown()
{
    if (!pendingOpen_.isEmpty()) {
        // The exchange empties pendingOpen_ at once, so a later show does not open the page again.
        // The zero timer lets the show event finish before a question or notice can appear.
        QTimer::singleShot(0, this, [this, path = std::exchange(pendingOpen_, QString())] { openFromOutside(path); });
    }
}

void FileCommands::openRecovered(const QString& text, const QString& path)
{
    // No save question is asked here; pageLeaving is the one notice that the current page is
    // going.
    emit pageLeaving();
    document_.recover(path);
    showPage(text);
}

bool FileCommands::writeDocument(const QString& path)
{
    const QString text = view_.documentText();
    BeforeInPlace keepFirst;
    if (keepWhole_) {
        // The lambda holds path and text by reference, so it must not be used after this call
        // returns.
        keepFirst = [&](QString* reason) { return keepWhole_(path, text, reason); };
    }
    const EditorDocument::Saved result = document_.saveAs(path, text, keepFirst);
    // The message is tested apart from result.ok, so a notice can appear whatever the outcome,
    // while saved is emitted for a successful write alone.
    if (!result.message.isEmpty()) {
        editorDialogs().notice(result.message, view_.dialogParent());
    }
    view_.showDocumentName();
    if (result.ok) {
        emit saved();
    }
    return result.ok;
}

bool FileCommands::save()
{
    if (document_.isUntitled()) {
        return saveAs();
    }
    return writeDocument(document_.path());
}

bool FileCommands::saveAs()
{
    const QString name = editorDialogs().saveFileName(
        documentChoice(QStringLiteral("Save Document As..."), QStringLiteral("SSI+ HTML Files (*.shtml) (*.shtml)")),
        view_.dialogParent());
    // A name of one blank counts as cancelled, like an empty one.
    if (name.isEmpty() || name == QLatin1String(" ")) {
        return false;
    }
    chosenFile_ = name;
    return writeDocument(name);
}

bool FileCommands::mayEnd()
{
    return askToSave(CloseQuestion);
}
