#pragma once

// The plain text of the editing area's document, for searching. Taking a document's plain text copies it
// whole, which on a page of many megabytes costs as much as searching it; this keeps one copy and brings
// it up to date from the document's change notices, so Find Next after a few keystrokes only copies the
// part that was edited.
//
// Positions in the text are the document's positions: every line break is one character ("\n").
// Find reads the text as shown (a no-break space is a blank, a line separator a line break); Replace, which
// writes stretches of it back, reads it as saved, with those characters as they are. The Live Preview and
// the snapshots of a modified page read it as saved too, kept in shared pieces: a copy handed to another
// thread costs nothing, and the next edit copies only the piece it changes, never the whole page.

#include <QObject>
#include <QPointer>
#include <QString>

#include "TextPieces.h"

class QTextDocument;

class DocumentText : public QObject
{
    Q_OBJECT
public:
    enum Characters { AsShown, AsSaved };
    // How the text is kept: in one string, read with of(); or in shared pieces, read with piecesOf().
    enum Keeping { InOneString, InPieces };
    explicit DocumentText(QObject* parent = nullptr, Characters characters = AsShown, Keeping keeping = InOneString);

    // The document's plain text as it is now.
    const QString& of(QTextDocument* document);
    const TextPieces& piecesOf(QTextDocument* document);

private:
    void bringUpToDate(QTextDocument* document);
    void documentChanged(int position, int removed, int added);
    void reload();
    qsizetype keptSize() const;

    const Characters characters_;
    const Keeping keeping_;
    QPointer<QTextDocument> document_;
    QString text_;      // InOneString
    TextPieces pieces_; // InPieces
    bool loaded_ = false;
    // Edits not yet applied to text_: the document's [dirtyFrom_, dirtyToNow_) replaces
    // text_'s [dirtyFrom_, dirtyToBefore_); outside that span the two agree.
    bool dirty_ = false;
    qsizetype dirtyFrom_ = 0;
    qsizetype dirtyToBefore_ = 0;
    qsizetype dirtyToNow_ = 0;
};
