// The trace stack, the error entry and its log record, run silently (SilentRun=1) so that no window is
// shown; the window itself is tested in frmFAILSAFETest.cpp.

#include "CaseName.h"
#include "FailsafeFixture.h"

#include "RuntimeError.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {

// The expected records are compared line by line with these two banners, so the time they are
// written at has to stand still at 02:45:19 on 12-16-2026. A new version text in the trap's banner
// needs the same change here.
const QString startBanner =
    QStringLiteral("Start QS/FAILSAFE client v1.30.07 (for 32-bit QuillScript) data capture - 12-16-2026 02:45:19");
const QString stopBanner =
    QStringLiteral("Stop QS/FAILSAFE client v1.30.07 (for 32-bit QuillScript) data capture - 12-16-2026 02:45:19");
// The detail lines of a record start with these 14 blanks, while its headings and banners start at
// the left edge. The blanks are part of the comparison.
const QString indent14 = QString(14, QLatin1Char(' '));

// Plays the run-time failure inside a traced procedure. It always throws, so a return statement
// after it in a lambda only gives that lambda its result type.
void failWith(int number, const QString& description)
{
    throw RuntimeError(number, description);
}

} // namespace

using FailsafeStack = FailsafeTest;

// An entry is built as " n : ", then n-1 tabs, then module, procedure and arguments joined by " :
// ". Entry 3 therefore carries two tabs. Slots count from 1.
TEST_F(FailsafeStack, EntriesCarryDepthTabsModuleProcedureAndArguments)
{
    installFailsafe();
    fsPUSH(QStringLiteral("SCHEDU~1"), QStringLiteral("SUB TICKTIMER_TIMER"), QStringLiteral("()"));
    fsPUSH(QStringLiteral("SCHEDU~1"), QStringLiteral("SUB RUNEVENT"), QStringLiteral("(ThisEvent=<EventType>)"));
    fsPUSH(QStringLiteral("COMMON"), QStringLiteral("FUNCTION READINI"), QStringLiteral("(INIFileName=a.ini)"));

    EXPECT_EQ(failsafe::traceDepth(), 3);
    EXPECT_EQ(failsafe::traceEntry(1), QStringLiteral(" 1 : SCHEDU~1 : SUB TICKTIMER_TIMER : ()"));
    EXPECT_EQ(failsafe::traceEntry(2), QStringLiteral(" 2 : \tSCHEDU~1 : SUB RUNEVENT : (ThisEvent=<EventType>)"));
    EXPECT_EQ(failsafe::traceEntry(3), QStringLiteral(" 3 : \t\tCOMMON : FUNCTION READINI : (INIFileName=a.ini)"));

    // The pop names the pair on top, so the depth falls from 3 to 2. Reading slot 3 afterwards
    // must give an empty string, not the old text.
    fsPOP(QStringLiteral("COMMON"), QStringLiteral("FUNCTION READINI"), QString());
    EXPECT_EQ(failsafe::traceDepth(), 2);
    EXPECT_EQ(failsafe::traceEntry(3), QString());
}

// A pop that does not match the top entry is ignored; the stack is not searched further down. ONE
// lies below TWO here, so popping ONE must leave both in place.
TEST_F(FailsafeStack, PopOfAProcedureNotOnTopChangesNothing)
{
    fsPUSH(QStringLiteral("A"), QStringLiteral("SUB ONE"), QStringLiteral("()"));
    fsPUSH(QStringLiteral("A"), QStringLiteral("SUB TWO"), QStringLiteral("()"));
    fsPOP(QStringLiteral("A"), QStringLiteral("SUB ONE"), QString());
    EXPECT_EQ(failsafe::traceDepth(), 2);
    EXPECT_EQ(failsafe::traceEntry(2), QStringLiteral(" 2 : \tA : SUB TWO : ()"));
    // The module text is compared with its case.
    fsPOP(QStringLiteral("a"), QStringLiteral("SUB TWO"), QString());
    EXPECT_EQ(failsafe::traceDepth(), 2);
}

