#include "PageTextMirror.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

PageTextMirror::PageTextMirror(QTextDocument* document, QObject* parent) : QObject(parent), document_(document)
{
    connect(document, &QTextDocument::contentsChange, this, &PageTextMirror::documentChanged);
    reload();
}

void PageTextMirror::reload()
{
    QString whole = document_->toRawText();
    whole.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text_.assign(whole);
    stale_ = false;
}

qsizetype PageTextMirror::documentLength() const
{
    return document_->characterCount() - 1; // the document's last paragraph end is not part of its text
}

QString PageTextMirror::span(qsizetype from, qsizetype to) const
{
    if (to - from == 1) {
        // A key typed: one character, without a cursor.
        const QChar c = document_->characterAt(int(from));
        return QString(c == QChar::ParagraphSeparator ? QChar(u'\n') : c);
    }
    QTextCursor cursor(document_);
    cursor.setPosition(int(from));
    cursor.setPosition(int(to), QTextCursor::KeepAnchor);
    // The selection keeps every character as the document holds it; only the paragraph ends are its own.
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void PageTextMirror::documentChanged(int position, int removed, int added)
{
    if (stale_ || !document_) {
        return;
    }
    // A change that takes in the document's last paragraph end (the whole text replaced) counts it too.
    const qsizetype length = documentLength();
    const qsizetype removedInText = std::min<qsizetype>(removed, text_.size() - position);
    const qsizetype addedInText = std::min<qsizetype>(added, length - position);
    if (position < 0 || removedInText < 0 || addedInText < 0 || removed - removedInText > 1 ||
        added - addedInText > 1) {
        stale_ = true;
        return;
    }
    text_.replace(position, removedInText, span(position, position + addedInText));
    stale_ = text_.size() != length;
}

TextPieces PageTextMirror::text()
{
    if (!document_) {
        return TextPieces();
    }
    if (stale_ || text_.size() != documentLength()) {
        reload();
    }
    return text_;
}
