// The editing area's text as saved, kept in shared pieces, that snapshots and the Live Preview are taken
// from: after any mix of edits in the real window it holds exactly what the window's own text is.

#include "DocumentText.h"
#include "EditorFixture.h"
#include "PageHighlighter.h"

#include <QApplication>
#include <QClipboard>
#include <QRandomGenerator>
#include <QTextDocument>

namespace {

class SavedText : public EditorFixture
{
public:
    // Taken once first, as the recovery watch does when it starts, so that every later edit is followed.
    SavedText() { pieces(); }
    TextPieces pieces() { return kept->piecesOf(rt()->document()); }

    DocumentText* kept = new DocumentText(form.get(), DocumentText::AsSaved, DocumentText::InPieces);
};

TEST_F(SavedText, FollowsEveryKindOfEdit)
{
    new PageHighlighter(rt()); // its colours change the document's formats as the text changes
    showAndActivate();
    QRandomGenerator random(11);
    const QStringList snippets = {"<SCRIPT>", "x", "\n", "caf\u00e9", "\u2028", "\u00a0", "\U0001F600", "</P>\n\n"};
    const std::function<void()> edits[] = {
        [&] {
            type(QStringList{"<SCRIPT>", "x", "</P>"}.at(random.bounded(3)));
        },
        [&] { form->InsertSnippet(snippets.at(random.bounded(int(snippets.size()))), 0, true); },
        [&] { QTest::keyClick(rt(), Qt::Key_Backspace); },
        [&] { QTest::keyClick(rt(), Qt::Key_Delete); },
        [&] { QTest::keyClick(rt(), Qt::Key_Return); },
        [&] { rt()->undo(); },
        [&] { rt()->redo(); },
        [&] {
            const int length = rt()->document()->characterCount() - 1;
            select(random.bounded(length + 1), random.bounded(length + 1));
        },
        [&] {
            QApplication::clipboard()->setText(QStringLiteral("pasted\nlines\r\nand more"));
            form->mnupaste_Click();
        },
        [&] { form->mnucut_Click(); },
        [&] { form->InsertSnippet(QStringLiteral("window.alert(msg)"), 4, true); },
        [&] {
            rt()->setOverwriteMode(!rt()->overwriteMode());
            type(QStringLiteral("ov"));
        },
    };
    for (int i = 0; i < 600; ++i) {
        edits[random.bounded(int(std::size(edits)))]();
        if (i % 25 == 0) {
            ASSERT_EQ(pieces().toString(), text()) << "after edit " << i;
        }
    }
    EXPECT_EQ(pieces().toString(), text());

    // The whole text replaced: a page opened, Delete All, New.
    dialogs.replies << Reply::No;
    open(writeFile("page.htm", QByteArray("<P>opened</P>\r\n").repeated(5000)));
    EXPECT_EQ(pieces().toString(), text());
    type(QStringLiteral("typed"));
    form->mnudelall_Click();
    EXPECT_EQ(pieces().toString(), QString());
    type(QStringLiteral("again"));
    dialogs.replies << Reply::No;
    form->mnunew_Click();
    EXPECT_EQ(pieces().toString(), QString());
}

TEST_F(SavedText, ACopyTakenForASnapshotKeepsItsText)
{
    showAndActivate();
    type(QStringLiteral("before"));
    const TextPieces taken = pieces();
    type(QStringLiteral(" after"));
    EXPECT_EQ(taken.toString(), QStringLiteral("before"));
    EXPECT_EQ(pieces().toString(), QStringLiteral("before after"));
}

} // namespace
