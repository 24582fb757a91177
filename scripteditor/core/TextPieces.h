#pragma once

// A page's text kept in pieces that share their storage with every copy. Copying a TextPieces costs next to
// nothing, and changing the original afterwards copies only the piece it changes and the small index above
// it, never the whole text: a snapshot of a 20 MB page can be handed to another thread and written there
// while the user goes on typing. Copies may be read on any thread; each copy is changed on one thread only.

#include <QList>
#include <QString>
#include <QStringView>

class TextPieces
{
public:
    TextPieces() = default;
    explicit TextPieces(QStringView text) { assign(text); }

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }

    // Replaces everything.
    void assign(QStringView text);
    // Replaces `removed` characters at `position` by `added`. Both must lie within the text.
    void replace(qsizetype position, qsizetype removed, QStringView added);

    // The text whole, in one string: a copy of it all, for tests and small pages.
    QString toString() const;

    // Calls `visit` with each piece in order; stops early when it answers false. Answers whether every
    // piece was visited.
    template <typename Visit> bool forEachPiece(Visit visit) const
    {
        for (const QList<QString>& group : groups_) {
            for (const QString& piece : group) {
                if (!visit(QStringView(piece))) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    struct Place
    {
        qsizetype group = 0;
        qsizetype piece = 0;
        qsizetype offset = 0; // within the piece
    };
    // The piece that holds the character at `position`, or for position == size() the end of the last piece.
    Place locate(qsizetype position) const;
    void removeSpan(qsizetype position, qsizetype count);
    void insertAt(qsizetype position, QStringView text);
    // Splits the piece at `place` (and then its group) when it grew past the largest size.
    void splitIfLarge(qsizetype group, qsizetype piece);

    // Pieces of at most kLargestPiece characters, in groups of at most kLargestGroup pieces.
    QList<QList<QString>> groups_;
    QList<qsizetype> groupSizes_;
    qsizetype size_ = 0;
};
