// The editing area's colours: the kind of each range of a page, re-colouring after edits, the size limits,
// readable colours on light and dark palettes, and a page whose colours never make it modified.

#include "PageHighlighter.h"
#include "EditorFixture.h"

#include "CaseName.h"
#include "TextContrast.h"

#include <gtest/gtest.h>

#include <QPalette>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace {

using K = SyntaxKind;

// The kind coloured at a character of the page, or none.
std::optional<SyntaxKind> kindAt(QTextDocument* document, int position)
{
    // Format ranges count from the start of their block, so the page position is turned into an
    // offset within its line.
    const QTextBlock block = document->findBlock(position);
    const int offset = position - block.position();
    // A syntax highlighter puts its ranges in the block's layout, not in the document's own
    // character formats, so this is the place to look for them.
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (offset >= range.start && offset < range.start + range.length) {
            // The highlighter stores the kind in the format's user property. Reading that keeps
            // these checks independent of the palette's colours.
            return SyntaxKind(range.format.property(QTextFormat::UserProperty).toInt());
        }
    }
    return std::nullopt;
}

// One step in reading a page from start to end; the order of the pieces matters, since the same
// text may occur more than once.
struct Expect
{
    const char* piece;              // found from where the last piece was found
    std::optional<SyntaxKind> kind; // none: the piece stays plain
};

struct PageCase
{
    const char* name;
    const char* page;
    std::vector<Expect> expected;
};

// GoogleTest finds this by its name and argument type, and prints the case's name in place of the
// bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.name;
}

// Every character of each piece carries the piece's kind.
void expectKinds(QTextDocument* document, const QString& page, const std::vector<Expect>& expected)
{
    // Each search starts where the last piece ended. In "<P ALIGN=center>" the piece "<P" is found
    // at 0 and moves the start to 2, and "ALIGN" is then found at 3. The space at 2 belongs to no
    // piece and is not checked, so a case has to list plain text that matters with an empty kind.
    qsizetype from = 0;
    for (const Expect& e : expected) {
        const QString piece = QString::fromUtf8(e.piece);
        const qsizetype at = page.indexOf(piece, from);
        // A fatal failure leaves only this function; the calling test goes on.
        ASSERT_GE(at, 0) << "no piece " << e.piece;
        for (qsizetype i = at; i < at + piece.size(); ++i) {
            // A line end separates two blocks and is not part of either one's text, so no range
            // can colour it. It still takes one position, which keeps positions in the string and
            // in the document equal.
            if (page.at(i) == QLatin1Char('\n')) {
                continue;
            }
            EXPECT_EQ(kindAt(document, int(i)), e.kind) << "piece " << e.piece << ", character " << (i - at);
        }
        from = at + piece.size();
    }
}

class PageColours : public ::testing::TestWithParam<PageCase>
{
};

TEST_P(PageColours, EachRangeHasItsKind)
{
    QPlainTextEdit editor;
    // Attached while the editor is still empty, so that setPlainText colours the page at once and
    // the kinds can be read without running the event loop.
    new PageHighlighter(&editor);
    const QString page = QString::fromUtf8(GetParam().page);
    editor.setPlainText(page);
    expectKinds(editor.document(), page, GetParam().expected);
}

