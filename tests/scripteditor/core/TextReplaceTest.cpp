/*
 * Checks searching and replacing in a page's text, in plain and in regular-expression mode. A
 * Replacer is built from the search text, the replacement and the options, and says through
 * isValid() and error() whether it can run. It then either finds one match at a time or replaces
 * them all, giving back the changed stretch and a list of edits, through which mapPosition()
 * carries a position from the old page to the new one. The last tests put a replacement between
 * decodeDocument() and encodeDocument() to check that line ends survive it.
 */
#include "TextReplace.h"
#include "CaseName.h"
#include "DocumentCodec.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

using namespace TextReplace;

// The three flags are, in order, match case, whole word and regular expression, so with none set
// the search is plain and ignores case.
constexpr Options kPlain{};
constexpr Options kMatchCase{true, false, false};
constexpr Options kWholeWord{false, true, false};
constexpr Options kRegex{false, false, true};
constexpr Options kRegexMatchCase{true, false, true};
constexpr Options kRegexWholeWord{false, true, true};

// U+1F600 (a face) and U+10400 / U+10428 (a Deseret capital and small letter): characters of two code
// units each.
const QString kFace = QString::fromUtf8("\xF0\x9F\x98\x80");
const QString kDeseretCapital = QString::fromUtf8("\xF0\x90\x90\x80");
const QString kDeseretSmall = QString::fromUtf8("\xF0\x90\x90\xA8");
// Built from the code unit itself, since valid UTF-8 has no way to write half of a surrogate pair.
const QString kLoneSurrogate = QString(QChar(0xD800));

// The page after Replace All over [from, to) (to -1: the end).
QString replacedPage(const QString& page, const Replacer& replacer, qsizetype from = 0, qsizetype to = -1)
{
    const Replaced replaced = replacer.replaceAll(page, from, to);
    // With no match there is no stretch to put in, so the page goes back as it is and from and to
    // are not looked at.
    if (replaced.count == 0) {
        return page;
    }
    // The result covers just the stretch from the first match to the last, so the rest comes from
    // the page. For "xx cat yy cot zz" with from 3, to 13 and text "a yy o" this gives "xx a yy o
    // zz".
    return page.left(replaced.from) + replaced.text + page.mid(replaced.to);
}

struct ReplaceCase
{
    const char* name;
    QString page;
    QString what;
    QString with;
    Options options;
    qsizetype from;
    // A match has to end by this position. In "cat cat cat cat" with 4 to 11, the matches at 4 and
    // 8 are replaced; with 4 to 9, the one at 8 would end at 11 and stays. An expression also
    // takes this for the end of the text, so $ matches here.
    qsizetype to;
    QString expected;
    // Empty matches count too. "x*" in "axb" matches nothing at 0, the x at 1, then nothing at 2
    // and at 3, which makes four and gives "-a--b-".
    qsizetype count;
};

class ReplaceAll : public ::testing::TestWithParam<ReplaceCase>
{
};

TEST_P(ReplaceAll, ReplacesEveryMatchOnce)
{
    const ReplaceCase& c = GetParam();
    const Replacer replacer(c.what, c.with, c.options);
    ASSERT_TRUE(replacer.isValid()) << replacer.error().toStdString();
    const Replaced replaced = replacer.replaceAll(c.page, c.from, c.to);
    EXPECT_EQ(replaced.count, c.count);
    // One edit for each match, so positions can be mapped through the list without searching
    // again.
    EXPECT_EQ(replaced.edits.size(), c.count);
    EXPECT_EQ(replacedPage(c.page, replacer, c.from, c.to), c.expected);
}

