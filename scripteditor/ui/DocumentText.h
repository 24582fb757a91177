#pragma once

// The plain text of the editing area's document, for searching. Taking a document's plain text copies it
// whole, which on a page of many megabytes costs as much as searching it; this keeps one copy and brings
// it up to date from the document's change notices, so Find Next after a few keystrokes only copies the
// part that was edited.
//
// Positions in the text are the document's positions: every line break is one character ("\n").
//
// Two forms of the text: Plain, as QTextDocument::toPlainText() gives it, in one string (for searching);
// and Saved, with U+00A0 and U+2028 kept as they are, as a save writes the page, in shared pieces (for
// handing over: a copy costs nothing, and the next edit copies only the piece it changes).

#include <QObject>
#include <QPointer>
#include <QString>

#include "PageText.h"

class QTextDocument;

class DocumentText : public QObject
{
    Q_OBJECT
public:
    enum class Form { Plain, Saved };
    explicit DocumentText(QObject* parent = nullptr, Form form = Form::Plain);

    // The document's plain text as it is now (Plain form).
    const QString& of(QTextDocument* document);
    // The document's text as a save writes it, as it is now (Saved form).
    const PageText& savedOf(QTextDocument* document);

private:
    void bringUpToDate(QTextDocument* document);
    void documentChanged(int position, int removed, int added);
    void reload();
    qsizetype keptSize() const;

    Form form_;
    QPointer<QTextDocument> document_;
    QString text_;    // Plain
    PageText pieces_; // Saved
    bool loaded_ = false;
    // Edits not yet applied to text_: the document's [dirtyFrom_, dirtyToNow_) replaces
    // text_'s [dirtyFrom_, dirtyToBefore_); outside that span the two agree.
    bool dirty_ = false;
    qsizetype dirtyFrom_ = 0;
    qsizetype dirtyToBefore_ = 0;
    qsizetype dirtyToNow_ = 0;
};
