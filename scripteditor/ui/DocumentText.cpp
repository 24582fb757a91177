#include "DocumentText.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// The characters of [from, to) as the document's plain text shows them, or as a save writes them.
QString span(QTextDocument* document, qsizetype from, qsizetype to, DocumentText::Form form)
{
    QTextCursor cursor(document);
    cursor.setPosition(int(from));
    cursor.setPosition(int(to), QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    if (form == DocumentText::Form::Saved) {
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        return text;
    }
    for (QChar& c : text) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xFDD0: // frame start
        case 0xFDD1: // frame end
            c = u'\n';
            break;
        case QChar::Nbsp:
            c = u' ';
            break;
        default:
            break;
        }
    }
    return text;
}

qsizetype plainLength(QTextDocument* document)
{
    return document->characterCount() - 1; // the document's last paragraph end is not part of its text
}

} // namespace

DocumentText::DocumentText(QObject* parent, Form form) : QObject(parent), form_(form) {}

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
        text_.replace(dirtyFrom_, dirtyToBefore_ - dirtyFrom_, span(document, dirtyFrom_, dirtyToNow_, form_));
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
    } else if (form_ == Form::Saved) {
        text_ = document_->toRawText();
        text_.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    } else {
        text_ = document_->toPlainText();
    }
    loaded_ = true;
    dirty_ = false;
}