// Three rows guard how the search moves on. In "xa b", the expression "a b|b" first matches at 1,
// which is refused because the x before it makes it no whole word; the search must go on inside
// that match to find the b at 3. After an empty match it steps over a whole character, so a face
// of two code units is never split by a "-". Text just put in is not searched, so "aaa" with "a"
// to "aa" ends at six letters instead of running on.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceAll,
    ::testing::Values(
        ReplaceCase{"plain", "the cat sat on the cat mat", "cat", "dog", kPlain, 0, -1, "the dog sat on the dog mat",
                    2},
        ReplaceCase{"plain ignores case", "Cat CAT cat", "cat", "dog", kPlain, 0, -1, "dog dog dog", 3},
        ReplaceCase{"match case", "Cat CAT cat", "cat", "dog", kMatchCase, 0, -1, "Cat CAT dog", 1},
        ReplaceCase{"plain takes both texts as they stand", "a.b axb a+b", "a.b", "\\1$0", kPlain, 0, -1,
                    "\\1$0 axb a+b", 1},
        ReplaceCase{"whole word as Find has it", "cat cats concat cat_1 (cat)\ncat9 cat", "cat", "dog", kWholeWord, 0,
                    -1, "dog cats concat cat_1 (dog)\ncat9 dog", 3},
        ReplaceCase{"whole word, expression", "cat cut cats xcot", "c.t", "dog", kRegexWholeWord, 0, -1,
                    "dog dog cats xcot", 2},
        ReplaceCase{"whole word: a true word inside a refused match", "xa b", "a b|b", "X", kRegexWholeWord, 0, -1,
                    "xa X", 1},
        ReplaceCase{"expression ignores case", "CAT cot", "c(a|o)t", "d\\1g", kRegex, 0, -1, "dAg dog", 2},
        ReplaceCase{"expression, match case", "CAT cot", "c(a|o)t", "d\\1g", kRegexMatchCase, 0, -1, "CAT dog", 1},
        ReplaceCase{"groups and the whole match", "cat cot cut", "c(a|o)(t)", "[\\0=\\2\\1]", kRegex, 0, -1,
                    "[cat=ta] [cot=to] cut", 2},
        ReplaceCase{"a group that took no part is empty", "ab", "(a)|(b)", "<\\1\\2>", kRegex, 0, -1, "<a><b>", 2},
        ReplaceCase{"escapes in the replacement", "a;b", ";", "\\\\\\n\\t\\q", kRegex, 0, -1, "a\\\n\t\\qb", 1},
        ReplaceCase{"a trailing backslash stays", "ab", "b", "c\\", kRegex, 0, -1, "ac\\", 1},
        ReplaceCase{"^ at every line start", "a\nb\n", "^", "> ", kRegex, 0, -1, "> a\n> b\n", 2},
        ReplaceCase{"$ at every line end", "a\nb", "$", ";", kRegex, 0, -1, "a;\nb;", 2},
        ReplaceCase{". never matches a line break", "a\nb axb", "a.b", "X", kRegex, 0, -1, "a\nb X", 1},
        ReplaceCase{"\\s does match a line break", "a\nb", "a\\sb", "X", kRegex, 0, -1, "X", 1},
        ReplaceCase{"empty matches advance", "axb", "x*", "-", kRegex, 0, -1, "-a--b-", 4},
        ReplaceCase{"empty lookahead matches", "abab", "(?=b)", "^", kRegex, 0, -1, "a^ba^b", 2},
        ReplaceCase{"a replacement holding the text is not searched again", "aaa", "a", "aa", kPlain, 0, -1, "aaaaaa",
                    3},
        ReplaceCase{"an expression's replacement is not searched again", "cat", "cat", "cat cat", kRegex, 0, -1,
                    "cat cat", 1},
        ReplaceCase{"in selection", "cat cat cat cat", "cat", "dog", kPlain, 4, 11, "cat dog dog cat", 2},
        ReplaceCase{"a match running past the selection stays", "cat cat cat cat", "cat", "dog", kPlain, 4, 9,
                    "cat dog cat cat", 1},
        ReplaceCase{"an expression sees the selection's end as the text's end", "cat cat cat", "t$", "T", kRegex, 0, 7,
                    "cat caT cat", 1},
        ReplaceCase{"lookbehind sees before the selection", "xcat ycat", "(?<=y)cat", "dog", kRegex, 1, -1, "xcat ydog",
                    1},
        ReplaceCase{"nothing found", "cat", "dog", "cat", kPlain, 0, -1, "cat", 0},
        ReplaceCase{"non-BMP: . takes the whole character", "a" + kFace + "b", ".", "x", kRegex, 0, -1, "xxx", 3},
        ReplaceCase{"non-BMP: empty matches go round the whole character", kFace, "x*", "-", kRegex, 0, -1,
                    "-" + kFace + "-", 2},
        ReplaceCase{"non-BMP: plain text", "a" + kFace + "b" + kFace, kFace, "!", kPlain, 0, -1, "a!b!", 2},
        ReplaceCase{"non-BMP: expression ignores case", kDeseretCapital + kDeseretSmall, kDeseretSmall, "x", kRegex, 0,
                    -1, "xx", 2},
        ReplaceCase{"non-BMP: plain text ignores case", kDeseretCapital, kDeseretSmall, "x", kPlain, 0, -1, "x", 1},
        ReplaceCase{"a lone surrogate is kept and passed over", "a" + kLoneSurrogate + "b cat", "b|cat", "X", kRegex, 0,
                    -1, "a" + kLoneSurrogate + "X X", 2},
        ReplaceCase{"a carriage return pasted into the replacement is a line break", "a,b", ",", "\r\n", kPlain, 0, -1,
                    "a\nb", 1}),
    CaseName());

