/*
 * Pins down how the text of a command line is edited when missions, flags or retry values change,
 * and how its length is counted. The tests hand a line and the new settings to functions of
 * CommandLine and compare the whole returned text, so blanks and token order count as much as
 * words. Most run over a table whose row name goes into SCOPED_TRACE, so a failure says which row
 * broke while the rest still run. No state passes from one row or test to the next.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Rows are filled by position, so a new field or another order changes what the existing rows
// mean.
struct MissionCase
{
    const char* name;
    QString commandLine;
    // The complete list after the change, not just the added mission; an empty list asks for the
    // clause to go.
    QStringList runList;
    QString expected;
};

// The first clause is cut from its keyword to the first ')' and a new one goes to the end after
// one blank. The keyword must begin a token and may be in any case. With START(/x)y/A.MIS) the cut
// stops after "/x)", so "y/A.MIS)" stays behind as ordinary text; without a ')' the cut takes the
// rest of the line.
TEST(CommandLineMissionClause, RewritesOnlyTheFirstClauseAndMovesItToTheEnd)
{
    // Blanks around the clause depend on the list. From "/X START(A.MIS) CLOSE" a new list gives
    // "/X CLOSE START(...)" with one blank, while an empty list leaves both neighbours of the cut,
    // hence "/X  CLOSE" with two.
    const MissionCase cases[] = {
        {"first mission on an empty line", "", {"A.MIS"}, "START(A.MIS)"},
        {"second mission rebuilds the clause at the end",
         "/X START(A.MIS) CLOSE",
         {"A.MIS", "B.MIS"},
         "/X CLOSE START(A.MIS,B.MIS)"},
        {"last mission removed between tokens leaves two spaces", "/X START(A.MIS) CLOSE", {}, "/X  CLOSE"},
        {"last mission removed at the start of the line", "START(A.MIS) CLOSE", {}, "CLOSE"},
        {"last mission removed at the end of the line", "CLOSE START(A.MIS)", {}, "CLOSE"},
        {"hand-typed lower case is recognised and replaced", "/Y start(a.mis) /Z", {"B.MIS"}, "/Y /Z START(B.MIS)"},
        {"unchanged list still moves the clause to the end", "START(A.MIS) HANGUP", {"A.MIS"}, "HANGUP START(A.MIS)"},
        {"keyword inside a token is not a clause", "XSTART(A.MIS)", {"B.MIS"}, "XSTART(A.MIS) START(B.MIS)"},
        {"only the first of two clauses is replaced",
         "START(A.MIS) START(B.MIS)",
         {"C.MIS"},
         "START(B.MIS) START(C.MIS)"},
        {"entries with folders are neither quoted nor escaped",
         "",
         {"/srv/m/A.MIS", "B.MIS"},
         "START(/srv/m/A.MIS,B.MIS)"},
        {"a ')' inside an entry ends the old clause early",
         "START(/x)y/A.MIS)",
         {"/x)y/A.MIS", "B.MIS"},
         "y/A.MIS) START(/x)y/A.MIS,B.MIS)"},
        {"unclosed clause typed by hand runs to the end of the line",
         "/X START(A.MIS CLOSE",
         {"A.MIS", "B.MIS"},
         "/X START(A.MIS,B.MIS)"},
        {"unclosed clause removed with its tail", "/X START(A.MIS CLOSE", {}, "/X"},
        {"empty list and no clause leaves the text trimmed", "  /X  ", {}, "/X"},
    };
    for (const MissionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommandLine::missionRule(c.commandLine, c.runList), c.expected);
    }
}

struct FlagCase
{
    const char* name;
    QString commandLine;
    QString word;
    // True adds the word unless it is already a token of the line; false takes it out.
    bool checked;
    QString expected;
};

// A token is bounded by blanks or the ends of the line, so neither CLOSED nor /CLOSE counts as
// CLOSE. The comparison ignores case, and a flag already present keeps both its place and its
// spelling.
TEST(CommandLineFlags, AddsOrRemovesWholeTokensOnly)
{
    // Unchecking works on separated occurrences, as "close A CLOSE" becoming "A" shows; of two
    // adjacent ones, "CLOSE CLOSE", one remains.
    const FlagCase cases[] = {
        {"checking appends the flag", "START(A.MIS)", CommandLine::CloseFlag, true, "START(A.MIS) CLOSE"},
        {"checking an empty line", "", CommandLine::HangupFlag, true, "HANGUP"},
        {"hand-typed lower case counts as present", "START(A.MIS) close", CommandLine::CloseFlag, true,
         "START(A.MIS) close"},
        {"a present flag is not moved", "CLOSE START(A.MIS)", CommandLine::CloseFlag, true, "CLOSE START(A.MIS)"},
        {"a word containing the flag is not the flag", "CLOSED", CommandLine::CloseFlag, true, "CLOSED CLOSE"},
        {"a switch containing the flag is not the flag", "/CLOSE", CommandLine::CloseFlag, true, "/CLOSE CLOSE"},
        {"unchecking removes the token", "START(A.MIS) CLOSE MINIMIZE", CommandLine::CloseFlag, false,
         "START(A.MIS) MINIMIZE"},
        {"unchecking removes every occurrence, any case", "close A CLOSE", CommandLine::CloseFlag, false, "A"},
        {"CLOSE CLOSE leaves one CLOSE", "CLOSE CLOSE", CommandLine::CloseFlag, false, "CLOSE"},
        {"unchecking leaves a containing word alone", "CLOSED /CLOSE", CommandLine::CloseFlag, false, "CLOSED /CLOSE"},
        {"unchecking in the middle leaves one space", "A MINIMIZE B", CommandLine::MinimizeFlag, false, "A B"},
        {"the rest of the text keeps its case", "start(a.mis) hangup x", CommandLine::HangupFlag, false,
         "start(a.mis) x"},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommandLine::applyFlag(c.commandLine, c.word, c.checked), c.expected);
    }
}

// The two values are text because they are taken as typed: "abc" and "1.5" go into the clause
// unchanged apart from trimming.
struct RetryCase
{
    const char* name;
    QString commandLine;
    bool overrideChecked;
    QString times;
    QString wait;
    QString expected;
};

// The old clause goes in every row that has one, and a new one is appended only if the override is
// on and both trimmed values are non-empty. So "RETRY(3,10) CLOSE" with 3 and 100 becomes "CLOSE
// RETRY(3,100)", and clearing either value leaves just the other tokens.
TEST(CommandLineRetryClause, FollowsTheOverrideAndBothValues)
{
    const RetryCase cases[] = {
        {"times without wait gives no clause", "START(A.MIS)", true, "3", "", "START(A.MIS)"},
        {"both values append the clause", "START(A.MIS)", true, "3", "10", "START(A.MIS) RETRY(3,10)"},
        {"a further keystroke rewrites it at the end", "RETRY(3,10) CLOSE", true, "3", "100", "CLOSE RETRY(3,100)"},
        {"clearing the times removes it", "CLOSE RETRY(3,100)", true, "", "100", "CLOSE"},
        {"values are trimmed of spaces", "", true, " 3 ", " 10 ", "RETRY(3,10)"},
        {"a wait of only spaces counts as empty", "X RETRY(3,10)", true, "3", "   ", "X"},
        {"override off removes the clause", "RETRY(3,10) X", false, "3", "10", "X"},
        {"values need not be numbers", "", true, "abc", "1.5", "RETRY(abc,1.5)"},
        {"hand-typed lower case clause is replaced", "retry(1,1) X", true, "2", "5", "X RETRY(2,5)"},
        {"mission clause is left alone", "START(A.MIS) RETRY(1,2)", false, "1", "2", "START(A.MIS)"},
    };
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommandLine::retryRule(c.commandLine, c.overrideChecked, c.times, c.wait), c.expected);
    }
}

TEST(CommandLineLength, CountsProgramSpaceAndLineAsTheyStand)
{
    const QString program12 = QStringLiteral("/opt/zv/a.sh");
    // The sums below rest on these 12 characters, so a wrong length ends the test here: 12 for the
    // program, 1 for the joining blank and 115 for the line make 128.
    ASSERT_EQ(program12.size(), 12);
    EXPECT_EQ(CommandLine::fullLength(program12, QString(115, u'x')), 128);
    EXPECT_EQ(CommandLine::fullLength(program12, QString(116, u'x')), 129);
    // Blanks are counted: the check sees what the user left in the fields.
    EXPECT_EQ(CommandLine::fullLength(QStringLiteral(" p "), QStringLiteral(" c ")), 7);
    // 128 is still allowed, since the notice speaks of lengths that exceed it; 129 is the first
    // length too long.
    EXPECT_EQ(CommandLine::MaxLength, 128);
}

TEST(CommandLineLength, NoticeText)
{
    // The text is compared to the character: two carriage returns without line feeds part the
    // sentences, and two blanks follow "name.".
    EXPECT_EQ(CommandLine::lengthNotice(129),
              QStringLiteral("Command line is 129 characters.\r\rWindows command line must not exceed 128 "
                             "characters including the file/path name.  You may need to shorten Mission names "
                             "or schedule separate events for multiple Missions."));
}

} // namespace

namespace {

// Folders are compared as text without regard to case, so "/opt/zv/" and "/opt/zv" differ although
// they name one place. A separator is added only if the folder does not end in one, which keeps
// "/" from giving "//A.MIS".
TEST(CommandLineMissionEntry, BareInTheEngineFolderElsewhereJoinedByOneSeparator)
{
    struct Case
    {
        const char* name;
        // The folder alone; the file name is passed separately and is A.MIS in every row.
        QString missionPath;
        QString engineFolder;
        QString expected;
    };
    const Case cases[] = {
        {"the engine's folder gives the bare name", "/opt/zv", "/opt/zv", "A.MIS"},
        {"the engine's folder in another case", "/OPT/ZV", "/opt/zv", "A.MIS"},
        {"another folder gives folder and name", "/srv/missions", "/opt/zv", "/srv/missions/A.MIS"},
        {"no engine folder known", "/srv/missions", "", "/srv/missions/A.MIS"},
        {"a root keeps its own separator", "/", "/opt/zv", "/A.MIS"},
        {"the engine folder written with a trailing separator is another folder", "/opt/zv", "/opt/zv/",
         "/opt/zv/A.MIS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommandLine::missionEntry(c.missionPath, c.engineFolder, QStringLiteral("A.MIS")), c.expected);
    }
}

} // namespace
