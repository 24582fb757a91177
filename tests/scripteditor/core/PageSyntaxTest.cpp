// The line scanner behind the editing area's colours: the ranges of one line and the state it ends in.

#include "PageSyntax.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// Checks scanPageLine one line at a time, with each row of a table becoming its own test. A row
// gives a line and the state the scan starts in, and the test body turns the spans that come back
// into the pieces of text they cover, then compares those pieces and the end state with the row's.
// Rows share nothing, so a construct that runs over two lines is tested in halves: one row ends in
// PageHtmlComment with the comment still open, and the next starts in PageHtmlComment and closes
// it.
struct LineCase
{
    // Free text with spaces and punctuation, which PrintTo shows as it stands when a case fails.
    const char* name;
    // One line without its line break, as UTF-8. What an earlier line would have left open is
    // given by startState, not by text put in front.
    const char* line;
    // A plain int, so that a row can also pass a number that is no known state, as the last row
    // does with 99.
    int startState;
    // Each coloured range as "text=kind" pieces, in order.
    std::vector<std::pair<const char*, SyntaxKind>> expected;
    // The state the following line would be scanned from. "text <!-- open" must end in
    // PageHtmlComment, or the next line would be coloured as plain text.
    int endState;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// LineCase. Without it a failed case would be reported as a dump of the struct's bytes.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds nothing of its own: it ties the row type to the test body and gives the suite the name that
// the instantiation below must repeat.
class PageSyntaxLines : public ::testing::TestWithParam<LineCase>
{
};

// Uses EXPECT throughout, so a wrong end state doesn't hide wrong spans: one run reports both.
TEST_P(PageSyntaxLines, RangesAndEndState)
{
    const LineCase& c = GetParam();
    // Spans are cut out of this QString below, so their starts and lengths count UTF-16 units, not
    // the bytes of the UTF-8 literal.
    const QString line = QString::fromUtf8(c.line);
    QList<SyntaxSpan> spans;
    // This scan has to come first, as it fills the spans that the rest of the body reads.
    EXPECT_EQ(scanPageLine(line, c.startState, &spans), c.endState);
    std::vector<std::pair<QString, SyntaxKind>> got;
    for (const SyntaxSpan& span : spans) {
        // Turns positions back into text, so that a failure shows words instead of offsets. In
        // "text <!-- open" a span with start 5 and length 4 gives "<!--", and one with start 9 and
        // length 5 gives " open".
        got.emplace_back(line.mid(span.start, span.length), span.kind);
    }
    // The expected pieces are rebuilt with the element type of got. Left as const char*, they
    // could not be compared with it as text.
    std::vector<std::pair<QString, SyntaxKind>> want;
    for (const auto& [text, kind] : c.expected) {
        want.emplace_back(QString::fromUtf8(text), kind);
    }
    // Order, number and division of the spans all count: one Comment span over "<!-- open" would
    // fail where the row lists "<!--" and " open" separately. Text that must stay plain is checked
    // too, since a span over it would be an extra element.
    EXPECT_EQ(got, want);
    // Following the state alone gives the same end state.
    EXPECT_EQ(scanPageLine(line, c.startState, nullptr), c.endState);
}

using K = SyntaxKind;

// An empty list means that nothing on the line is coloured. Several rows work as pairs and should
// be changed together. "</B>" inside a script's string stays part of the string, but "</SCRIPT"
// ends it: only the opening quote is String, and " if" after the tag is plain because the state is
// PageText again. "-->" in a script is a comment when only spaces stand before it, so "  --> x"
// gives "--> x" and " End hiding -->" gives nothing. An entity splits the value around it: '&lt;'
// becomes quote, entity, quote.
INSTANTIATE_TEST_SUITE_P(Lines, PageSyntaxLines,
                         ::testing::Values(LineCase{"a tag with attributes and values",
                                                    "<A HREF=\"page.htm\" target=_top>link</A>",
                                                    PageText,
                                                    {{"<A", K::Tag},
                                                     {"HREF", K::Attribute},
                                                     {"\"page.htm\"", K::Value},
                                                     {"target", K::Attribute},
                                                     {"_top", K::Value},
                                                     {">", K::Tag},
                                                     {"</A", K::Tag},
                                                     {">", K::Tag}},
                                                    PageText},
                                           LineCase{"entities in text and in a value, a lone ampersand stays plain",
                                                    "AT&T &amp; &#160;<IMG ALT='&lt;'>",
                                                    PageText,
                                                    {{"&amp;", K::Entity},
                                                     {"&#160;", K::Entity},
                                                     {"<IMG", K::Tag},
                                                     {"ALT", K::Attribute},
                                                     {"'", K::Value},
                                                     {"&lt;", K::Entity},
                                                     {"'", K::Value},
                                                     {">", K::Tag}},
                                                    PageText},
                                           LineCase{"a comment left open",
                                                    "text <!-- open",
                                                    PageText,
                                                    {{"<!--", K::Comment}, {" open", K::Comment}},
                                                    PageHtmlComment},
                                           LineCase{"a comment closed on the next line",
                                                    "still --> <B>",
                                                    PageHtmlComment,
                                                    {{"still -->", K::Comment}, {"<B", K::Tag}, {">", K::Tag}},
                                                    PageText},
                                           LineCase{"a script's opening tag leads into the script",
                                                    "<SCRIPT Language=\"JavaScript\">var n = 0x1F + 2.5e-3;",
                                                    PageText,
                                                    {{"<SCRIPT", K::Tag},
                                                     {"Language", K::Attribute},
                                                     {"\"JavaScript\"", K::Value},
                                                     {">", K::Tag},
                                                     {"var", K::Keyword},
                                                     {"0x1F", K::Number},
                                                     {"2.5e-3", K::Number}},
                                                    PageScript},
                                           LineCase{"a string holding </ stays a string",
                                                    "document.write(\"<B>bold</B>\"); // done",
                                                    PageScript,
                                                    {{"\"<B>bold</B>\"", K::String}, {"// done", K::Comment}},
                                                    PageScript},
                                           LineCase{"</script> ends the script even inside a string",
                                                    "x = \"</SCRIPT> if",
                                                    PageScript,
                                                    {{"\"", K::String}, {"</SCRIPT", K::Tag}, {">", K::Tag}},
                                                    PageText},
                                           LineCase{"names, properties and capitalised words are not keywords",
                                                    "Var x1 = document.default + Else + if2;",
                                                    PageScript,
                                                    {},
                                                    PageScript},
                                           LineCase{"a block comment left open",
                                                    "a = 1; /* note",
                                                    PageScript,
                                                    {{"1", K::Number}, {"/*", K::Comment}, {" note", K::Comment}},
                                                    PageScriptBlockComment},
                                           LineCase{"the hiding comment's end after other text is no comment",
                                                    " End hiding -->",
                                                    PageScript,
                                                    {},
                                                    PageScript},
                                           LineCase{"the hiding comment's start reads as a line comment",
                                                    "<!-- Start Hiding",
                                                    PageScript,
                                                    {{"<!-- Start Hiding", K::Comment}},
                                                    PageScript},
                                           LineCase{"a line that opens with the hiding comment's end",
                                                    "  --> x",
                                                    PageScript,
                                                    {{"--> x", K::Comment}},
                                                    PageScript},
                                           LineCase{"a tag that goes on to the next line",
                                                    "<BODY OnLoad=\"\"",
                                                    PageText,
                                                    {{"<BODY", K::Tag}, {"OnLoad", K::Attribute}, {"\"\"", K::Value}},
                                                    PageTag},
                                           LineCase{"a value that goes on to the next line",
                                                    "<INPUT VALUE=\"two",
                                                    PageText,
                                                    {{"<INPUT", K::Tag}, {"VALUE", K::Attribute}, {"\"two", K::Value}},
                                                    PageTagDoubleQuoted},
                                           LineCase{"an unknown state reads as text", "if (a)", 99, {}, PageText}),
                         CaseName());

} // namespace
