/*
 * Patches its copy of the text only when someone asks for it. A change notice just widens one span
 * of pending edits; the next of() or piecesOf() goes through bringUpToDate, which copies that span
 * from the document into the kept text. It falls back to a full reload for another document, an
 * unusable notice or a length that does not match. One document is followed at a time, so
 * switching back and forth costs a full copy at each switch.
 */
#include "DocumentText.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// The characters of [from, to) as the document's plain text shows them, or as they are saved.
QString plainSpan(QTextDocument* document, qsizetype from, qsizetype to, DocumentText::Characters characters)
{
    QTextCursor cursor(document);
    cursor.setPosition(int(from));
    cursor.setPosition(int(to), QTextCursor::KeepAnchor);
    QString span = cursor.selectedText();
    const bool shown = characters == DocumentText::AsShown;
    // Each replacement is one character for one, so the span stays as long as the document's range
    // and later positions still match.
    for (QChar& c : span) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case 0xFDD0: // frame start
        case 0xFDD1: // frame end
            c = u'\n';
            break;
        case QChar::LineSeparator:
            c = shown ? QChar(u'\n') : c;
            break;
        case QChar::Nbsp:
            c = shown ? QChar(u' ') : c;
            break;
        default:
            break;
        }
    }
    return span;
}

qsizetype plainLength(QTextDocument* document)
{
    return document->characterCount() - 1; // the document's last paragraph end is not part of its text
}

} // namespace

DocumentText::DocumentText(QObject* parent, Characters characters, Keeping keeping)
    : QObject(parent), characters_(characters), keeping_(keeping)
{
}

const QString& DocumentText::of(QTextDocument* document)
{
    bringUpToDate(document);
    return text_;
}

const TextPieces& DocumentText::piecesOf(QTextDocument* document)
{
    bringUpToDate(document);
    return pieces_;
}

qsizetype DocumentText::keptSize() const
{
    return keeping_ == InPieces ? pieces_.size() : text_.size();
}

void DocumentText::bringUpToDate(QTextDocument* document)
{
    if (document != document_) {
        if (document_) {
            // Notices of the former document must not be mixed into the pending span of the new
            // one.
            disconnect(document_, nullptr, this, nullptr);
        }
        document_ = document;
        loaded_ = false;
        connect(document, &QTextDocument::contentsChange, this, &DocumentText::documentChanged);
    }
    if (!loaded_) {
        reload();
        return;
    }
    if (dirty_) {
        dirty_ = false;
        const qsizetype length = plainLength(document);
        if (dirtyToBefore_ > keptSize() || dirtyToNow_ > length) {
            reload(); // a notice reached past the end of the text: take it whole
            return;
        }
        const QString changed = plainSpan(document, dirtyFrom_, dirtyToNow_, characters_);
        if (keeping_ == InPieces) {
            pieces_.replace(dirtyFrom_, dirtyToBefore_ - dirtyFrom_, changed);
        } else {
            text_.replace(dirtyFrom_, dirtyToBefore_ - dirtyFrom_, changed);
        }
        // A wrong length means the notices did not describe the edits fully; the patched text
        // cannot be relied on then.
        if (keptSize() != length) {
            reload();
        }
    }
}

void DocumentText::documentChanged(int position, int removed, int added)
{
    if (!loaded_) {
        return;
    }
    if (position < 0 || removed < 0 || added < 0) {
        loaded_ = false;
        text_ = QString();
        pieces_ = TextPieces();
        return;
    }
    // Grow the span of unapplied edits so that it covers this one too (positions of this notice are in the
    // document as it was just before it).
    const qsizetype changeEnd = qsizetype(position) + removed;
    if (!dirty_) {
        dirty_ = true;
        dirtyFrom_ = position;
        dirtyToBefore_ = changeEnd;
        dirtyToNow_ = qsizetype(position) + added;
        return;
    }
    // Example: an insert of 3 at 2 leaves from 2, before 2, now 5. A notice at 4 with 3 removed
    // and 1 added ends at 7, two past the span, so before becomes 4 and now becomes 7 + 1 - 3 = 5:
    // the document's [2, 5) replaces the kept [2, 4).
    const qsizetype coveredEnd = std::max(dirtyToNow_, changeEnd);
    dirtyToBefore_ += coveredEnd - dirtyToNow_;
    dirtyToNow_ = coveredEnd + added - removed;
    dirtyFrom_ = std::min<qsizetype>(dirtyFrom_, position);
}

void DocumentText::reload()
{
    QString text;
    if (document_ && characters_ == AsShown) {
        text = document_->toPlainText();
    } else if (document_) {
        text = document_->toRawText();
        text.replace(QChar::ParagraphSeparator, u'\n');
    }
    // The form not in use is emptied, so the text is held once.
    if (keeping_ == InPieces) {
        text_ = QString();
        pieces_.assign(text);
    } else {
        text_ = std::move(text);
        pieces_ = TextPieces();
    }
    loaded_ = true;
    // The text just taken already contains the pending edits; applying them again would corrupt
    // it.
    dirty_ = false;
}
