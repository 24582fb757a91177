/*
 * Finds and replaces text in the editing area and answers each command with a message for the
 * user. Each command builds a Replacer from the request and returns its error before touching the
 * page. The search runs on a plain copy of the text whose positions are used directly as cursor
 * positions, so the copy is fetched again after an edit. findNext() and replace() share search(),
 * which wraps around at the end, and show(), which selects the match; replaceAll() works out the
 * new text first and puts it in as one edit.
 */
#include "ReplaceCommands.h"

#include "DocumentHost.h"
#include "DocumentText.h"
#include "MatchSelection.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

using TextReplace::Match;
using TextReplace::Replacer;

namespace {

const QString kWrapped = QStringLiteral("Passed the end of the page; went on from the top.");

QString nothingFound(const QString& what)
{
    return QStringLiteral("Nothing was found for \"%1\".").arg(what);
}

// The busy pointer while a replacement of many megabytes runs.
class BusyPointer
{
public:
    // Override cursors form a stack, so each one set must be restored exactly once. The destructor
    // does this on early returns too, and copying is forbidden because a copy would restore a
    // second time.
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace

ReplaceCommands::ReplaceCommands(DocumentHost& host, QObject* parent)
    : QObject(parent), host_(host), text_(new DocumentText(this, DocumentText::AsSaved))
{
}

// Looks from `from` to the end, then once more from the top. An empty match at emptyNotAt is
// passed over, since it would leave the caret where it is; -1 turns this off. With x* in "abc" and
// the caret at 1, the empty match at 1 is skipped and the search goes on from 2.
ReplaceCommands::Found ReplaceCommands::search(const Replacer& replacer, QStringView text, qsizetype from,
                                               qsizetype emptyNotAt)
{
    auto firstFrom = [&](qsizetype at) {
        Match match = replacer.find(text, at);
        if (match.found() && match.length == 0 && match.start == emptyNotAt) {
            // At the end of the text there is no next character, so the answer is no match and the
            // search wraps.
            match = match.start < text.size() ? replacer.find(text, TextReplace::nextCharacter(text, match.start))
                                              : Match{};
        }
        return match;
    };
    const Match ahead = firstFrom(from);
    // A search that began at 0 has already covered the whole text, so a second pass would find
    // nothing new.
    if (ahead.found() || from == 0) {
        return {ahead, false};
    }
    return {firstFrom(0), true};
}

QString ReplaceCommands::show(const Found& found, const ReplaceRequest& request)
{
    // Checked before the wrapped flag, which is also set when the second pass found nothing.
    if (!found.match.found()) {
        return nothingFound(request.what);
    }
    selectMatch(host_.editingArea(), found.match.start, found.match.end());
    // An empty answer means a plain find with nothing to tell; replace() relies on this when it
    // joins its messages.
    return found.wrapped ? kWrapped : QString();
}

QString ReplaceCommands::findNext(const ReplaceRequest& request)
{
    // The replacement plays no part in finding: a fault in it is told when it is used.
    const Replacer replacer(request.what, QString(), request.options);
    if (!replacer.isValid()) {
        return replacer.error();
    }
    QPlainTextEdit* area = host_.editingArea();
    const QTextCursor cursor = area->textCursor();
    const QString& text = text_->of(area->document());
    // The search starts behind the selection, so the match just shown is not met first. Without a
    // selection, an empty match at the caret is excluded, or repeated finds would stay in place.
    return show(search(replacer, text, cursor.selectionEnd(), cursor.hasSelection() ? -1 : cursor.position()), request);
}

QString ReplaceCommands::replace(const ReplaceRequest& request)
{
    const Replacer replacer(request.what, request.with, request.options);
    if (!replacer.isValid()) {
        return replacer.error();
    }
    QPlainTextEdit* area = host_.editingArea();
    QTextCursor cursor = area->textCursor();
    const qsizetype start = cursor.selectionStart();
    const QString& text = text_->of(area->document());
    const Match match = replacer.find(text, start);
    // Only a selection that is exactly the match starting there is replaced; anything else just
    // finds the next match. The search runs on the whole text, not the selected part, so the
    // pattern can see what surrounds it. With no selection, an empty match at the caret qualifies.
    if (!match.found() || match.start != start || match.end() != cursor.selectionEnd()) {
        return findNext(request);
    }
    // Worked out before the edit, while the match's positions still fit the text.
    const QString replacement = replacer.replacementFor(text, match);
    // The removal of the match and the insertion make one undo step.
    cursor.beginEditBlock();
    cursor.insertText(replacement);
    cursor.endEditBlock();

    // The search goes on after the replacement, so that it is not found again; after an empty match, one
    // character on.
    const qsizetype after = start + replacement.size();
    // The text is fetched anew because the edit changed it. In "cat cat" with "dog" for the first
    // word, the start is 0 and the replacement 3 long, so the search goes on at 3 and finds the
    // second word at 4.
    const Found next = search(replacer, text_->of(area->document()), after, match.length == 0 ? after : -1);
    if (!next.match.found()) {
        // Leaves the caret right behind the replacement.
        area->setTextCursor(cursor);
        return QStringLiteral("1 replaced; nothing more was found.");
    }
    const QString shown = show(next, request);
    return shown.isEmpty() ? QStringLiteral("1 replaced") : QStringLiteral("1 replaced. ") + shown;
}

QString ReplaceCommands::replaceAll(const ReplaceRequest& request)
{
    const Replacer replacer(request.what, request.with, request.options);
    if (!replacer.isValid()) {
        return replacer.error();
    }
    QPlainTextEdit* area = host_.editingArea();
    // Positions, not the cursor: a cursor moves with the edit.
    const QTextCursor cursor = area->textCursor();
    // Anchor and position are kept apart, as a selection made backwards has its anchor after its
    // position.
    const qsizetype anchor = cursor.anchor();
    const qsizetype position = cursor.position();
    if (request.inSelection && anchor == position) {
        return QStringLiteral("Nothing is selected to replace in.");
    }
    const BusyPointer busy;
    const QString& text = text_->of(area->document());
    const TextReplace::Replaced replaced =
        request.inSelection ? replacer.replaceAll(text, std::min(anchor, position), std::max(anchor, position))
                            : replacer.replaceAll(text);
    // Returns before any edit, so the page gains no undo step and is not marked as modified.
    if (replaced.count == 0) {
        return QStringLiteral("0 replaced");
    }

    // The view is measured before the edit, which may move the caret and scroll.
    const QRect viewport = area->viewport()->rect();
    const bool caretShown = viewport.intersects(area->cursorRect());
    const int scrolledDown = area->verticalScrollBar()->value();
    const int scrolledAcross = area->horizontalScrollBar()->value();

    // One insertion over the stretch from the first to the last affected position, so a single
    // undo takes back all the replacements.
    QTextCursor edit(area->document());
    edit.beginEditBlock();
    edit.setPosition(int(replaced.from));
    edit.setPosition(int(replaced.to), QTextCursor::KeepAnchor);
    edit.insertText(replaced.text);
    edit.endEditBlock();

    QTextCursor caret(area->document());
    // Both ends are carried over to the new text separately, which keeps the selection's
    // direction.
    caret.setPosition(int(TextReplace::mapPosition(replaced.edits, anchor)));
    caret.setPosition(int(TextReplace::mapPosition(replaced.edits, position)), QTextCursor::KeepAnchor);
    area->setTextCursor(caret);
    // Comes after setTextCursor(), which may scroll to the caret.
    area->verticalScrollBar()->setValue(scrolledDown);
    area->horizontalScrollBar()->setValue(scrolledAcross);
    // Only a caret that was in view is brought back into view; otherwise the page would jump away
    // from what the user was reading.
    if (caretShown) {
        area->ensureCursorVisible();
    }
    return QStringLiteral("%1 replaced").arg(replaced.count);
}
