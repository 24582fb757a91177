#include "PageText.h"

#include <algorithm>

PageText::PageText(const QString& text) : size_(text.size())
{
    for (qsizetype at = 0; at < text.size(); at += kPieceSize) {
        pieces_.append(text.mid(at, kPieceSize));
    }
}

void PageText::replace(qsizetype from, qsizetype length, const QString& text)
{
    Q_ASSERT(from >= 0 && length >= 0 && from + length <= size_);
    // The piece that holds `from`; at the very end, the last piece (or a new one).
    qsizetype index = 0;
    qsizetype offset = from;
    while (index < pieces_.size() && offset >= pieces_.at(index).size() &&
           !(offset == pieces_.at(index).size() && index + 1 == pieces_.size())) {
        offset -= pieces_.at(index).size();
        ++index;
    }
    if (index == pieces_.size()) {
        pieces_.append(QString());
    }
    // Removed from this piece and, when it reaches further, from the following ones.
    qsizetype left = length;
    const qsizetype here = std::min(left, pieces_.at(index).size() - offset);
    pieces_[index].remove(offset, here);
    left -= here;
    while (left > 0) {
        QString& next = pieces_[index + 1];
        const qsizetype taken = std::min(left, next.size());
        if (taken == next.size()) {
            pieces_.removeAt(index + 1);
        } else {
            next.remove(0, taken);
        }
        left -= taken;
    }
    pieces_[index].insert(offset, text);
    size_ += text.size() - length;
    // A piece grown far past its size is cut up again; an emptied one goes.
    if (pieces_.at(index).size() > 2 * kPieceSize) {
        const QString grown = pieces_.takeAt(index);
        for (qsizetype at = 0; at < grown.size(); at += kPieceSize) {
            pieces_.insert(index++, grown.mid(at, kPieceSize));
        }
    } else if (pieces_.at(index).isEmpty()) {
        pieces_.removeAt(index);
    }
}

QString PageText::toString() const
{
    QString whole;
    whole.reserve(size_);
    for (const QString& piece : pieces_) {
        whole += piece;
    }
    return whole;
}