// A pop takes the top entry when the entry's text holds "module : procedure" anywhere, not only when the
// pop names the same module and procedure as the push.
TEST_F(FailsafeStack, PopMatchesTheTextOfTheTopEntry)
{
    // One push followed by one pop on an empty stack. The depth afterwards is 0 if the pop matched
    // and 1 if the entry stayed.
    struct Case
    {
        const char* module;
        const char* procedure;
        const char* arguments;
        const char* popModule;
        const char* popProcedure;
        int depthAfter;
    };
    // The entry for "X : A" reads " 1 : X : A : SUB ONE : ()", which contains "A : SUB ONE", so it
    // is popped. With the arguments "(B : C)" even "B : C)" is found. "SUB ONE : (x)" is not,
    // because the entry ends in "()".
    const Case cases[] = {
        {"A", "SUB ONE", "()", "A", "SUB ONE", 0},
        {"A", "SUB ONE", "()", "A", "SUB ON", 0},
        {"X : A", "SUB ONE", "()", "A", "SUB ONE", 0},
        {"A", "SUB ONE", "(B : C)", "B", "C)", 0},
        {"A", "SUB ONE", "()", "A", "SUB ONE : ()", 0},
        {"A", "SUB ONE", "()", "A", "SUB TWO", 1},
        {"A", "SUB ONE", "()", "A", "SUB ONE : (x)", 1},
        {"A", "SUB ONE", "()", "1", "A", 0}, // the depth in front is part of the text: " 1 : A : ..."
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.popModule) + " : " + c.popProcedure);
        // Some rows leave their entry on the stack. Without the reset the row after such a one
        // would push into slot 2, and both the depth and slot 1 would be wrong for it.
        failsafe::reset();
        fsPUSH(QString::fromUtf8(c.module), QString::fromUtf8(c.procedure), QString::fromUtf8(c.arguments));
        fsPOP(QString::fromUtf8(c.popModule), QString::fromUtf8(c.popProcedure), QString());
        EXPECT_EQ(failsafe::traceDepth(), c.depthAfter);
        // Checks the slot as well as the counter: a matched pop must leave slot 1 empty, an
        // ignored one must leave its text there.
        EXPECT_EQ(failsafe::traceEntry(1).isEmpty(), c.depthAfter == 0);
    }
}

// The pop is the first call made, with no start or install before it. It must leave the trap
// unstarted and must not take the depth below zero.
TEST_F(FailsafeStack, PopNeverStartsTheTrap)
{
    fsPOP(QStringLiteral("A"), QStringLiteral("SUB ONE"), QString());
    EXPECT_FALSE(failsafe::started());
    EXPECT_EQ(failsafe::traceDepth(), 0);
}

