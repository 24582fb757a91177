/*
 * Table-driven checks of find(), which takes a text, a search text, a start index and option
 * flags. The first test runs rows covering start indexes, case folding, overlaps, line breaks and
 * word boundaries through one loop. The second builds a long text whose matches sit at known far
 * positions. An index returned is a QChar position in the whole text, not counted from the start
 * index, and -1 stands for no match.
 */
#include "TextSearch.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

using namespace TextSearch;

struct SearchCase
{
    const char* name;
    QString text;
    QString what;
    qsizetype from;
    // Option flags, joined with | where a row needs both.
    int options;
    qsizetype expected;
};

TEST(TextSearch, FindsTheFirstMatchFromTheStartIndex)
{
    const QString kelvin = QString(QChar(0x212A));                // the Kelvin sign folds to "k"
    const QString longS = QString(QChar(0x017F));                 // the long s folds to "s"
    const QString script = QString::fromUtf8("\xF0\x9D\x92\x9C"); // one letter outside the basic plane
    // Where a whole-word match is refused, the search has to go on one character later, not after
    // the refused match. In "xa-a-a" the match at 1 follows an "x" and is refused, and the true
    // one at 3 shares its first "a" with the refused one's end.
    const SearchCase cases[] = {
        {"plain, ignoring case", "xABCabc", "abc", 0, NoOption, 1},
        {"match case skips other cases", "xABCabc", "abc", 0, MatchCase, 4},
        {"match case, no match", "xABC", "abc", 0, MatchCase, -1},
        {"from inside a match finds the next", "xabcabc", "abc", 2, NoOption, 4},
        {"overlapping matches: the next one starts one on", "aaa", "aa", 1, NoOption, 1},
        {"nothing after the start", "abc abc", "abc", 5, NoOption, -1},
        {"negative start counts as the beginning", "abc", "abc", -3, NoOption, 0},
        {"start beyond the end", "abc", "abc", 10, NoOption, -1},
        {"empty search text never matches", "abc", "", 0, NoOption, -1},
        {"longer than the text", "ab", "abc", 0, NoOption, -1},
        {"line feeds are one character each", "ab\ncd\nabcd", "cd", 4, NoOption, 8},
        {"search text across a line break", "ab\ncd", "b\nc", 0, NoOption, 1},
        {"folding: Kelvin sign in the text", "x" + kelvin + "ey", "KEY", 0, NoOption, 1},
        {"folding: long s in the search text", "ASK", "a" + longS + "k", 0, NoOption, 0},
        {"first character without case", "<p> <P>", "<P>", 1, NoOption, 4},
        {"first character outside the basic plane", "a" + script + "b", script + "B", 0, NoOption, 1},
        {"frequent first letter, match in other case at the end", QString(5000, u'e') + "EX", "ex", 0, NoOption, 5000},
        {"whole word: inside a longer word refused", "xabc abc", "abc", 0, WholeWord, 5},
        {"whole word: at both ends of the text", "abc", "abc", 0, WholeWord, 0},
        {"whole word: digits join a word", "abc1 abc", "abc", 0, WholeWord, 5},
        {"whole word: underscore joins a word", "my_abc abc", "abc", 0, WholeWord, 7},
        {"whole word: punctuation and line breaks separate", "(abc)\nabc", "abc", 0, WholeWord, 1},
        {"whole word ignores case unless asked", "ABC", "abc", 0, WholeWord, 0},
        {"whole word with match case", "ABC abc", "abc", 0, WholeWord | MatchCase, 4},
        {"whole word: a true match inside a refused one", "xa-a-a", "a-a", 0, WholeWord, 3},
        {"whole word, none", "abcd xabc", "abc", 0, WholeWord, -1},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(find(c.text, c.what, c.from, c.options), c.expected);
    }
}

TEST(TextSearch, FindsMatchesFarBeyondSixteenBitIndexes)
{
    // Each option's search path, on a text whose matches lie past 32767 and past 65535.
    QString text(100000, u'x');
    // Five characters replace five, so the positions stay as they are: the space goes to 40000 and
    // "key" starts at 40001. The spaces separate the word from the run of "x", or the WholeWord
    // round would find nothing.
    text.replace(40000, 5, QStringLiteral(" key "));
    text.replace(70000, 5, QStringLiteral(" KEY "));
    for (int options : {int(NoOption), int(WholeWord)}) {
        SCOPED_TRACE(options);
        EXPECT_EQ(find(text, QStringLiteral("key"), 0, options), 40001);
        // 40002 is one past the start of the first match, so only the upper-case one at 70001 is
        // left to find.
        EXPECT_EQ(find(text, QStringLiteral("key"), 40002, options), 70001);
    }
    EXPECT_EQ(find(text, QStringLiteral("KEY"), 0, MatchCase), 70001);
}

} // namespace
