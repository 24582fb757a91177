#pragma once

// Searching the document's plain text for Find and Find Next.
//
// Indexes count characters of the plain text, one per line break, which is how the editing area
// counts caret positions. There is no size limit: indexes are qsizetype throughout.

#include <QString>
#include <QStringView>

#include <memory>

namespace TextSearch {

// The search options as the program keeps them: 0 none, 2 whole words only, 4 match case.
// Any other bit is ignored; both bits together mean a case-sensitive whole-word search.
enum Option : int { NoOption = 0, WholeWord = 2, MatchCase = 4 };

// True for the characters that make up a word: letters, digits and the underscore, so that a whole-word
// search for a script name does not stop inside a longer name such as "my_name".
bool isWordCharacter(QChar c);

// True when the `length` characters at `at` are a whole word of `text`: the characters either side of them,
// where there are any, are not word characters.
bool isWholeWordAt(QStringView text, qsizetype at, qsizetype length);

// Index of the first match of `what` in `text` that starts at or after `from`, or -1 when there is none.
// A negative `from` counts as 0; an empty `what` never matches. Without MatchCase, letters are compared
// by their case folding. With WholeWord, a match counts only when the characters either side of it are
// not word characters; overlapping candidates are all considered ("aa" in "aaa" is found at 0 and 1).
qsizetype find(QStringView text, QStringView what, qsizetype from, int options);

class FoldedSearch;

// One search text with its options, prepared once for many searches: looking for every match of a page
// in turn costs no more per match than one search of the stretch between them.
class Searcher
{
public:
    Searcher(QStringView what, int options);
    ~Searcher();
    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    // As find() above, for this search text and these options.
    qsizetype find(QStringView text, qsizetype from) const;

private:
    QString what_;
    bool matchCase_;
    bool wholeWord_;
    std::unique_ptr<const FoldedSearch> folded_; // the search without MatchCase
};

} // namespace TextSearch
