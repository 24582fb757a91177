/*
 * Drives the Find dialog and Find Next against a fake document host, then checks the selection,
 * the stored search settings and the notices. Most tests go through runFind, which opens the
 * dialog, fills its fields and clicks Command1, so the search takes the same path as a user's. The
 * tools keep the text, start and options of the last search, and findNext repeats it from there
 * without the dialog. The dialog closes on a match and stays open when nothing is found.
 */
#include "EditorTools.h"
#include "FakeDocumentHost.h"
#include "ScriptedEditorDialogs.h"
#include "find1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QString nothingFound(const QString& text)
{
    return QStringLiteral("Nothing was found for the search string \"") + text + QStringLiteral("\".");
}

class FindTest : public ::testing::Test
{
protected:
    // The window exists only after the first find(), so it is fetched after that call. Later calls
    // show the same window with its fields kept, which lets a test go on using an earlier pointer.
    find1* openFind()
    {
        tools.find();
        return tools.findWindow();
    }

    // Fills in the Find dialog and presses "&Find".
    find1* runFind(const QString& text, bool fromCursor = false, QRadioButton* find1::*option = nullptr)
    {
        find1* f = openFind();
        f->Text1->setText(text);
        f->Combo1->setCurrentIndex(fromCursor ? 1 : 0);
        // A null option leaves the radio buttons as they are and does not clear an earlier choice
        // in the same window.
        if (option) {
            (f->*option)->setChecked(true);
        }
        f->Command1->click();
        return f;
    }

    void expectSelection(int start, int end)
    {
        EXPECT_EQ(host.selectionStart(), start);
        EXPECT_EQ(host.selectionEnd(), end);
    }

    // The order of these members matters: tools is constructed from host, so host must come first,
    // and it is destroyed after tools.
    ScriptedEditorDialogs dialogs;
    FakeDocumentHost host;
    EditorTools tools{host};
};

TEST_F(FindTest, FindThenFindNextWalkTheMatchesAndThenSayNothingWasFound)
{
    host.setText(QStringLiteral("xabcabc"), 7);
    find1* f = openFind();
    EXPECT_EQ(f->Combo1->currentText(), QStringLiteral("Start"));
    EXPECT_EQ(f->Combo1->count(), 2);
    EXPECT_EQ(f->Combo1->itemText(1), QStringLiteral("Cursor point!"));

    runFind(QStringLiteral("abc"));
    expectSelection(1, 4);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(tools.searchText(), QStringLiteral("abc"));
    EXPECT_EQ(tools.searchStart(), 0);
    EXPECT_EQ(tools.searchOptions(), 0);

    tools.findNext();
    expectSelection(4, 7);
    EXPECT_TRUE(dialogs.notices.isEmpty());

    // There is no wrap-around: after the match at 4 the search reports failure instead of
    // returning to the one at 1, and the old selection stays.
    tools.findNext();
    EXPECT_EQ(dialogs.notices, QStringList{nothingFound(QStringLiteral("abc"))});
    expectSelection(4, 7);
}

TEST_F(FindTest, OverlappingMatchesAreFoundOneAfterTheOther)
{
    host.setText(QStringLiteral("aaa"));
    runFind(QStringLiteral("aa"));
    expectSelection(0, 2);
    // Find Next resumes one character after the start of the last match, not after its end. From 0
    // it goes on at 1 and finds 1 to 3; resuming at 2 would miss it.
    tools.findNext();
    expectSelection(1, 3);
    tools.findNext();
    EXPECT_EQ(dialogs.notices, QStringList{nothingFound(QStringLiteral("aa"))});
}

TEST_F(FindTest, LineBreaksCountAsOneCharacter)
{
    host.setText(QStringLiteral("ab\ncd\n\nabcd"));
    runFind(QStringLiteral("cd"));
    expectSelection(3, 5);
    tools.findNext();
    // The three line breaks before the second match count one each: "ab", break, "cd", break,
    // break, "ab" make 9 characters, so "cd" starts at 9.
    expectSelection(9, 11);
    EXPECT_EQ(host.area->textCursor().selectedText(), QStringLiteral("cd"));
}

TEST_F(FindTest, CursorPointSearchesOnlyFromTheStartOfTheSelection)
{
    host.setText(QStringLiteral("abc abc abc"));
    host.select(6, 2); // selected backwards: the caret index is the selection's start, 2
    find1* f = runFind(QStringLiteral("abc"), true);
    EXPECT_EQ(tools.searchStart(), 2);
    // Searching from 2 skips the match at 0, and the next "abc" starts at 4.
    expectSelection(4, 7);
    EXPECT_FALSE(f->isVisible());

    dialogs.notices.clear();
    host.setText(QStringLiteral("abc xyz"), 1);
    // The only "abc" starts at 0, before the caret at 1, so the search fails, keeps the dialog
    // open and selects nothing.
    runFind(QStringLiteral("abc"), true);
    EXPECT_EQ(dialogs.notices, QStringList{nothingFound(QStringLiteral("abc"))});
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(host.selectionStart(), host.selectionEnd());
}

TEST_F(FindTest, FindNextBeforeAnyFindDoesNothing)
{
    host.setText(QStringLiteral("abc"));
    host.select(1, 2);
    tools.findNext();
    EXPECT_TRUE(dialogs.notices.isEmpty());
    expectSelection(1, 2);
    EXPECT_EQ(tools.findWindow(), nullptr);
}

