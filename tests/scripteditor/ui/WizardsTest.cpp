/*
 * Checks the script text that two wizard windows put into a document. A test sets the text and
 * caret or selection of the fake host, opens a window through EditorTools, fills in its fields and
 * clicks Command2 to insert or Command1 to cancel. It then reads the result back from the host,
 * and refusals from the notices of the scripted dialogs. Within one test a window is reused and
 * keeps its fields, so the table loops set the fields they depend on in each round.
 */
#include "EditorTools.h"
#include "FakeDocumentHost.h"
#include "ScriptedEditorDialogs.h"
#include "wiz1.h"
#include "wiz2.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kConditionMessage1 = QStringLiteral("You haven't written the name of the first variable");
const QString kConditionMessage2 = QStringLiteral("You haven't written the name of the second variable");

class WizardsTest : public ::testing::Test
{
protected:
    // Opens the window through the tools' own entry point and hands back the window they hold.
    // Calling it again shows the same window, so a pointer from an earlier call stays usable.
    wiz1* openConditions()
    {
        tools.conditionsWizard();
        return tools.conditionsWizardWindow();
    }
    wiz2* openDateTime()
    {
        tools.dateTimeWizard();
        return tools.dateTimeWizardWindow();
    }

    // The order of these members matters: the tools refer to the host, so the host is built before
    // them and destroyed after them, and the dialogs are there for the tools' whole life.
    ScriptedEditorDialogs dialogs;
    FakeDocumentHost host;
    EditorTools tools{host};
};

TEST_F(WizardsTest, ConditionsWizardInsertsFourLinesAtTheCaretWithTheInitialContents)
{
    // Caret 2 lies between the two pairs of brackets, so text inserted in the wrong place shows up
    // at once.
    host.setText(QStringLiteral("<<>>"), 2);
    wiz1* w = openConditions();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());

    w->Command2->click();

    // Each line after the first starts with one space, and the two untouched branch fields give
    // empty braces.
    const QString block = QStringLiteral("If Variable1\n == Variable2\n {}\n Else {}");
    EXPECT_EQ(host.text(), "<<" + block + ">>");
    // The caret ends up just behind the inserted block, not at its start.
    EXPECT_EQ(host.caret(), 2 + block.size());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(dialogs.notices.isEmpty());
}

TEST_F(WizardsTest, ConditionsWizardPutsTheChosenOperatorAtTheStartOfTheSecondLine)
{
    // The rows below keep pointers to this window's buttons, which works because every later
    // opening returns the same window.
    wiz1* w = openConditions();
    const struct
    {
        QRadioButton* option;
        const char* line2;
    } rows[] = {
        {w->Option1, " != b"}, {w->Option2, " == b"}, {w->Option3, " < b"},
        {w->Option4, " <= b"}, {w->Option5, " => b"}, {w->Option6, " > b"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line2);
        host.setText(QString());
        // A successful insertion hides the window, so it is shown again for every row.
        openConditions();
        w->Text1->setText(QStringLiteral("a"));
        w->Text2->setText(QStringLiteral("b"));
        row.option->setChecked(true);
        w->Command2->click();
        // For Option4 the whole text is "If a", " <= b", " {}" and " Else {}" on four lines.
        EXPECT_EQ(host.text(), QStringLiteral("If a\n%1\n {}\n Else {}").arg(QString::fromLatin1(row.line2)));
    }
}