TEST(Replacer, RefusesWhatCannotRunAndSaysWhere)
{
    const struct
    {
        const char* name;
        QString what;
        QString with;
        Options options;
        // Characters are counted from 1: the parenthesis in "ab)c" is number 3, and a group still
        // open at the end of the five characters "c(a|o" is reported at 6. A group number the
        // expression lacks is refused here, unlike a group that exists but took no part in a
        // match, which is simply empty.
        QString error;
    } rows[] = {
        {"an unmatched closing parenthesis", "ab)c", "", kRegex,
         "The regular expression is not valid at character 3: unmatched closing parenthesis."},
        {"an unclosed group", "c(a|o", "", kRegex,
         "The regular expression is not valid at character 6: missing closing parenthesis."},
        {"a group the expression does not have", "c(a)t", "\\2", kRegex,
         "The replacement brings in group \\2, which the expression does not have."},
        {"an empty search text", "", "x", kPlain, "Enter the text to find."},
        {"an empty expression", "", "x", kRegex, "Enter the text to find."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Replacer replacer(row.what, row.with, row.options);
        EXPECT_FALSE(replacer.isValid());
        EXPECT_EQ(replacer.error(), row.error);
        // The page holds text for each of the searches to hit, so an empty result comes from the
        // refusal and not from a lack of matches. It also shows that a Replacer that is not valid
        // may still be called.
        const Replaced replaced = replacer.replaceAll(QStringLiteral("ab)c cat c(a|o"));
        EXPECT_EQ(replaced.count, 0);
        EXPECT_TRUE(replaced.text.isEmpty());
        EXPECT_FALSE(replacer.find(QStringLiteral("ab)c cat c(a|o"), 0).found());
    }
    // The same texts without the expression are fine.
    EXPECT_TRUE(Replacer(QStringLiteral("ab)c"), QStringLiteral("\\2"), kPlain).isValid());
}

TEST(Replacer, FindsTheNextMatchAndItsReplacement)
{
    const QString page = QStringLiteral("cat\ncot cut cot");
    const Replacer replacer(QStringLiteral("c(a|o)t"), QStringLiteral("d\\1g"), kRegex);
    const Match first = replacer.find(page, 0);
    ASSERT_TRUE(first.found());
    EXPECT_EQ(first.start, 0);
    EXPECT_EQ(first.length, 3);
    EXPECT_EQ(replacer.replacementFor(page, first), QStringLiteral("dag"));
    // The search starts at the position given, so from 1 the rest of the first "cat" is no match
    // and the "cot" after the line break is next.
    const Match second = replacer.find(page, 1);
    EXPECT_EQ(second.start, 4);
    EXPECT_EQ(replacer.replacementFor(page, second), QStringLiteral("dog"));
    EXPECT_EQ(replacer.find(page, 5).start, 12);
    // The last "cot" covers 12 to 14 and so needs an end of 15.
    EXPECT_FALSE(replacer.find(page, 5, 14).found()); // the last one runs past the end given
    EXPECT_FALSE(replacer.find(page, 13).found());
}

TEST(Replacer, ReportsTheChangedStretchAndEachEdit)
{
    const QString page = QStringLiteral("xx cat yy cot zz");
    // The Replacer is gone at the end of this statement, so the result must not depend on it.
    const Replaced replaced = Replacer(QStringLiteral("c(a|o)t"), QStringLiteral("\\1"), kRegex).replaceAll(page);
    EXPECT_EQ(replaced.count, 2);
    EXPECT_EQ(replaced.from, 3);
    EXPECT_EQ(replaced.to, 13);
    // The unchanged " yy " between the matches is part of the stretch, which can therefore be put
    // in as one piece.
    EXPECT_EQ(replaced.text, QStringLiteral("a yy o"));
    ASSERT_EQ(replaced.edits.size(), 2);
    EXPECT_EQ(replaced.edits[0].start, 3);
    EXPECT_EQ(replaced.edits[0].removed, 3);
    EXPECT_EQ(replaced.edits[0].added, 1);
    // Edits hold positions in the old page. The first edit took two characters away, yet the
    // second still starts at 10, not 8.
    EXPECT_EQ(replaced.edits[1].start, 10);
}

TEST(Replacer, MapsPositionsThroughTheEdits)
{
    // "ab cat cd cat." with each "cat" (at 3 and 10) replaced by "X" and an empty match at 13 by "!!".
    const QList<Edit> edits = {{3, 3, 1}, {10, 3, 1}, {13, 0, 2}};
    const struct
    {
        const char* name;
        qsizetype before;
        // Each edit wholly before a position shifts it by added minus removed. Position 8 has one
        // such edit, 1 - 3, and becomes 6. Position 11 lies inside the second match, which now
        // starts at 10 - 2 = 8 and is one character long, so it goes to the end, 9. Position 14 is
        // shifted by -2, -2 and +2 to 12.
        qsizetype after;
    } rows[] = {
        {"before the first match", 1, 1},
        {"at a match's start", 3, 3},
        {"inside a match: the end of its replacement", 4, 4},
        {"at a match's end", 6, 4},
        {"between matches", 8, 6},
        {"inside the second match", 11, 9},
        {"at an empty match: before what it put in", 13, 9},
        {"past every edit", 14, 12},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(mapPosition(edits, row.before), row.after);
    }
}

struct PageBytesCase
{
    const char* name;
    QByteArray before;
    QString what;
    QString with;
    Options options;
    QByteArray after;
};

class PageLineEnds : public ::testing::TestWithParam<PageBytesCase>
{
};

// A page is read into text with '\n' line breaks and written back in its own line-end style: what Replace
// leaves alone comes back byte for byte, and the line breaks it adds take the page's style.
TEST_P(PageLineEnds, StayAsThePageHadThem)
{
    const PageBytesCase& c = GetParam();
    const DecodedDocument page = decodeDocument(c.before);
    const Replacer replacer(c.what, c.with, c.options);
    ASSERT_TRUE(replacer.isValid()) << replacer.error().toStdString();
    // The format found while decoding is handed back to the encoder; the text itself no longer
    // tells which line ends the page had.
    EXPECT_EQ(encodeDocument(replacedPage(page.text, replacer), page.format), c.after);
}

// As the text holds bare \n, an expression can match a CRLF break with "\n" or find its place with
// $, without meeting the \r. A \r\n in the replacement is cut down to \n first, so it is written
// as one \r\n and not with a second \r.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageLineEnds,
    ::testing::Values(
        PageBytesCase{"CRLF, words", "cat\r\ncot\r\n\r\ncut\r\n", "c(a|o)t", "d\\1g", kRegex,
                      "dag\r\ndog\r\n\r\ncut\r\n"},
        PageBytesCase{"CRLF, line ends found by $", "a\r\nb\r\nc", "(\\w)$", "\\1;", kRegex, "a;\r\nb;\r\nc;"},
        PageBytesCase{"CRLF, a line break put in", "a,b\r\nc", ",", "\\n", kRegex, "a\r\nb\r\nc"},
        PageBytesCase{"CRLF, a line break taken out", "a\r\nb\r\nc", "\\n", " ", kRegex, "a b c"},
        PageBytesCase{"CRLF, a pasted CRLF in the replacement", "a,b\r\n", ",", "\r\n", kPlain, "a\r\nb\r\n"},
        PageBytesCase{"CR only", "cat\rcat\r", "t$", "p", kRegex, "cap\rcap\r"},
        PageBytesCase{"UTF-8 with a non-BMP character", "\xF0\x9F\x98\x80 cat\r\n", "cat", "dog", kPlain,
                      "\xF0\x9F\x98\x80 dog\r\n"}),
    CaseName());

} // namespace
