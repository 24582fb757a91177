// The Replace window on an editing area: Find Next, Replace and Replace All, their status line, undo, the
// caret and the fields' history.

#include "EditorTools.h"
#include "FakeDocumentHost.h"
#include "ScriptedEditorDialogs.h"
#include "replace1.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>

namespace {

const QString kWrapped = QStringLiteral("Passed the end of the page; went on from the top.");

class ReplaceTest : public ::testing::Test
{
protected:
    // Opens Replace with the fields filled in.
    replace1* open(const QString& what, const QString& with, bool regularExpression = false)
    {
        tools.replace();
        replace1* r = tools.replaceWindow();
        r->Combo1->setEditText(what);
        r->Combo2->setEditText(with);
        r->Check3->setChecked(regularExpression);
        return r;
    }

    QString status() const { return tools.replaceWindow()->Label3->text(); }

    void expectSelection(int start, int end)
    {
        EXPECT_EQ(host.selectionStart(), start);
        EXPECT_EQ(host.selectionEnd(), end);
    }

    QString rawText() const
    {
        QString text = host.area->document()->toRawText();
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        return text;
    }

    ScriptedEditorDialogs dialogs; // no message box may come: an unexpected question fails
    FakeDocumentHost host;
    EditorTools tools{host};
};

TEST_F(ReplaceTest, ReplaceAllIsOneEditThatUndoesAtOnceAndKeepsTheCaretsPlace)
{
    const QString page = QStringLiteral("cat cot cut\ncat dog\ncot");
    host.setText(page, 16); // before "dog"
    QSignalSpy changes(host.area->document(), &QTextDocument::contentsChange);
    replace1* r = open(QStringLiteral("c(a|o)t"), QStringLiteral("\\1"), true);

    r->Command3->click();
    EXPECT_EQ(host.text(), QStringLiteral("a o cut\na dog\no"));
    EXPECT_EQ(status(), QStringLiteral("4 replaced"));
    EXPECT_TRUE(dialogs.notices.isEmpty());
    EXPECT_EQ(host.caret(), 10); // still before "dog"
    EXPECT_EQ(host.text().mid(host.caret(), 3), QStringLiteral("dog"));
    EXPECT_TRUE(r->isVisible());
    // One change of the text, so the page is coloured again once, and one undo step.
    EXPECT_EQ(changes.count(), 1);
    host.area->document()->undo();
    EXPECT_EQ(host.text(), page);
    EXPECT_FALSE(host.area->document()->isUndoAvailable());
}

TEST_F(ReplaceTest, ReplaceAllInTheSelectionKeepsTheSelectionAroundTheResult)
{
    host.setText(QStringLiteral("cat cat cat cat"));
    host.select(11, 4); // selected backwards
    replace1* r = open(QStringLiteral("cat"), QStringLiteral("tiger"));
    r->Check4->setChecked(true);
    r->Command3->click();
    EXPECT_EQ(host.text(), QStringLiteral("cat tiger tiger cat"));
    EXPECT_EQ(status(), QStringLiteral("2 replaced"));
    EXPECT_EQ(host.area->textCursor().anchor(), 15);
    EXPECT_EQ(host.area->textCursor().position(), 4);

    host.select(2, 2);
    r->Command3->click();
    EXPECT_EQ(status(), QStringLiteral("Nothing is selected to replace in."));
    EXPECT_EQ(host.text(), QStringLiteral("cat tiger tiger cat"));
}

TEST_F(ReplaceTest, ReplaceAllWithNoMatchChangesNothing)
{
    host.setText(QStringLiteral("cat"), 1);
    replace1* r = open(QStringLiteral("dog"), QStringLiteral("cat"));
    r->Command3->click();
    EXPECT_EQ(status(), QStringLiteral("0 replaced"));
    EXPECT_FALSE(host.area->document()->isUndoAvailable());
    EXPECT_EQ(host.caret(), 1);
}

TEST_F(ReplaceTest, AnInvalidExpressionIsToldWithItsPlaceAndNothingIsReplaced)
{
    host.setText(QStringLiteral("cat (cat"));
    replace1* r = open(QStringLiteral("c(at"), QStringLiteral("dog"), true);
    const QString error =
        QStringLiteral("The regular expression is not valid at character 5: missing closing parenthesis.");
    EXPECT_EQ(status(), error); // told while typing
    for (QPushButton* button : {r->Command1, r->Command2, r->Command3}) {
        SCOPED_TRACE(button->text().toStdString());
        r->showStatus(QString());
        button->click();
        EXPECT_EQ(status(), error);
        EXPECT_EQ(host.text(), QStringLiteral("cat (cat"));
        EXPECT_FALSE(host.area->document()->isUndoAvailable());
    }
    EXPECT_TRUE(dialogs.notices.isEmpty());

    // As plain text it is fine, and the status line clears.
    r->Check3->setChecked(false);
    EXPECT_EQ(status(), QString());
    r->Combo1->setEditText(QStringLiteral("(cat"));
    r->Command3->click();
    EXPECT_EQ(host.text(), QStringLiteral("cat dog"));
}

TEST_F(ReplaceTest, FindNextWalksTheMatchesAndWrapsOnceAtTheEnd)
{
    host.setText(QStringLiteral("cat cot cut"), 1);
    replace1* r = open(QStringLiteral("c[ao]t"), QString(), true);
    r->Command1->click();
    expectSelection(4, 7);
    EXPECT_EQ(status(), QString());
    r->Command1->click();
    expectSelection(0, 3);
    EXPECT_EQ(status(), kWrapped);
    r->Command1->click();
    expectSelection(4, 7);
    EXPECT_EQ(status(), QString());

    r->Combo1->setEditText(QStringLiteral("dog"));
    r->Command1->click();
    EXPECT_EQ(status(), QStringLiteral("Nothing was found for \"dog\"."));
    expectSelection(4, 7);
    EXPECT_TRUE(dialogs.notices.isEmpty());
}

TEST_F(ReplaceTest, ReplaceReplacesTheSelectedMatchThenSelectsTheNext)
{
    host.setText(QStringLiteral("cat cot cat"), 0);
    replace1* r = open(QStringLiteral("cat"), QStringLiteral("a cat"));

    // The caret is not a match: Replace only finds.
    r->Command2->click();
    expectSelection(0, 3);
    EXPECT_EQ(host.text(), QStringLiteral("cat cot cat"));

    // A selected match is replaced; the search goes on after the replacement, which holds the text again.
    r->Command2->click();
    EXPECT_EQ(host.text(), QStringLiteral("a cat cot cat"));
    EXPECT_EQ(status(), QStringLiteral("1 replaced"));
    expectSelection(10, 13);
    r->Command2->click();
    EXPECT_EQ(host.text(), QStringLiteral("a cat cot a cat"));
    EXPECT_EQ(status(), QStringLiteral("1 replaced. ") + kWrapped);
    expectSelection(2, 5);

    // Each replacement is one undo step.
    host.area->document()->undo();
    EXPECT_EQ(host.text(), QStringLiteral("a cat cot cat"));
}

TEST_F(ReplaceTest, EmptyMatchesMoveOnInsteadOfRepeating)
{
    host.setText(QStringLiteral("a\nb"), 0);
    replace1* r = open(QStringLiteral("$"), QStringLiteral(";"), true);
    r->Command1->click();
    expectSelection(1, 1);
    r->Command2->click();
    EXPECT_EQ(host.text(), QStringLiteral("a;\nb"));
    expectSelection(4, 4); // the next line's end, not the same line's again
    r->Command2->click();
    EXPECT_EQ(host.text(), QStringLiteral("a;\nb;"));
    EXPECT_EQ(status(), QStringLiteral("1 replaced. ") + kWrapped);
    expectSelection(2, 2);

    host.setText(QStringLiteral("ab"), 0);
    r->Combo1->setEditText(QStringLiteral("x*"));
    r->Combo2->setEditText(QStringLiteral("-"));
    r->Command3->click();
    EXPECT_EQ(host.text(), QStringLiteral("-a-b-"));
    EXPECT_EQ(status(), QStringLiteral("3 replaced"));
}

TEST_F(ReplaceTest, CharactersAreKeptAsTheyAreSaved)
{
    // A no-break space and a line separator are not a blank and a line break to Replace: what it writes
    // back around the matches is the page's own text.
    const QString nbsp(QChar(QChar::Nbsp));
    const QString lineSeparator(QChar(QChar::LineSeparator));
    host.setText(QStringLiteral("cat") + nbsp + QStringLiteral("cat") + lineSeparator + QStringLiteral("cat cat"));
    replace1* r = open(QStringLiteral("cat"), QStringLiteral("dog"));
    r->Command3->click();
    EXPECT_EQ(rawText(),
              QStringLiteral("dog") + nbsp + QStringLiteral("dog") + lineSeparator + QStringLiteral("dog dog"));

    r->Combo1->setEditText(QStringLiteral("g$"));
    r->Combo2->setEditText(QStringLiteral("G"));
    r->Check3->setChecked(true);
    r->Command3->click();
    EXPECT_EQ(rawText(),
              QStringLiteral("dog") + nbsp + QStringLiteral("dog") + lineSeparator + QStringLiteral("dog doG"));
}

TEST_F(ReplaceTest, EachFieldKeepsItsLastTwentyEntriesNewestFirst)
{
    host.setText(QStringLiteral("text"));
    replace1* r = open(QString(), QString());
    for (int i = 1; i <= 22; ++i) {
        r->Combo1->setEditText(QStringLiteral("find %1").arg(i));
        r->Combo2->setEditText(QStringLiteral("put %1").arg(i));
        r->Command1->click();
    }
    r->Combo1->setEditText(QStringLiteral("find 5")); // used again: moves to the top, kept once
    r->Combo2->setEditText(QString());                // an empty replacement is not kept, and stays empty
    r->Command3->click();

    ASSERT_EQ(r->Combo1->count(), 20);
    EXPECT_EQ(r->Combo1->itemText(0), QStringLiteral("find 5"));
    EXPECT_EQ(r->Combo1->itemText(1), QStringLiteral("find 22"));
    EXPECT_EQ(r->Combo1->itemText(19), QStringLiteral("find 3"));
    EXPECT_EQ(r->Combo1->findText(QStringLiteral("find 2")), -1);
    EXPECT_EQ(r->Combo1->currentText(), QStringLiteral("find 5"));
    ASSERT_EQ(r->Combo2->count(), 20);
    EXPECT_EQ(r->Combo2->itemText(0), QStringLiteral("put 22"));
    EXPECT_EQ(r->Combo2->currentText(), QString());

    // The window is kept between uses, fields and all.
    r->Command4->click();
    EXPECT_FALSE(r->isVisible());
    tools.replace();
    EXPECT_EQ(tools.replaceWindow(), r);
    EXPECT_EQ(r->Combo1->currentText(), QStringLiteral("find 5"));
    EXPECT_EQ(r->Combo1->count(), 20);
}

} // namespace