TEST_F(WizardsTest, ConditionsWizardRefusesAnEmptyOperandAndStaysOpen)
{
    const struct
    {
        const char* name;
        QString left;
        QString right;
        QString message;
    } rows[] = {
        {"first empty", "", "b", kConditionMessage1},
        {"both empty: the first is told", "", "", kConditionMessage1},
        {"second empty", "a", "", kConditionMessage2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Notices pile up in the list, and each row expects exactly one.
        dialogs.notices.clear();
        host.setText(QStringLiteral("keep"), 4);
        // After a refusal the window is still up, so from the second row on this opens a window
        // that is already visible.
        wiz1* w = openConditions();
        w->Text1->setText(row.left);
        w->Text2->setText(row.right);
        w->Command2->click();
        EXPECT_EQ(dialogs.notices, QStringList{row.message});
        EXPECT_EQ(host.text(), QStringLiteral("keep"));
        EXPECT_TRUE(w->isVisible());
    }
}

TEST_F(WizardsTest, ConditionsWizardKeepsBranchTextsAsTypedAndReplacesTheSelection)
{
    host.setText(QStringLiteral("[old]"));
    // Covers positions 1 to 4, the word "old", and leaves the brackets to show that nothing else
    // is replaced.
    host.select(1, 4);
    wiz1* w = openConditions();
    // The blanks around x must survive untrimmed, which is why the expected first line has two
    // spaces after If and one at its end.
    w->Text1->setText(QStringLiteral(" x "));
    w->Rich1->setPlainText(QStringLiteral("a = 1\n  b = 2"));
    w->Rich2->setPlainText(QStringLiteral("alert(\"no\")"));
    w->Command2->click();
    EXPECT_EQ(host.text(), QStringLiteral("[If  x \n == Variable2\n {a = 1\n  b = 2}\n Else {alert(\"no\")}]"));
}

TEST_F(WizardsTest, ConditionsWizardCancelInsertsNothingAndTheFieldsAreKept)
{
    host.setText(QStringLiteral("text"), 2);
    wiz1* w = openConditions();
    w->Text1->setText(QStringLiteral("count"));
    w->Text2->setText(QStringLiteral("10"));
    w->Option3->setChecked(true);
    w->Rich1->setPlainText(QStringLiteral("go()"));
    w->Command1->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(host.text(), QStringLiteral("text"));

    EXPECT_EQ(openConditions(), w); // the same window, shown again
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Text1->text(), QStringLiteral("count"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("10"));
    EXPECT_TRUE(w->Option3->isChecked());
    EXPECT_EQ(w->Rich1->toPlainText(), QStringLiteral("go()"));

    // The host's caret is still at 2, so the block splits "text" into "te" and "xt". The operator
    // comes from the kept Option3.
    w->Command2->click();
    EXPECT_EQ(host.text(), QStringLiteral("teIf count\n < 10\n {go()}\n Else {}xt"));
}

// Ends with a newline, so the chosen kind's first statement starts on a line of its own.
const QString kParagraph = QStringLiteral("document.write(\"<P>\")\n");
// The texts are compared to the character: the second line of this one starts with a space, those
// of the time and whole-date texts do not.
const QString kDate = QStringLiteral("Date1 = new Date()\n document.write(\"The date is: \", Date1.getMonth()+1,\"/\","
                                     "Date1.getDate(),\"/\",Date1.getYear())");
const QString kTime = QStringLiteral(
    "Time1 = new Date()\ndocument.write(\"The time now is: \",Time1.getHours(),\":\",Time1.getMinutes())");
const QString kWhole = QStringLiteral("WholeDate1 = new Date()\ndocument.write(\"Today is \"+WholeDate1)");

TEST_F(WizardsTest, DateTimeWizardInsertsTheChosenKindWithOrWithoutTheParagraph)
{
    // The initial state is checked before the loop changes it; the first row relies on the same
    // two settings.
    wiz2* w = openDateTime();
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_TRUE(w->Option1->isChecked());
    const struct
    {
        const char* name;
        QRadioButton* option;
        bool paragraph;
        QString expected;
    } rows[] = {
        {"date with paragraph (initial state)", w->Option1, true, kParagraph + kDate},
        {"date alone", w->Option1, false, kDate},
        {"time with paragraph", w->Option2, true, kParagraph + kTime},
        {"time alone", w->Option2, false, kTime},
        {"whole with paragraph", w->Option3, true, kParagraph + kWhole},
        {"whole alone", w->Option3, false, kWhole},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        host.setText(QStringLiteral("<>"), 1);
        openDateTime();
        row.option->setChecked(true);
        // Set in both directions, because the window still holds the previous row's choice.
        w->Check1->setChecked(row.paragraph);
        w->Command2->click();
        EXPECT_EQ(host.text(), "<" + row.expected + ">");
        EXPECT_EQ(host.caret(), 1 + row.expected.size());
        EXPECT_FALSE(w->isVisible());
    }
}

TEST_F(WizardsTest, DateTimeWizardReplacesTheSelectionWithItsFirstStep)
{
    host.setText(QStringLiteral("keep SELECTED keep"));
    host.select(13, 5); // selected from right to left
    wiz2* w = openDateTime();
    w->Check1->setChecked(false);
    w->Option2->setChecked(true);
    w->Command2->click();
    EXPECT_EQ(host.text(), "keep " + kTime + " keep");
    // Nothing stays selected after the insertion.
    EXPECT_EQ(host.selectionStart(), host.selectionEnd());
    // Counted from the selection's left end at 5, although the selection was made starting from
    // 13.
    EXPECT_EQ(host.caret(), 5 + kTime.size());
}

TEST_F(WizardsTest, DateTimeWizardCancelInsertsNothingAndTheChoicesAreKept)
{
    host.setText(QStringLiteral("text"), 4);
    wiz2* w = openDateTime();
    w->Check1->setChecked(false);
    w->Option3->setChecked(true);
    w->Command1->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(host.text(), QStringLiteral("text"));

    EXPECT_EQ(openDateTime(), w);
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_TRUE(w->Option3->isChecked());
    w->Command2->click();
    // The caret was at the end, so the text is appended. It comes without the paragraph line
    // because the cleared Check1 was kept as well.
    EXPECT_EQ(host.text(), "text" + kWhole);
}

} // namespace
