#pragma once

// The editing area's text as a TextPieces, kept up to date from the document's change notices: each notice
// copies only the characters it added, so taking the text for a snapshot of a 20 MB page costs no more
// than a key press, where the document's own plain text would copy it whole. The text is the one
// Form2::documentText() gives: '\n' line breaks, U+2028 and U+00A0 kept.

#include "TextPieces.h"

#include <QObject>
#include <QPointer>

class QTextDocument;

class PageTextMirror : public QObject
{
    Q_OBJECT

public:
    PageTextMirror(QTextDocument* document, QObject* parent);

    // The text as it is now, sharing its storage with the mirror's.
    TextPieces text();

private:
    void documentChanged(int position, int removed, int added);
    // The document's characters in [from, to), line breaks as '\n'.
    QString span(qsizetype from, qsizetype to) const;
    qsizetype documentLength() const;
    void reload();

    QPointer<QTextDocument> document_;
    TextPieces text_;
    bool stale_ = false; // taken whole again at the next text()
};
