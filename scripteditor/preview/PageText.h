#pragma once

// A page's text in pieces of about 64 K characters, each shared on its own. A copy of the whole costs a
// reference count per piece, whatever the page's size; an edit copies only the pieces it touches, never
// the whole page. The editor keeps its page in this form, so that handing the text to the preview server
// after a pause costs nothing while the server holds the copy it was given.

#include <QList>
#include <QString>

class PageText
{
public:
    PageText() = default;
    explicit PageText(const QString& text);

    qsizetype size() const { return size_; }
    // Replaces `length` characters from `from` with `text`; `from` and `from + length` must lie within
    // the text (0 to size()).
    void replace(qsizetype from, qsizetype length, const QString& text);

    // The whole text in one string (a copy).
    QString toString() const;
    const QList<QString>& pieces() const { return pieces_; }

    // How long a piece grows before it is split, in characters.
    static constexpr qsizetype kPieceSize = 64 * 1024;

private:
    QList<QString> pieces_;
    qsizetype size_ = 0;
};