TEST_F(FailsafeStack, TrapOffRunsProceduresBareAndLetsFailuresThrough)
{
    writeSettings(true, false);
    installFailsafe();
    // The trap is installed and a log is set up first, so what follows shows the effect of the
    // switch and not of a trap that was never there.
    setTrapOff(true);
    bool ran = false;
    traced(QStringLiteral("A"), QStringLiteral("SUB ONE"), QStringLiteral("()"), [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(failsafe::traceDepth(), 0);
    // With the trap off nothing catches the failure on the way, so the caller of the traced
    // procedure gets the RuntimeError itself.
    EXPECT_THROW(traced(QStringLiteral("A"), QStringLiteral("SUB ONE"), QStringLiteral("()"),
                        [] { failWith(13, "Type mismatch"); }),
                 RuntimeError);
    // A direct report is swallowed too: it answers 0, and the check of the log path proves that no
    // record was written.
    EXPECT_EQ(fsERROR(5, 0, QStringLiteral("x")), 0);
    EXPECT_FALSE(QFileInfo::exists(logPath()));
}

// The handler of the traced call catches the failure, and the caller gets the empty value of the
// result type, 0 for an int. The 42 is never reached. Callers go on with that empty value, so it
// must be one they can live with.
TEST_F(FailsafeStack, TracedProcedureReturnsEmptyResultAfterAFailureAndIsPopped)
{
    writeSettings(true, false);
    installFailsafe();
    const int value = traced(QStringLiteral("COMMON"), QStringLiteral("FUNCTION PARSE"), QStringLiteral("()"), [] {
        failWith(6, "Overflow");
        return 42;
    });
    EXPECT_EQ(value, 0);
    EXPECT_EQ(failsafe::traceDepth(), 0);
}

// The settings file: which texts switch SilentRun and DisplayMode on.
struct LeadingNumberCase
{
    const char* name;
    const char* text;
    // Whether the leading number of the text is above zero, which is what switches the setting on.
    bool on;
};

// Reading a leading number needs no trap, files or settings, so these cases run without the
// FailsafeTest fixture.
class LeadingNumberTest : public ::testing::TestWithParam<LeadingNumberCase>
{
};

// Only the sign of the number counts. "  3 times" reads as a number above zero, since leading
// blanks and trailing text do no harm, while "on 1" does not, because the digits must come first.
TEST_P(LeadingNumberTest, SwitchesOnWhenGreaterThanZero)
{
    EXPECT_EQ(leadingNumber(QString::fromUtf8(GetParam().text)) > 0, GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Settings, LeadingNumberTest,
                         ::testing::Values(LeadingNumberCase{"one", "1", true}, LeadingNumberCase{"two", "2", true},
                                           LeadingNumberCase{"blanks_then_digits_then_text", "  3 times", true},
                                           LeadingNumberCase{"plus_sign", "+1", true},
                                           LeadingNumberCase{"zero", "0", false}, LeadingNumberCase{"empty", "", false},
                                           LeadingNumberCase{"word", "yes", false},
                                           LeadingNumberCase{"minus_one", "-1", false},
                                           LeadingNumberCase{"text_before_digits", "on 1", false}),
                         CaseName());

using FailsafeSettings = FailsafeTest;

// A missing settings file is no failure: the trap still counts as started, with both switches off
// and an empty log file name.
TEST_F(FailsafeSettings, NoSettingsFileLeavesEverythingOff)
{
    fsSTART();
    EXPECT_TRUE(failsafe::started());
    EXPECT_FALSE(failsafe::silentRun());
    EXPECT_FALSE(failsafe::displayMode());
    EXPECT_EQ(failsafe::logFile(), QString());
}

TEST_F(FailsafeSettings, SettingsFileNameMatchesWithoutCaseAndKeysAreRead)
{
    // The file name, the section and the key are all written in another case than the other tests
    // use, with blanks around one equals sign. "yes" has no leading number, so DisplayMode stays
    // off although its key is found.
    writeFile(QStringLiteral("ZENTROVA.INI"),
              "[errorreporting]\nsilentrun = 2\nDisplayMode=yes\n[LOGFILE]\nLogFile=/tmp/x/zv.log\n");
    fsSTART();
    EXPECT_TRUE(failsafe::silentRun());
    EXPECT_FALSE(failsafe::displayMode());
    EXPECT_EQ(failsafe::logFile(), QStringLiteral("/tmp/x/zv.log"));
}

// A name without a folder is joined to the folder of the executable, not to the current folder. A
// full path, as in the test before, is kept as it stands.
TEST_F(FailsafeSettings, BareLogFileNameLivesInTheProgramFolder)
{
    writeFile(QStringLiteral("zentrova.ini"), "[LogFile]\nLogFile=ZVERROR.LOG\n");
    fsSTART();
    EXPECT_EQ(failsafe::logFile(), QCoreApplication::applicationDirPath() + QStringLiteral("/ZVERROR.LOG"));
}

TEST_F(FailsafeSettings, LogFileIsCutAt127Characters)
{
    // The path has 201 characters, a slash and 200 letters. The first 127 are kept, which is the
    // slash and 126 letters.
    const QString longPath = QStringLiteral("/") + QString(200, QLatin1Char('a'));
    writeFile(QStringLiteral("zentrova.ini"), ("[LogFile]\nLogFile=" + longPath + "\n").toUtf8());
    fsSTART();
    EXPECT_EQ(failsafe::logFile(), longPath.left(127));
}

TEST_F(FailsafeSettings, GarbledSettingsFileReadsWithoutHarm)
{
    // The file begins with a UTF-8 byte order mark directly before the first section. That section
    // must still be recognised, or SilentRun would read as off.
    QByteArray content("\xEF\xBB\xBF[ErrorReporting]\r\nSilentRun=1\r\n");
    // The length is given because the text begins with a zero byte, at which a plain C string
    // would end. It counts 3 raw bytes, 13 characters and the line end, 18 in all, and must follow
    // any change of the text.
    content += QByteArray("\x00\x01\xFF garbage line\r\n", 18);
    // Adds a line without a key, a section header that is never closed and a last line without an
    // end. The test does not settle which log file results from them.
    content += "=\r\n[LogFile\r\nLogFile=x"; // no final line end
    writeFile(QStringLiteral("zentrova.ini"), content);
    fsSTART();
    EXPECT_TRUE(failsafe::started());
    EXPECT_TRUE(failsafe::silentRun());
}

// Number texts, with the separators of the default and of a win.ini that sets its own.
struct NumberCase
{
    const char* name;
    double value;
    // Chooses between the fixed-width time stamp and the whole number with grouped digits.
    NumberForm form;
    const char* text;
};

// Formatting takes its separators from win.ini, so unlike the other tables this one needs the
// trap's fixture. WithParamInterface adds the parameter to a fixture that is already a test class.
class NumberTextTest : public FailsafeTest, public ::testing::WithParamInterface<NumberCase>
{
};

TEST_P(NumberTextTest, FormatsAsTheLogAndTheMonitorWriteIt)
{
    EXPECT_EQ(pfFormatNumber(GetParam().value, GetParam().form), QString::fromUtf8(GetParam().text));
}

// A time stamp has five digits and six decimals. 100012.5 keeps its remainder by 100000, giving
// 00012.500000, and 12.3456789 is cut to 345678 where rounding would give 345679. Grouping sets at
// most three separators, so a thirteen-digit number keeps four digits in front: 1234,567,890,123.
INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberTextTest,
    ::testing::Values(NumberCase{"three_seconds", 3, NumberForm::TimeStamp, "00003.000000"},
                      NumberCase{"above_100000_wraps", 100012.5, NumberForm::TimeStamp, "00012.500000"},
                      NumberCase{"fraction_cut_not_rounded", 12.3456789, NumberForm::TimeStamp, "00012.345678"},
                      NumberCase{"one_microsecond", 0.000001, NumberForm::TimeStamp, "00000.000001"},
                      NumberCase{"zero_grouped", 0, NumberForm::Grouped, "0"},
                      NumberCase{"three_digits", 999, NumberForm::Grouped, "999"},
                      NumberCase{"four_digits", 1000, NumberForm::Grouped, "1,000"},
                      NumberCase{"seven_digits", 1234567, NumberForm::Grouped, "1,234,567"},
                      NumberCase{"twelve_digits", 123456789012, NumberForm::Grouped, "123,456,789,012"},
                      NumberCase{"thirteen_digits_three_separators_only", 1234567890123, NumberForm::Grouped,
                                 "1234,567,890,123"}),
    CaseName());

TEST_F(FailsafeTest, SeparatorsComeFromWinIniAndAreReadOnce)
{
    // Only the first character of a separator setting is used: ".xyz" gives a plain dot.
    writeFile(QStringLiteral("win.ini"), "[intl]\nsThousand=.xyz\nsDecimal=,\n");
    EXPECT_EQ(pfFormatNumber(1234567, NumberForm::Grouped), QStringLiteral("1.234.567"));
    EXPECT_EQ(pfFormatNumber(3.5, NumberForm::TimeStamp), QStringLiteral("00003,500000"));
    // Read again, this file would turn 1000 into 1'000. The dot from the first file must remain,
    // because the separators are kept after their first use.
    writeFile(QStringLiteral("win.ini"), "[intl]\nsThousand=' \nsDecimal=.\n");
    EXPECT_EQ(pfFormatNumber(1000, NumberForm::Grouped), QStringLiteral("1.000"));
}

// One error number with the category text expected for it.
struct CategoryCase
{
    const char* name;
    int number;
    const char* category;
};

class CategoryTest : public ::testing::TestWithParam<CategoryCase>
{
};

// The categories overlap, so the order of their rows matters. 3051 is ODBC Network although 3100
// is Data Access, and 713 is File System although 750 is Design-time. Moving a row can change the
// answer for numbers that look unrelated.
TEST_P(CategoryTest, FirstMatchingRowDecides)
{
    EXPECT_EQ(errorCategory(GetParam().number), QString::fromUtf8(GetParam().category));
}

// The texts are compared exactly, including the blank at the end of "Network ". Numbers that no
// row covers, such as 0, -1 and 100, fall through to Miscellaneous.
INSTANTIATE_TEST_SUITE_P(
    Categories, CategoryTest,
    ::testing::Values(
        CategoryCase{"invalid_call", 5, "General run-time"}, CategoryCase{"type_mismatch", 13, "General run-time"},
        CategoryCase{"odbc_network_before_data_access", 3051, "ODBC Network"},
        CategoryCase{"permission_denied_is_network", 70, "Network "},
        CategoryCase{"file_not_found", 53, "File System (disk, directory or file) access"},
        CategoryCase{"file_system_before_design_time", 713, "File System (disk, directory or file) access"},
        CategoryCase{"object_not_set", 91, "Non-initialzed object or variant"},
        CategoryCase{"dde", 290, "Dynamic Data Exchange protocol"},
        CategoryCase{"property_value", 336, "Form, control, property or object value"},
        CategoryCase{"mdi_child", 426, "Form or MDI child form"},
        CategoryCase{"object_reference", 422, "Object reference"},
        CategoryCase{"ole", 440, "Object Linking and Embedding"},
        CategoryCase{"clipboard", 521, "Clipboard access or format"},
        CategoryCase{"picture", 485, "Picturebox or image control"}, CategoryCase{"printer", 482, "Printer access"},
        CategoryCase{"odbc", 457, "ODBC"}, CategoryCase{"data_access", 3100, "Data Access"},
        CategoryCase{"design_time", 750, "Design-time"}, CategoryCase{"grid", 32005, "Grid control"},
        CategoryCase{"ole_automation", 31039, "OLE Automation Error"},
        CategoryCase{"dialog_cancel", 32755, "Common Dialog"},
        CategoryCase{"user_defined", 32000, "Custom Control or user defined"},
        CategoryCase{"top_of_range", 32767, "Custom Control or user defined"}, CategoryCase{"zero", 0, "Miscellaneous"},
        CategoryCase{"negative", -1, "Miscellaneous"}, CategoryCase{"two", 2, "Miscellaneous"},
        CategoryCase{"gap", 100, "Miscellaneous"}),
    CaseName());

using FailsafeLog = FailsafeTest;

TEST_F(FailsafeLog, SilentErrorWritesTheWholeRecordAndShowsNothing)
{
    writeSettings(true, false);
    installFailsafe();
    // A window appearing would be a fault: close it and say so.
    ReportWindowAnswer unexpected([](frmFAILSAFE* window) {
        ADD_FAILURE() << "report window shown in a silent run";
        window->nsCtrlContinue->click();
    });

    // The failure is caught at the innermost call, which writes the record while all three entries
    // are still stacked. The two outer calls then go on and pop as usual, so there is one record
    // and not three.
    traced(QStringLiteral("SCHEDU~1"), QStringLiteral("SUB TICKTIMER_TIMER"), QStringLiteral("()"), [] {
        traced(QStringLiteral("COMMON"), QStringLiteral("FUNCTION READINI"), QStringLiteral("(INIFileName=a.ini)"), [] {
            traced(QStringLiteral("frmScheduleEvent"), QStringLiteral("SUB OKBUTTON_CLICK"), QStringLiteral("()"),
                   [] { failWith(13, "Type mismatch"); });
            return QString();
        });
    });

    // This is the whole file, so an extra line or a changed order fails the test. Module and
    // procedure come from the top entry. The error line carries one tab for each of the three
    // entries and shows the description in capitals, while the Description line keeps its case.
    const QStringList expected = {
        startBanner,
        QString(65, QLatin1Char('*')),
        QStringLiteral("Error Information"),
        indent14 + QStringLiteral("Category  General run-time error"),
        indent14 + QStringLiteral("Module  frmScheduleEvent"),
        indent14 + QStringLiteral("Procedure  SUB OKBUTTON_CLICK"),
        indent14 + QStringLiteral("Line Number  <unavailable: line numbers not used>"),
        indent14 + QStringLiteral("Error No.  13"),
        indent14 + QStringLiteral("Description  Type mismatch"),
        QString(),
        QStringLiteral("Call Tree & Arguments"),
        indent14 + QStringLiteral(" 1 : SCHEDU~1 : SUB TICKTIMER_TIMER : ()"),
        indent14 + QStringLiteral(" 2 : \tCOMMON : FUNCTION READINI : (INIFileName=a.ini)"),
        indent14 + QStringLiteral(" 3 : \t\tfrmScheduleEvent : SUB OKBUTTON_CLICK : ()"),
        indent14 + QStringLiteral("     \t\t\tERROR: TYPE MISMATCH NO: 13"),
        QString(),
        QStringLiteral("System State Information"),
        QString(),
        stopBanner,
    };
    EXPECT_EQ(logLines(), expected);
    EXPECT_FALSE(unexpected.answered());
    EXPECT_EQ(failsafe::traceDepth(), 0);
}

// The errors are reported directly, without installing the trap or entering a procedure. The stack
// is empty, so the error line has no tabs.
TEST_F(FailsafeLog, RecordsAreAppended)
{
    writeSettings(true, false);
    EXPECT_EQ(fsERROR(53, 0, QStringLiteral("File not found")), 0);
    EXPECT_EQ(fsERROR(75, 0, QStringLiteral("Path/File access error")), 0);
    const QStringList lines = logLines();
    // Two of each banner show that the second record was added behind the first and did not
    // replace it.
    EXPECT_EQ(lines.count(startBanner), 2);
    EXPECT_EQ(lines.count(stopBanner), 2);
    EXPECT_TRUE(lines.contains(indent14 + QStringLiteral("     ERROR: PATH/FILE ACCESS ERROR NO: 75")));
}

TEST_F(FailsafeLog, ErrorOutsideAnyProcedureHasEmptyModuleAndProcedure)
{
    writeSettings(true, false);
    fsERROR(5, 0, QStringLiteral("Invalid procedure call"));
    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines.at(4), indent14 + QStringLiteral("Module  "));
    EXPECT_EQ(lines.at(5), indent14 + QStringLiteral("Procedure  "));
}

TEST_F(FailsafeLog, FailureWithoutAHandlerLeavesItsEntryBehind)
{
    writeSettings(true, false);
    installFailsafe();
    bool afterRunEvent = false;
    traced(QStringLiteral("SCHEDU~1"), QStringLiteral("SUB TICKTIMER_TIMER"), QStringLiteral("()"), [&] {
        // A procedure without a handler lets the failure pass on to its caller and skips its own
        // pop. The flag after it stays false, because the failure leaves the rest of the tick's
        // body as well.
        tracedNoHandler(QStringLiteral("SCHEDU~1"), QStringLiteral("SUB RUNEVENT"),
                        QStringLiteral("(ThisEvent=<EventType>)"), [] { failWith(53, "File not found"); });
        afterRunEvent = true;
    });
    EXPECT_FALSE(afterRunEvent);
    // The tick's pop found RunEvent on top and changed nothing: both entries stay.
    EXPECT_EQ(failsafe::traceDepth(), 2);

    // Drops the record of the first failure, so that the search for the call tree below finds the
    // one written for the second.
    QFile::remove(logPath());
    traced(QStringLiteral("COMMON"), QStringLiteral("FUNCTION READINI"), QStringLiteral("()"), [] {
        failWith(13, "Type mismatch");
        return QString();
    });
    const QStringList lines = logLines();
    const qsizetype tree = lines.indexOf(QStringLiteral("Call Tree & Arguments"));
    ASSERT_GE(tree, 0);
    // The two entries left behind still count as callers: READINI is shown at depth 3 under them,
    // and the error line has three tabs.
    EXPECT_EQ(lines.mid(tree + 1, 4),
              QStringList({indent14 + QStringLiteral(" 1 : SCHEDU~1 : SUB TICKTIMER_TIMER : ()"),
                           indent14 + QStringLiteral(" 2 : \tSCHEDU~1 : SUB RUNEVENT : (ThisEvent=<EventType>)"),
                           indent14 + QStringLiteral(" 3 : \t\tCOMMON : FUNCTION READINI : ()"),
                           indent14 + QStringLiteral("     \t\t\tERROR: TYPE MISMATCH NO: 13")}));
    // The second failure removed only its own entry, taking the depth from 3 back to 2.
    EXPECT_EQ(failsafe::traceDepth(), 2);
}

// A call traced with its argument text deferred: the text is made only when something shows it, and an
// entry the call leaves behind keeps its text after the call (and what the text was made of) is gone.
TEST_F(FailsafeLog, DeferredArgumentsAreMadeOnlyWhenShownAndOutliveTheirCall)
{
    writeSettings(true, false);
    installFailsafe();
    // Counts how often the argument text is made, which is what the checks below are about.
    int made = 0;
    const auto readIni = [&made](const QString& file, bool failWithoutHandler) {
        // This string lives only as long as the call, and the function that makes the argument
        // text refers to it. An entry that stays behind must therefore hold finished text by the
        // time the call returns.
        const QString shown = QStringLiteral("(INIFileName=") + file + QLatin1Char(')');
        const auto arguments = [&] {
            ++made;
            return shown;
        };
        // The result of the procedure is passed through, so the callers below get the file name
        // back when nothing fails.
        return tracedDeferred(QStringLiteral("COMMON"), QStringLiteral("FUNCTION READINI"), arguments, [&] {
            if (failWithoutHandler) {
                tracedNoHandler(QStringLiteral("COMMON"), QStringLiteral("SUB INNER"), QStringLiteral("()"),
                                [] { failWith(53, "File not found"); });
            }
            return file;
        });
    };

    EXPECT_EQ(readIni(QStringLiteral("a.ini"), false), QStringLiteral("a.ini"));
    EXPECT_EQ(made, 0) << "nobody looked at the entry";
    EXPECT_EQ(failsafe::traceDepth(), 0);

    // The inner failure is reported from within the call (one text for the log) and leaves both entries
    // behind; the call's own entry takes its text as the call ends.
    readIni(QStringLiteral("b.ini"), true);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(failsafe::traceDepth(), 2);
    EXPECT_EQ(failsafe::traceEntry(1), QStringLiteral(" 1 : COMMON : FUNCTION READINI : (INIFileName=b.ini)"));
    // Looking at the entry did not make the text a second time. It could not have been made now,
    // since what it was built from ended with the call.
    EXPECT_EQ(made, 2);
    const QStringList lines = logLines();
    EXPECT_TRUE(lines.contains(indent14 + QStringLiteral(" 1 : COMMON : FUNCTION READINI : (INIFileName=b.ini)")));

    // Without a trap the text is never made.
    setTraceTrap(nullptr);
    // The procedure itself still runs and returns its result without a trap; only the tracing
    // around it is gone.
    EXPECT_EQ(readIni(QStringLiteral("c.ini"), false), QStringLiteral("c.ini"));
    EXPECT_EQ(made, 2);
}

namespace {
// Calls itself once per level, each inside a traced call, until it fails at failAt. The failure is
// the only way out of the recursion, so failAt must not be below the starting level.
void descend(int level, int failAt)
{
    traced(QStringLiteral("COMMON"), QStringLiteral("SUB DESCEND"), QStringLiteral("(level=%1)").arg(level), [=] {
        if (level == failAt) {
            failWith(6, "Overflow");
        }
        descend(level + 1, failAt);
    });
}
} // namespace

TEST_F(FailsafeLog, MoreThanAThousandLevelsAreCountedNotStored)
{
    writeSettings(true, false);
    installFailsafe();
    // Level 1100 fails and is handled there, then all 1100 calls return and pop. The 100 pops
    // above the stored limit may only lower the count; if they removed stored entries, the depth
    // would not end at 0 with an empty stack.
    descend(1, 1100);
    EXPECT_EQ(failsafe::traceDepth(), 0);

    const QStringList lines = logLines();
    // The failing procedure is the deepest one stored.
    EXPECT_TRUE(lines.contains(indent14 + QStringLiteral("Procedure  SUB DESCEND")));
    const qsizetype tree = lines.indexOf(QStringLiteral("Call Tree & Arguments"));
    const qsizetype state = lines.indexOf(QStringLiteral("System State Information"));
    ASSERT_GE(tree, 0);
    // The two headings stand 1003 lines apart: 1000 entries, the error line, the empty line and
    // one step to the second heading. Less 2 that is 1001. The assertion also keeps the two reads
    // below within the list.
    ASSERT_EQ(state - tree - 2, 1001); // slots 1 to 1000, the error line, then the empty line
    EXPECT_EQ(lines.at(tree + 1000), indent14 + QStringLiteral(" 1000 : ") + QString(999, QLatin1Char('\t')) +
                                         QStringLiteral("COMMON : SUB DESCEND : (level=1000)"));
    // The error line is indented by the real depth, 1100 tabs, while the last stored entry above
    // it has 999.
    EXPECT_EQ(lines.at(tree + 1001), indent14 + QStringLiteral("     ") + QString(1100, QLatin1Char('\t')) +
                                         QStringLiteral("ERROR: OVERFLOW NO: 6"));

    // The stack is whole again: the next push takes slot 1.
    fsPUSH(QStringLiteral("A"), QStringLiteral("SUB ONE"), QStringLiteral("()"));
    EXPECT_EQ(failsafe::traceEntry(1), QStringLiteral(" 1 : A : SUB ONE : ()"));
}

// An error number of the handler itself and the text expected below the fixed first sentence of
// its message box.
struct InternalErrorCase
{
    const char* name;
    int number;
    const char* detail;
};

// The base fixture supplies the prompter that records message boxes, so nothing opens on the
// screen.
class InternalErrorTest : public FailsafeTest, public ::testing::WithParamInterface<InternalErrorCase>
{
};

TEST_P(InternalErrorTest, ShowsTheDetailInAnErrorBox)
{
    pfErr(GetParam().number, QStringLiteral("fsSTART()"));
    // Must stop the test when no box was recorded, since taking the first item of an empty list is
    // not allowed.
    ASSERT_EQ(prompter.shown.size(), 1);
    const ShownMessage& shown = prompter.shown.first();
    EXPECT_EQ(shown.text, QStringLiteral("There has been an error in the internal error handler.\r\n") +
                              QString::fromUtf8(GetParam().detail));
    // The title starts with the name of the running program without its extension, so the expected
    // text is built from the test's own executable.
    EXPECT_EQ(shown.title, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                               QStringLiteral(" - Internal Error Handler"));
    EXPECT_EQ(shown.icon, MsgIcon::Critical);
    EXPECT_EQ(shown.buttons, MsgButtons::Ok);
}

// Two numbers have a text of their own; 13 falls back to its description followed by " : 0 : 13".
// The procedure name passed to pfErr appears in none of these texts.
INSTANTIATE_TEST_SUITE_P(
    InternalErrors, InternalErrorTest,
    ::testing::Values(
        InternalErrorCase{
            "too_deep", 32766,
            "The program is too deeply nested. The error handler can only handle 1000 levels of recursion."},
        InternalErrorCase{"not_initialized", 32767,
                          "The error handler was not initialized before a call to 'fsPOP()' was made."},
        InternalErrorCase{"other", 13, "Type mismatch : 0 : 13"}),
    CaseName());

// End Program ends the process at once, once the log record is written.
TEST_F(FailsafeLog, EndRequestedEndsTheProcessAfterTheLog)
{
    writeSettings(true, false);
    // Forked, so that the child writes into this test's own folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The block runs in a child process, so the end request does not reach the tests that follow.
    // If fsERROR came back, the child would leave with code 3 and not the expected 0.
    EXPECT_EXIT(
        {
            failsafe::setEndProgram({});
            failsafe::requestEnd();
            fsERROR(13, 0, QStringLiteral("Type mismatch"));
            std::fprintf(stderr, "still running\n");
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    // Read by the parent after the child has ended: the record must be on disk already, as nothing
    // is left running that could write it later.
    EXPECT_TRUE(logLines().contains(indent14 + QStringLiteral("Error No.  13")));
}
