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

DocumentText::DocumentText(QObject* parent, Characters characters) : QObject(parent), characters_(characters) {}

const QString& DocumentText::of(QTextDocument* document)
{
    if (document != document_) {
        if (document_) {
            disconnect(document_, nullptr, this, nullptr);
        }
        document_ = document;
        loaded_ = false;
        connect(document, &QTextDocument::contentsChange, this, &DocumentText::documentChanged);
    }
    if (!loaded_) {
        reload();
        return text_;
    }
    if (dirty_) {
        dirty_ = false;
        const qsizetype length = plainLength(document);
        if (dirtyToBefore_ > text_.size() || dirtyToNow_ > length) {
            reload(); // a notice reached past the end of the text: take it whole
            return text_;
        }
        text_.replace(dirtyFrom_, dirtyToBefore_ - dirtyFrom_,
                      plainSpan(document, dirtyFrom_, dirtyToNow_, characters_));
        if (text_.size() != length) {
            reload();
        }
    }
    return text_;
}

void DocumentText::documentChanged(int position, int removed, int added)
{
    if (!loaded_) {
        return;
    }
    if (position < 0 || removed < 0 || added < 0) {
        loaded_ = false;
        text_ = QString();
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
    const qsizetype coveredEnd = std::max(dirtyToNow_, changeEnd);
    dirtyToBefore_ += coveredEnd - dirtyToNow_;
    dirtyToNow_ = coveredEnd + added - removed;
    dirtyFrom_ = std::min<qsizetype>(dirtyFrom_, position);
}

void DocumentText::reload()
{
    if (!document_) {
        text_ = QString();
    } else if (characters_ == AsShown) {
        text_ = document_->toPlainText();
    } else {
        text_ = document_->toRawText();
        text_.replace(QChar::ParagraphSeparator, u'\n');
    }
    loaded_ = true;
    dirty_ = false;
}
