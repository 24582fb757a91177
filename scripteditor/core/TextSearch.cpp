#include "TextSearch.h"

#include <algorithm>
#include <array>
#include <memory>

namespace TextSearch {

namespace {

// Where one case variant of the first character occurs next. Remembers what it has scanned, so every
// character of the text is looked at at most once per variant however often the caller asks.
class Variant
{
public:
    // The first occurrence of `c` in [from, limit), or -1. `from` never decreases between calls.
    qsizetype next(QStringView text, char16_t c, qsizetype from, qsizetype limit)
    {
        if (found_ >= from) {
            return found_ < limit ? found_ : -1;
        }
        const qsizetype start = found_ < 0 ? std::max(from, scannedTo_) : from;
        if (start >= limit) {
            return -1;
        }
        const qsizetype at = text.mid(start, limit - start).indexOf(QChar(c), 0, Qt::CaseSensitive);
        if (at >= 0) {
            found_ = start + at;
            return found_;
        }
        found_ = -1;
        scannedTo_ = limit;
        return -1;
    }

private:
    qsizetype found_ = -1;    // the first occurrence at or after the last start, when known
    qsizetype scannedTo_ = 0; // with found_ = -1: nothing up to here
};

} // namespace

// Case-insensitive search in one pass over the text without folding every character: the first
// character of `what` has only a few case variants (for "k": k, K and the Kelvin sign), so the text is
// scanned for those with the fast exact character search, and each candidate is then compared folded.
class FoldedSearch
{
public:
    explicit FoldedSearch(QStringView what) : what_(what)
    {
        const QChar first = what.front();
        if (first.isSurrogate()) {
            return; // variants of characters outside the basic plane are not listed; fall back
        }
        // Every character of the basic plane whose folding equals the first one's: its other case forms
        // and a few compatibility letters (the Kelvin sign folds to "k"). Listing them costs one pass over
        // the folding table, far less than folding a large text.
        const char16_t folded = first.toCaseFolded().unicode();
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            const QChar ch(static_cast<char16_t>(c));
            if (ch.isSurrogate() || ch.toCaseFolded().unicode() != folded) {
                continue;
            }
            if (variantCount_ == int(variants_.size())) {
                return; // more variants than expected: fall back to the general search
            }
            variants_[variantCount_++] = ch.unicode();
        }
        usable_ = true;
    }

    qsizetype find(QStringView text, qsizetype from) const
    {
        if (!usable_) {
            return text.indexOf(what_, from, Qt::CaseInsensitive);
        }
        std::array<Variant, 8> scans;
        const qsizetype last = text.size() - what_.size();
        // The window grows as it comes up empty, so a match near `from` is found without scanning the
        // whole text, and a long search reaches large windows quickly.
        qsizetype window = 4096;
        while (from <= last) {
            const qsizetype limit = std::min(last + 1, from + window);
            qsizetype best = -1;
            for (int i = 0; i < variantCount_; ++i) {
                const qsizetype at = scans[i].next(text, variants_[i], from, limit);
                if (at >= 0 && (best < 0 || at < best)) {
                    best = at;
                }
            }
            if (best < 0) {
                from = limit;
                window = std::min<qsizetype>(window * 2, qsizetype(1) << 22);
                continue;
            }
            if (text.mid(best, what_.size()).compare(what_, Qt::CaseInsensitive) == 0) {
                return best;
            }
            from = best + 1;
        }
        return -1;
    }

private:
    QStringView what_;
    std::array<char16_t, 8> variants_{};
    int variantCount_ = 0;
    bool usable_ = false;
};

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

bool isWholeWordAt(QStringView text, qsizetype at, qsizetype length)
{
    const bool startsWord = at == 0 || !isWordCharacter(text.at(at - 1));
    const bool endsWord = at + length >= text.size() || !isWordCharacter(text.at(at + length));
    return startsWord && endsWord;
}

Searcher::Searcher(QStringView what, int options)
    : what_(what.toString()), matchCase_((options & MatchCase) != 0), wholeWord_((options & WholeWord) != 0)
{
    if (!matchCase_ && !what_.isEmpty()) {
        folded_ = std::make_unique<const FoldedSearch>(what_);
    }
}

Searcher::~Searcher() = default;

qsizetype Searcher::find(QStringView text, qsizetype from) const
{
    if (what_.isEmpty()) {
        return -1;
    }
    from = std::max<qsizetype>(from, 0);
    if (from > text.size() - what_.size()) {
        return -1;
    }
    for (;;) {
        const qsizetype at = folded_ ? folded_->find(text, from) : text.indexOf(what_, from, Qt::CaseSensitive);
        if (at < 0 || !wholeWord_ || isWholeWordAt(text, at, what_.size())) {
            return at;
        }
        from = at + 1;
    }
}

qsizetype find(QStringView text, QStringView what, qsizetype from, int options)
{
    return Searcher(what, options).find(text, from);
}

} // namespace TextSearch
