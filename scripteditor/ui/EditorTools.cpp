#include "EditorTools.h"

#include "DocumentHost.h"
#include "DocumentText.h"
#include "EditorDialogs.h"
#include "HelpPage.h"
#include "LivePreviewCommand.h"
#include "MatchSelection.h"
#include "ReplaceCommands.h"
#include "TextSearch.h"
#include "find1.h"
#include "preview1.h"
#include "replace1.h"
#include "wiz1.h"
#include "wiz2.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {

// The help topic the Help command opens: context number 10, the page's "Using Scriptel" topic.
constexpr int kHelpContext = 10;

const QString kNoBrowserHint =
    QStringLiteral("Choose a default web browser for your desktop, or name one in the BROWSER environment variable.");

} // namespace

EditorTools::EditorTools(DocumentHost& host, QObject* parent)
    : QObject(parent), host_(host), documentText_(new DocumentText(this)), helpFile_(defaultHelpFile()),
      replaceCommands_(new ReplaceCommands(host, this))
{
}

EditorTools::~EditorTools()
{
    // The dialogs belong to the main window but call back into this object and the host.
    delete wiz1_.data();
    delete wiz2_.data();
    delete find1_.data();
    delete replace1_.data();
    delete preview1_.data();
}

wiz1* EditorTools::conditionsWizardWindow() const
{
    return wiz1_;
}

wiz2* EditorTools::dateTimeWizardWindow() const
{
    return wiz2_;
}

find1* EditorTools::findWindow() const
{
    return find1_;
}

replace1* EditorTools::replaceWindow() const
{
    return replace1_;
}

preview1* EditorTools::viewerWindow() const
{
    return preview1_;
}

QString EditorTools::defaultHelpFile()
{
    return helpPageFor(QCoreApplication::applicationDirPath());
}

QString EditorTools::helpTopicAnchor()
{
    return QStringLiteral("context%1").arg(kHelpContext);
}

// --- Find and Find Next ------------------------------------------------------------------------------

void EditorTools::find()
{
    if (!find1_) {
        find1_ = new find1(host_.hostWindow());
        connect(find1_, &find1::findRequested, this, [this](const QString& text, bool fromCaret, int options) {
            if (startFind(text, fromCaret, options, find1_)) {
                find1_->hide();
            }
        });
    }
    find1_->showModeless();
}

bool EditorTools::startFind(const QString& text, bool fromCaret, int options, QWidget* messageParent)
{
    SearchText = text;
    SearchStart = fromCaret ? caretIndex() : 0;
    SearchOptions = options;
    if (searchFrom(SearchStart) < 0) {
        showNothingFound(messageParent);
        return false;
    }
    return true;
}

void EditorTools::findNext()
{
    if (SearchText.isEmpty()) {
        return;
    }
    // The caret index is the start of the selection, so after a match the search resumes one character
    // into it and overlapping matches are found one after the other.
    if (searchFrom(caretIndex() + 1) < 0) {
        showNothingFound(host_.hostWindow());
    }
}

qsizetype EditorTools::searchFrom(qsizetype from)
{
    const qsizetype at =
        TextSearch::find(documentText_->of(host_.editingArea()->document()), SearchText, from, SearchOptions);
    if (at < 0) {
        return -1;
    }
    selectMatch(host_.editingArea(), at, at + SearchText.size());
    return at;
}

qsizetype EditorTools::caretIndex() const
{
    return host_.editingArea()->textCursor().selectionStart();
}

void EditorTools::showNothingFound(QWidget* parent)
{
    editorDialogs().notice(QStringLiteral("Nothing was found for the search string \"%1\".").arg(SearchText), parent);
}

// --- Replace -----------------------------------------------------------------------------------------

void EditorTools::replace()
{
    if (!replace1_) {
        replace1_ = new replace1(host_.hostWindow());
        // Each button's command runs on the page; its outcome goes to the window's status line.
        connect(replace1_, &replace1::findNextRequested, this,
                [this](const ReplaceRequest& request) { replace1_->showStatus(replaceCommands_->findNext(request)); });
        connect(replace1_, &replace1::replaceRequested, this,
                [this](const ReplaceRequest& request) { replace1_->showStatus(replaceCommands_->replace(request)); });
        connect(replace1_, &replace1::replaceAllRequested, this, [this](const ReplaceRequest& request) {
            replace1_->showStatus(replaceCommands_->replaceAll(request));
        });
    }
    replace1_->showModeless();
}

// --- Wizards -----------------------------------------------------------------------------------------

void EditorTools::conditionsWizard()
{
    if (!wiz1_) {
        wiz1_ = new wiz1(host_, host_.hostWindow());
    }
    wiz1_->showModeless();
}

void EditorTools::dateTimeWizard()
{
    if (!wiz2_) {
        wiz2_ = new wiz2(host_, host_.hostWindow());
    }
    wiz2_->showModeless();
}

// --- Outside viewers and help ------------------------------------------------------------------------

void EditorTools::viewUsingNetscape()
{
    host_.saveDocument();
    // An untitled document whose Save As was cancelled is still handed over under its untitled name.
    const QString path = QFileInfo(host_.documentPath()).absoluteFilePath();
    showInWebBrowser(QUrl::fromLocalFile(path), path);
}

void EditorTools::livePreview()
{
    if (!livePreview_) {
        livePreview_ = new LivePreviewCommand(host_, this);
    }
    // The browser gets the private page that leads to the preview, so that the preview's address and
    // its secret stay off the browser's command line.
    const QString page = livePreview_->start();
    if (!page.isEmpty()) {
        showInWebBrowser(QUrl::fromLocalFile(page), host_.isUntitled()
                                                        ? host_.documentPath()
                                                        : QFileInfo(host_.documentPath()).absoluteFilePath());
    }
}

void EditorTools::showInWebBrowser(const QUrl& url, const QString& shown)
{
    if (!editorDialogs().openUrl(url)) {
        editorDialogs().notice(
            QStringLiteral("No web browser could be started to show \"%1\".\n%2").arg(shown, kNoBrowserHint),
            host_.hostWindow());
    }
}

void EditorTools::viewUsingQuickViewPlus()
{
    host_.saveDocument();
    if (!preview1_) {
        preview1_ = new preview1(host_, host_.hostWindow());
    }
    preview1_->showModeless();
}

void EditorTools::help()
{
    if (!QFileInfo(helpFile_).isFile()) {
        editorDialogs().notice(QStringLiteral("The help page \"%1\" was not found.").arg(helpFile_),
                               host_.hostWindow());
        return;
    }
    QUrl url = QUrl::fromLocalFile(QFileInfo(helpFile_).absoluteFilePath());
    url.setFragment(helpTopicAnchor());
    if (!editorDialogs().openUrl(url)) {
        editorDialogs().notice(
            QStringLiteral("No web browser could be started to show the help page.\n%1").arg(kNoBrowserHint),
            host_.hostWindow());
    }
}