TEST_F(FindTest, CancelKeepsTheLastSearch)
{
    host.setText(QStringLiteral("one ONE one"));
    find1* f = runFind(QStringLiteral("one"), false, &find1::Option1);
    expectSelection(0, 3);

    openFind();
    EXPECT_EQ(f->Text1->text(), QStringLiteral("one")); // the fields are kept
    EXPECT_TRUE(f->Option1->isChecked());
    f->Text1->setText(QStringLiteral("other"));
    f->Option2->setChecked(true);
    f->Combo1->setCurrentIndex(1);
    // Cancel drops the edited fields from the stored search but leaves them in the dialog, so the
    // two differ from here on.
    f->Command2->click();
    EXPECT_FALSE(f->isVisible());

    EXPECT_EQ(tools.searchText(), QStringLiteral("one"));
    EXPECT_EQ(tools.searchOptions(), 4);
    EXPECT_EQ(tools.searchStart(), 0);
    tools.findNext();
    expectSelection(8, 11); // still a case-sensitive search for "one"

    openFind(); // reopening keeps the user's choices
    EXPECT_EQ(f->Text1->text(), QStringLiteral("other"));
    EXPECT_EQ(f->Combo1->currentIndex(), 1);
}

TEST_F(FindTest, MatchCaseAndWholeWordNarrowTheSearch)
{
    // In the text below, "abc" without regard to case starts at 1, 5, 10, 16 and 22. Whole word
    // refuses 1 (after x) and 5 (before d), which leaves 10. An underscore counts as part of a
    // word, so "abc_1" is refused at 16 and found at 22.
    const struct
    {
        const char* name;
        QRadioButton* find1::*option;
        QString what;
        int options;
        int start;
    } rows[] = {
        {"no option ignores case", nullptr, "ABC", 0, 1},
        {"match case", &find1::Option1, "ABC", 4, 10},
        {"match case, lower", &find1::Option1, "abc", 4, 1},
        {"whole word ignores case", &find1::Option2, "abc", 2, 10},
        {"whole word refuses a match after an underscore", &find1::Option2, "abc_1", 2, 22},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        host.setText(QStringLiteral("xabc abcd ABC x_abc_1 abc_1"));
        runFind(row.what, false, row.option);
        EXPECT_EQ(tools.searchOptions(), row.options);
        expectSelection(row.start, row.start + row.what.size());
    }
    EXPECT_TRUE(dialogs.notices.isEmpty());
}

TEST_F(FindTest, FindsMatchesBeyondSixteenBitIndexes)
{
    QString text;
    for (int line = 0; line < 2000; ++line) {
        text += QStringLiteral("<P>Line %1 of the page, nothing here</P>\n").arg(line, 4, 10, QLatin1Char('0'));
    }
    // Each line has 43 characters, so 2000 lines make 86000, and 3 more for the "<P>" put the
    // first needle at 86003. The second follows 14 characters later, the length of "<P>needle</P>"
    // and its break.
    const int first = int(text.size()) + 3; // beyond 65535
    text += QStringLiteral("<P>needle</P>\n<P>needle</P>\n");
    ASSERT_GT(first, 65535);
    host.setText(text, 40000);

    runFind(QStringLiteral("needle"), true);
    EXPECT_EQ(tools.searchStart(), 40000);
    expectSelection(first, first + 6);
    tools.findNext();
    expectSelection(first + 14, first + 20);
}

TEST_F(FindTest, TheDocumentIsSearchedAsItIsNowAfterAnEdit)
{
    host.setText(QStringLiteral("abc abc"));
    runFind(QStringLiteral("abc"));
    expectSelection(0, 3);
    // Typing changes the document between two presses of Find Next.
    QTextCursor cursor(host.area->document());
    // A new cursor stands at 0, so the text becomes "zz abc abc abc". The next match is then at 3,
    // while a search of the old text would give 4.
    cursor.insertText(QStringLiteral("zz abc "));
    host.select(0, 0);
    tools.findNext();
    expectSelection(3, 6);
}

TEST_F(FindTest, EnterFindsAndEscCancels)
{
    auto press = [](QWidget* target, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
    };
    host.setText(QStringLiteral("one two"));
    find1* f = openFind();
    f->Text1->setText(QStringLiteral("two"));
    press(f->Text1, Qt::Key_Return);
    expectSelection(4, 7);
    EXPECT_FALSE(f->isVisible());

    openFind();
    f->Text1->setText(QStringLiteral("one"));
    press(f->Text1, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    // The typed "one" never became the search, because Esc closes the dialog without storing the
    // fields.
    EXPECT_EQ(tools.searchText(), QStringLiteral("two"));
    expectSelection(4, 7);
}

TEST_F(FindTest, AnEmptySearchTextFindsNothing)
{
    host.setText(QStringLiteral("abc"));
    find1* f = runFind(QString());
    EXPECT_EQ(dialogs.notices, QStringList{nothingFound(QString())});
    EXPECT_TRUE(f->isVisible());
    tools.findNext(); // ignored: no second message
    EXPECT_EQ(dialogs.notices.size(), 1);
}

} // namespace
