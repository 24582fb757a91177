/*
 * Keeps a text as groups of short pieces, so that a change touches one small string and a copy can
 * share the rest. replace() removes with removeSpan(), adds with insertAt(), and splitIfLarge()
 * then cuts what has grown too big. groupSizes_ holds the length of each group at the same index
 * and size_ the total; each change must update both, since locate() finds its way by them.
 */
#include "TextPieces.h"

#include <algorithm>

namespace {

// A piece is cut to this size when it grows to twice it; a group likewise. A piece of 4 K characters copies
// in a few microseconds, and a 20 MB page needs about 80 groups, so the first change after a copy was taken
// copies one piece and under 150 handles.
constexpr qsizetype kPiece = 4 * 1024;
constexpr qsizetype kLargestPiece = 2 * kPiece;
constexpr qsizetype kRoomToType = 256;
constexpr qsizetype kGroup = 64;
constexpr qsizetype kLargestGroup = 2 * kGroup;

} // namespace

void TextPieces::assign(QStringView text)
{
    groups_.clear();
    groupSizes_.clear();
    size_ = 0;
    insertAt(0, text);
}

QString TextPieces::toString() const
{
    QString text;
    text.reserve(size_);
    forEachPiece([&](QStringView piece) {
        text += piece;
        return true;
    });
    return text;
}

// A position on a border belongs to the start of the next piece, and the end of the text to the
// end of the last one. With two pieces of 4096, position 4096 is piece 1, offset 0, and 8192 is
// piece 1, offset 4096.
TextPieces::Place TextPieces::locate(qsizetype position) const
{
    Place place;
    qsizetype before = 0;
    for (place.group = 0; place.group < groups_.size(); ++place.group) {
        const qsizetype groupSize = groupSizes_.at(place.group);
        if (position < before + groupSize || place.group == groups_.size() - 1) {
            break;
        }
        before += groupSize;
    }
    if (groups_.isEmpty()) {
        return place;
    }
    const QList<QString>& group = groups_.at(place.group);
    for (place.piece = 0; place.piece < group.size(); ++place.piece) {
        const qsizetype pieceSize = group.at(place.piece).size();
        if (position < before + pieceSize || place.piece == group.size() - 1) {
            break;
        }
        before += pieceSize;
    }
    place.offset = position - before;
    return place;
}

void TextPieces::replace(qsizetype position, qsizetype removed, QStringView added)
{
    Q_ASSERT(position >= 0 && removed >= 0 && position + removed <= size_);
    // Replacing everything starts afresh instead of emptying the pieces one by one.
    if (position == 0 && removed == size_) {
        assign(added);
        return;
    }
    removeSpan(position, removed);
    insertAt(position, added);
}

// Takes at most the rest of one piece per round. The position stays the same, because the text
// behind moves up to it: removing 200 at 4000 from two pieces of 4096 takes 96 from the first,
// then 104 from the second.
void TextPieces::removeSpan(qsizetype position, qsizetype count)
{
    while (count > 0) {
        const Place place = locate(position);
        QList<QString>& group = groups_[place.group];
        QString& piece = group[place.piece];
        const qsizetype taken = std::min(count, piece.size() - place.offset);
        if (taken == piece.size()) {
            // Emptied pieces and groups are dropped, so each round finds something to take.
            group.removeAt(place.piece);
        } else {
            piece.remove(place.offset, taken);
        }
        groupSizes_[place.group] -= taken;
        if (group.isEmpty()) {
            groups_.removeAt(place.group);
            groupSizes_.removeAt(place.group);
        }
        size_ -= taken;
        count -= taken;
    }
}

void TextPieces::insertAt(qsizetype position, QStringView text)
{
    if (text.isEmpty()) {
        return;
    }
    // An empty text has no groups, so one empty piece is made for locate() to find.
    if (groups_.isEmpty()) {
        groups_.append(QList<QString>{QString()});
        groupSizes_.append(0);
    }
    const Place place = locate(position);
    groups_[place.group][place.piece].insert(place.offset, text);
    groupSizes_[place.group] += text.size();
    size_ += text.size();
    splitIfLarge(place.group, place.piece);
}

void TextPieces::splitIfLarge(qsizetype groupIndex, qsizetype pieceIndex)
{
    QList<QString>& group = groups_[groupIndex];
    // A piece of exactly 8192 stays whole; one of 10000 becomes 4096, 4096 and 1808.
    if (group.at(pieceIndex).size() > kLargestPiece) {
        const QString whole = std::exchange(group[pieceIndex], QString());
        QList<QString> cut;
        for (qsizetype at = 0; at < whole.size(); at += kPiece) {
            // Room for some typing, so that the first key into a piece does not move it elsewhere.
            QString piece;
            piece.reserve(kPiece + kRoomToType);
            piece += QStringView(whole).sliced(at, std::min(kPiece, whole.size() - at));
            cut.append(std::move(piece));
        }
        group.remove(pieceIndex);
        group.insert(pieceIndex, cut.size(), QString());
        std::move(cut.begin(), cut.end(), group.begin() + pieceIndex);
    }
    // One large insertion can get here: 600000 characters make 147 pieces, cut into groups of 64,
    // 64 and 19.
    if (group.size() <= kLargestGroup) {
        return;
    }
    const QList<QString> whole = std::exchange(groups_[groupIndex], QList<QString>());
    QList<QList<QString>> cutGroups;
    QList<qsizetype> cutSizes;
    for (qsizetype at = 0; at < whole.size(); at += kGroup) {
        cutGroups.append(whole.mid(at, kGroup));
        qsizetype size = 0;
        for (const QString& piece : cutGroups.constLast()) {
            size += piece.size();
        }
        cutSizes.append(size);
    }
    // Both lists change at the same indexes, so that each size stays beside its group. The
    // reference group must not be used from here on.
    groups_.remove(groupIndex);
    groupSizes_.remove(groupIndex);
    for (qsizetype i = 0; i < cutGroups.size(); ++i) {
        groups_.insert(groupIndex + i, cutGroups.at(i));
        groupSizes_.insert(groupIndex + i, cutSizes.at(i));
    }
}
