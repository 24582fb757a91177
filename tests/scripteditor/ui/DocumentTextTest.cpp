/*
 * Checks that a text kept beside a QTextDocument stays equal to the document through typing,
 * deletion, undo, format changes and a swap of documents. One long chain of edits runs over a text
 * area, and after them the kept text is compared with a fresh reading of the whole document. The
 * chain is repeated for the shown form, the saved form and the saved form in pieces, reading
 * either after each edit or only at the end. The edits build on one another, so their order is
 * part of the test.
 */
#include "DocumentText.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>

namespace {

// Makes a cursor on the area's document without moving the area's own caret. With the default of
// -1 nothing is selected; otherwise the selection runs from one position to the other, the end not
// included.
QTextCursor at(QPlainTextEdit& area, int from, int to = -1)
{
    QTextCursor cursor(area.document());
    cursor.setPosition(from);
    if (to >= 0) {
        cursor.setPosition(to, QTextCursor::KeepAnchor);
    }
    return cursor;
}

// The document's text as a save writes it: its raw text, only paragraph ends made line feeds.
QString savedText(QTextDocument* document)
{
    // toRawText leaves no-break spaces and line separators as they are, where toPlainText would
    // turn them into blanks and line feeds.
    return document->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// After each kind of edit the kept text must read exactly as the document's own plain text (or, in the
// saved form, as a save writes it), whether it is read after every edit or only after several.
TEST(DocumentText, FollowsEveryKindOfEdit)
{
    using Edit = std::function<void(QPlainTextEdit&)>;
    // Positions count in the text left by the edits before. The deletion of 2 to 9, for example,
    // meets "xfirsone\ntwo\n..." and takes "irsone\n", which is how it crosses a line break.
    // characterCount() includes the final paragraph end, so the last position a cursor can take is
    // one less.
    const struct
    {
        const char* name;
        Edit edit;
    } edits[] = {
        {"type at the start", [](QPlainTextEdit& a) { at(a, 0).insertText("x"); }},
        {"type at the end", [](QPlainTextEdit& a) { at(a, a.document()->characterCount() - 1).insertText("end"); }},
        {"insert lines in the middle", [](QPlainTextEdit& a) { at(a, 5).insertText("one\ntwo\n"); }},
        {"delete across a line break", [](QPlainTextEdit& a) { at(a, 2, 9).removeSelectedText(); }},
        {"replace a selection", [](QPlainTextEdit& a) { at(a, 3, 6).insertText("REPLACED"); }},
        {"backspace at the end",
         [](QPlainTextEdit& a) { at(a, a.document()->characterCount() - 1).deletePreviousChar(); }},
        {"several edits in one block",
         [](QPlainTextEdit& a) {
             QTextCursor c = at(a, 1);
             // The block belongs to the document, so the edits of the two other cursors join it.
             // Places at the start, near it and at the end change before the block closes, and the
             // next entry, undo, takes them back in one step.
             c.beginEditBlock();
             c.insertText("A\nB");
             at(a, 0).insertText("<");
             at(a, a.document()->characterCount() - 1).insertText(">");
             c.endEditBlock();
         }},
        {"undo", [](QPlainTextEdit& a) { a.undo(); }},
        {"redo", [](QPlainTextEdit& a) { a.redo(); }},
        {"no-break space reads as a blank", [](QPlainTextEdit& a) { at(a, 4).insertText(QString(QChar::Nbsp)); }},
        {"line separator", [](QPlainTextEdit& a) { at(a, 6).insertText(QString(QChar::LineSeparator)); }},
        {"format change only",
         [](QPlainTextEdit& a) {
             QTextCharFormat bold;
             bold.setFontWeight(QFont::Bold);
             at(a, 0, 4).mergeCharFormat(bold);
         }},
        {"everything deleted",
         [](QPlainTextEdit& a) { at(a, 0, a.document()->characterCount() - 1).removeSelectedText(); }},
        {"text set anew", [](QPlainTextEdit& a) { a.setPlainText("new\ntext\n\nhere"); }},
        {"appended paragraph", [](QPlainTextEdit& a) { a.appendPlainText("appended"); }},
    };

    const struct
    {
        const char* name;
        DocumentText::Characters characters;
        DocumentText::Keeping keeping;
    } forms[] = {
        {"as shown", DocumentText::AsShown, DocumentText::InOneString},
        {"as saved", DocumentText::AsSaved, DocumentText::InOneString},
        {"as saved, in pieces", DocumentText::AsSaved, DocumentText::InPieces},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        // The yardstick is computed anew from the document at each call, so it cannot share a
        // mistake with the kept text.
        const auto expected = [&form](QTextDocument* document) {
            return form.characters == DocumentText::AsShown ? document->toPlainText() : savedText(document);
        };
        // Without reads in between, the changes pile up and a single read must account for them
        // together.
        for (bool readEachTime : {true, false}) {
            SCOPED_TRACE(readEachTime ? "read after every edit" : "read after all edits");
            QPlainTextEdit area;
            area.setPlainText("first line\nsecond line\nthird");
            DocumentText text(nullptr, form.characters, form.keeping);
            const auto kept = [&] {
                return form.keeping == DocumentText::InPieces ? text.piecesOf(area.document()).toString()
                                                              : text.of(area.document());
            };
            // This first read comes before the edits, so that they meet a text already kept and
            // not one still to be built.
            ASSERT_EQ(kept(), expected(area.document()));
            for (const auto& e : edits) {
                SCOPED_TRACE(e.name);
                e.edit(area);
                if (readEachTime) {
                    EXPECT_EQ(kept(), expected(area.document()));
                }
            }
            EXPECT_EQ(kept(), expected(area.document()));
        }
    }
}

TEST(DocumentText, TheSavedFormKeepsWhatASaveWrites)
{
    QPlainTextEdit area;
    // Holds one character of each kind on which the two forms differ: the no-break space becomes a
    // blank and the line separator a line feed only in the shown form.
    area.setPlainText(QStringLiteral("a\u00A0b\u2028c\nd"));
    DocumentText plain;
    DocumentText saved(nullptr, DocumentText::AsSaved, DocumentText::InPieces);
    EXPECT_EQ(plain.of(area.document()), QStringLiteral("a b\nc\nd"));
    EXPECT_EQ(saved.piecesOf(area.document()).toString(), QStringLiteral("a\u00A0b\u2028c\nd"));
    // The second read follows an edit, so the no-break spaces must survive an update as well as
    // the first build.
    at(area, 1).insertText(QString(QChar::Nbsp));
    EXPECT_EQ(saved.piecesOf(area.document()).toString(), QStringLiteral("a\u00A0\u00A0b\u2028c\nd"));
}

TEST(DocumentText, FollowsADocumentSwap)
{
    QPlainTextEdit area;
    area.setPlainText("first");
    DocumentText text;
    EXPECT_EQ(text.of(area.document()), "first");
    QTextDocument other;
    other.setPlainText("other\ndocument");
    EXPECT_EQ(text.of(&other), "other\ndocument");
    at(area, 0).insertText("x"); // edits of the first document no longer matter
    other.setPlainText("changed");
    EXPECT_EQ(text.of(&other), "changed");
    // Going back to the first document must give its present text, not the "first" that was read
    // before the swap.
    EXPECT_EQ(text.of(area.document()), "xfirst");
}

} // namespace