// The cases fix where one kind gives way to another. The "</" inside a script's string does not
// end the script, but after the real </SCRIPT> the words "if return 42" are plain again. Inside a
// script "<!--" comments out only its own line, so " End hiding -->" stays plain, while in the
// page itself a comment runs on to "-->". "&x" without a semicolon is no entity, and an entity
// inside a value splits the value into pieces.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageColours,
    ::testing::Values(
        PageCase{"tag and attribute",
                 "<P ALIGN=center>Text</P>",
                 {{"<P", K::Tag},
                  {"ALIGN", K::Attribute},
                  {"=", {}},
                  {"center", K::Value},
                  {">", K::Tag},
                  {"Text", {}},
                  {"</P>", K::Tag}}},
        PageCase{"comment across lines",
                 "<B>\n<!-- one\ntwo <I> \"three\"\n--> after <I>",
                 {{"<B>", K::Tag}, {"<!-- one\ntwo <I> \"three\"\n-->", K::Comment}, {" after ", {}}, {"<I>", K::Tag}}},
        PageCase{"script block with a string holding </ and comments",
                 "<SCRIPT LANGUAGE=\"JavaScript\">\n"
                 "<!-- Start hiding\n"
                 "function f() { document.write(\"<B>x</B>\"); return 42; } // note\n"
                 "/* two\nlines */ if\n"
                 "</SCRIPT>\n"
                 "if return 42",
                 {{"<SCRIPT", K::Tag},
                  {"LANGUAGE", K::Attribute},
                  {"\"JavaScript\"", K::Value},
                  {">", K::Tag},
                  {"<!-- Start hiding", K::Comment},
                  {"function", K::Keyword},
                  {" f() { document.write(", {}},
                  {"\"<B>x</B>\"", K::String},
                  {"return", K::Keyword},
                  {"42", K::Number},
                  {"// note", K::Comment},
                  {"/* two\nlines */", K::Comment},
                  {"if", K::Keyword},
                  {"</SCRIPT>", K::Tag},
                  {"if return 42", {}}}},
        PageCase{"entity",
                 "Fish &amp; Chips &#169; &x <A TITLE=\"&quot;\">",
                 {{"Fish ", {}},
                  {"&amp;", K::Entity},
                  {" Chips ", {}},
                  {"&#169;", K::Entity},
                  {" &x ", {}},
                  {"<A", K::Tag},
                  {"TITLE", K::Attribute},
                  {"\"", K::Value},
                  {"&quot;", K::Entity},
                  {"\"", K::Value}}},
        PageCase{"the ready-made page",
                 "<BODY OnLoad=\"\" OnUnload=\"\">\n<SCRIPT Language=\"JavaScript\">\n<!-- Start Hiding from "
                 "older browsers\n\n\n End hiding -->\n</SCRIPT>\n\n</BODY>",
                 {{"<BODY", K::Tag},
                  {"OnLoad", K::Attribute},
                  {"\"\"", K::Value},
                  {"OnUnload", K::Attribute},
                  {"<SCRIPT", K::Tag},
                  {"<!-- Start Hiding from older browsers", K::Comment},
                  {" End hiding -->", {}},
                  {"</SCRIPT>", K::Tag},
                  {"</BODY>", K::Tag}}}),
    CaseName());

TEST(PageHighlighter, EditRecoloursUntilTheStateSettlesAndBack)
{
    QPlainTextEdit editor;
    new PageHighlighter(&editor);
    const QString page = QStringLiteral("<P>one</P>\n<B>two</B>\n<I>three</I>");
    editor.setPlainText(page);
    // A new cursor stands at position 0, so the insertion changes the first line only. The other
    // lines must be coloured again because the state at the end of each line is where the next one
    // starts. The comment is never closed, so it takes in all three lines; undo has to bring back
    // their colours in the same way.
    QTextCursor cursor(editor.document());
    cursor.insertText(QStringLiteral("<!-- "));
    const QString commented = QStringLiteral("<!-- ") + page;
    expectKinds(editor.document(), commented, {{"<!-- <P>one</P>\n<B>two</B>\n<I>three</I>", K::Comment}});
    editor.undo();
    expectKinds(editor.document(), page, {{"<P>", K::Tag}, {"one", {}}, {"<B>", K::Tag}, {"<I>", K::Tag}});
}

TEST(PageHighlighter, TypingIntoAScriptColoursItAsScript)
{
    QPlainTextEdit editor;
    new PageHighlighter(&editor);
    editor.setPlainText(QStringLiteral("<SCRIPT>\n\n</SCRIPT>"));
    // Block 1 is the empty line between the tags. Keys typed there have to be read as script from
    // the state that the line above left behind, and the closing tag below must keep its kind.
    QTextCursor cursor(editor.document()->findBlockByNumber(1));
    editor.setTextCursor(cursor);
    QTest::keyClicks(&editor, QStringLiteral("var s = 'a';"));
    const QString page = editor.toPlainText();
    expectKinds(editor.document(), page, {{"var", K::Keyword}, {"'a'", K::String}, {"</SCRIPT>", K::Tag}});
}

TEST(PageHighlighter, LargePagesAndLongLinesStayPlain)
{
    QPlainTextEdit editor;
    new PageHighlighter(&editor);
    const QString line = QStringLiteral("<B>bold</B>\n");
    // The division rounds down, and one more line takes the page past the limit whatever its
    // value. The line has 12 characters, so a limit of 100 would give 8 + 1 lines, or 108
    // characters.
    const QString large = line.repeated(PageHighlighter::kLargestColouredPage / line.size() + 1);
    editor.setPlainText(large);
    EXPECT_EQ(kindAt(editor.document(), 0), std::nullopt);

    // Emptied and given a small page again, it colours again.
    editor.clear();
    editor.setPlainText(line);
    EXPECT_EQ(kindAt(editor.document(), 0), K::Tag);

    // The "<I " in front makes the line three characters longer than the limit and leaves a tag
    // open at its end.
    const QString longLine = QStringLiteral("<I ") + QString(PageHighlighter::kLongestColouredLine, QLatin1Char('x'));
    editor.setPlainText(longLine + QStringLiteral("\n<B>"));
    EXPECT_EQ(kindAt(editor.document(), 0), std::nullopt);
    // The long line still carries its state: the next line is read inside the open <I> tag.
    EXPECT_EQ(kindAt(editor.document(), int(longLine.size()) + 1), K::Attribute);
}

