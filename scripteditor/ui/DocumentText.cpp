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
    bringUpToDate(document);
    return text_;
}

const PageText& DocumentText::savedOf(QTextDocument* document)
{
    bringUpToDate(document);
    return pieces_;
}

void DocumentText::bringUpToDate(QTextDocument* document)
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
        return;
    }
    if (dirty_) {
        dirty_ = false;
        const qsizetype length = plainLength(document);
        if (dirtyToBefore_ > keptSize() || dirtyToNow_ > length) {
            reload(); // a notice reached past the end of the text: take it whole
            return;
        }
        const QString changed = span(document, dirtyFrom_, dirtyToNow_, form_);
        if (form_ == Form::Saved) {
            pieces_.replace(dirtyFrom_, dirtyToBefore_ - dirtyFrom_, changed);
        } else {
            text_.replace(dirtyFrom_, dirtyToBefore_ - dirtyFrom_, changed);
        }
        if (keptSize() != length) {
            reload();
        }
    }
}

qsizetype DocumentText::keptSize() const
{
    return form_ == Form::Saved ? pieces_.size() : text_.size();
}

void DocumentText::documentChanged(int position, int removed, int added)
{
    if (!loaded_) {
        return;
    }
    if (position < 0 || removed < 0 || added < 0) {
        loaded_ = false;
        text_ = QString();
        pieces_ = PageText();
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
    text_ = QString();
    pieces_ = PageText();
    if (document_ && form_ == Form::Saved) {
        QString raw = document_->toRawText();
        raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        pieces_ = PageText(raw);
    } else if (document_) {
        text_ = document_->toPlainText();
    }
    loaded_ = true;
    dirty_ = false;
}
