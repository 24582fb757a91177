#pragma once

// Searching the document's plain text for Find and Find Next.
//
// Indexes count characters of the plain text, one per line break, which is how the editing area
// counts caret positions. There is no size limit: indexes are qsizetype throughout.

#include <QStringView>

namespace TextSearch {

// The search options as the program keeps them: 0 none, 2 whole words only, 4 match case.
// Any other bit is ignored; both bits together mean a case-sensitive whole-word search.
enum Option : int { NoOption = 0, WholeWord = 2, MatchCase = 4 };

// True for the characters that make up a word: letters, digits and the underscore, so that a whole-word
// search for a script name does not stop inside a longer name such as "my_name".
bool isWordCharacter(QChar c);

// Index of the first match of `what` in `text` that starts at or after `from`, or -1 when there is none.
// A negative `from` counts as 0; an empty `what` never matches. Without MatchCase, letters are compared
// by their case folding. With WholeWord, a match counts only when the characters either side of it are
// not word characters; overlapping candidates are all considered ("aa" in "aaa" is found at 0 and 1).
qsizetype find(QStringView text, QStringView what, qsizetype from, int options);

} // namespace TextSearch