const std::pair<const char*, QPalette> palettes[] = {{"light", textcheck::lightPalette()},
                                                     {"dark", textcheck::darkPalette()}};

QColor colourOf(SyntaxKind kind, const QPalette& palette)
{
    return PageHighlighter::formatFor(kind, palette).foreground().color();
}

TEST(PageHighlighter, ColoursReadOnLightAndDarkPalettes)
{
    for (const auto& [name, palette] : palettes) {
        const QColor base = palette.color(QPalette::Base);
        QSet<QRgb> seen;
        // Goes through the kinds by number, which needs the values of SyntaxKind to run from 0
        // without gaps up to the count.
        for (int kind = 0; kind < kSyntaxKindCount; ++kind) {
            const QColor colour = colourOf(SyntaxKind(kind), palette);
            EXPECT_GE(textcheck::contrast(colour, base), textcheck::Readable)
                << name << " palette, kind " << kind << ": " << colour.name().toStdString();
            seen.insert(colour.rgb());
        }
        // Two kinds that share a colour leave one entry in the set, so its size falls below the
        // number of kinds.
        EXPECT_EQ(seen.size(), kSyntaxKindCount) << name << " palette: every kind its own colour";
    }
}

// The hue the eye names in a colour, in degrees; none for a grey, which has too little colour for one.
std::optional<double> hueOf(const QColor& colour)
{
    const QColor hsv = colour.toHsv();
    // A pure grey has no hue and reports it as -1. A near grey does report one, but it is too
    // faint to count: (120, 120, 130) has a saturation of 10 / 130, about 0.08, and is treated as
    // grey.
    if (hsv.hsvSaturationF() < 0.25f || hsv.hsvHueF() < 0) {
        return std::nullopt;
    }
    return hsv.hsvHueF() * 360.0;
}

// Comments step back in grey; every other kind, keywords first, is told from them by a hue of its own, not
// by another grey (a dark theme's visited-link grey made keywords look like comments).
TEST(PageHighlighter, EveryKindDiffersFromCommentsInHue)
{
    const std::pair<const char*, SyntaxKind> kinds[] = {
        {"keyword", K::Keyword},     {"string", K::String}, {"number", K::Number}, {"tag", K::Tag},
        {"attribute", K::Attribute}, {"value", K::Value},   {"entity", K::Entity},
    };
    for (const auto& [paletteName, palette] : palettes) {
        const std::optional<double> comment = hueOf(colourOf(K::Comment, palette));
        for (const auto& [kindName, kind] : kinds) {
            SCOPED_TRACE(std::string(paletteName) + " palette, " + kindName);
            const QColor colour = colourOf(kind, palette);
            const std::optional<double> hue = hueOf(colour);
            // Every kind but the comment must have a hue, even when the comment is a plain grey
            // and there is nothing to measure it against.
            ASSERT_TRUE(hue.has_value()) << colour.name().toStdString() << " is a grey";
            if (comment) {
                const double apart = std::abs(*hue - *comment);
                // Hues lie on a circle, so the shorter way round counts. Hues of 350 and 10 are
                // 340 apart by subtraction but really 20, which is too close.
                EXPECT_GE(std::min(apart, 360.0 - apart), 30.0) << colour.name().toStdString();
            }
        }
    }
}

class ColouredMainWindow : public EditorFixture
{
};

TEST_F(ColouredMainWindow, ColoursNeverMakeThePageModifiedAndLeaveItsTextAlone)
{
    new PageHighlighter(rt());
    const QString page = QStringLiteral("<HTML>\n<SCRIPT>var a = \"&amp;\";</SCRIPT>\n</HTML>\n");
    // Queues the answer to the file dialog that mnuopen_Click asks for, so it has to come first.
    dialogs.files << writeFile(QStringLiteral("page.htm"), page.toUtf8());
    form->mnuopen_Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(kindAt(rt()->document(), 0), K::Tag);
    // Colouring has already happened here, as the check above shows, so a highlighter that edited
    // the document would have set the modified flag by now.
    EXPECT_FALSE(form->isModified());
    EXPECT_EQ(text(), page);

    // A change of palette colours anew, still without a change to the page.
    QPalette dark = rt()->palette();
    // Only the base and text colours change, which turns the editing area dark while the page
    // stays as it was.
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    rt()->setPalette(dark);
    EXPECT_FALSE(form->isModified());
    EXPECT_EQ(kindAt(rt()->document(), 0), K::Tag);
    // The modified flag alone could have been reset after a change; an empty undo history shows
    // that neither round of colouring was recorded as an edit.
    EXPECT_FALSE(rt()->document()->isUndoAvailable());
}

} // namespace
