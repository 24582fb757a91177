/*
 * Runs events from a temporary schedule file, through RunEvent directly or through the ticks of
 * ScanEventTable, and then compares the places a start leaves its mark: the schedule file, the
 * event table, the list, the message boxes and the started program's own record. Scripts are
 * started as real processes and finish in their own time, so the tests poll for the files they
 * write. Documents stop at two hooks that the fixture installs, which keeps the desktop out of it.
 * A test calls loadEvent7 before it runs anything, because the table, the list and the file must
 * agree at the start.
 */
#include "CaseName.h"
#include "CoreTestSupport.h"

#include "Launch.h"
#include "RunHistory.h"
#include "ScriptedPrompter.h"
#include "ShellOpen.h"
#include "Tick.h"
#include "UnwritableFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace {

struct SplitCase
{
    const char* name;
    const char* parameters;
    QStringList arguments;
};

class CommandLineSplit : public CoreTest, public ::testing::WithParamInterface<SplitCase>
{
};

TEST_P(CommandLineSplit, BlanksSeparateQuotesGroup)
{
    EXPECT_EQ(SplitCommandLine(QString::fromUtf8(GetParam().parameters)), GetParam().arguments);
}

// The escapes hide the real texts. The doubled quote case is "say ""hi""" and gives the single
// argument say "hi": the outer quotes group, and a pair inside them stands for one quote. In
// START("a b").MIS the quotes open in the middle of a word, so they keep the blank but do not
// begin a new argument.
INSTANTIATE_TEST_SUITE_P(
    Texts, CommandLineSplit,
    ::testing::Values(SplitCase{"empty", "", {}}, SplitCase{"blanks only", "   ", {}},
                      SplitCase{"engine tokens",
                                "START(A.MIS,B.MIS) RETRY(3,60) CLOSE",
                                {"START(A.MIS,B.MIS)", "RETRY(3,60)", "CLOSE"}},
                      SplitCase{"runs of blanks and tabs", " a  \tb ", {"a", "b"}},
                      SplitCase{"quoted blanks", "\"C:\\My Files\\x.mis\" next", {"C:\\My Files\\x.mis", "next"}},
                      SplitCase{"quotes inside a word", "START(\"a b\").MIS", {"START(a b).MIS"}},
                      SplitCase{"empty quotes are an argument", "a \"\" b", {"a", "", "b"}},
                      SplitCase{"doubled quote inside quotes", "\"say \"\"hi\"\"\"", {"say \"hi\""}},
                      SplitCase{"unclosed quote runs to the end", "\"a b", {"a b"}},
                      SplitCase{"shell characters are ordinary",
                                "; rm -rf x | $(id) `id` >out &",
                                {";", "rm", "-rf", "x", "|", "$(id)", "`id`", ">out", "&"}}),
    CaseName());

// A program that writes where it ran and each argument it got, one a line, to <itself>.out.
const QByteArray RecorderScript = "#!/bin/sh\n"
                                  "{ pwd; for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done; } > \"$0.part\"\n"
                                  "mv \"$0.part\" \"$0.out\"\n";

class Launch : public ScheduleFixture
{
protected:
    // The hooks go in after the base fixture is set up. Both only note the path they are asked
    // about, so a test can tell a lookup from an opening.
    void SetUp() override
    {
        ScheduleFixture::SetUp();
        // Answers from `associated`, which is false unless a test sets it, so by default a
        // document has nothing to open it.
        setAssociationLookup([this](const QString& path) {
            lookedUp.append(path);
            return associated;
        });
        // Reports success every time; in these tests a document fails at the lookup, before it
        // gets here.
        setDocumentOpener([this](const QString& path) {
            opened.append(path);
            return true;
        });
    }
    // Both hooks hold a pointer to this fixture, so they are cleared before it goes away; a later
    // call would otherwise reach a destroyed object.
    void TearDown() override
    {
        setAssociationLookup(nullptr);
        setDocumentOpener(nullptr);
        ScheduleFixture::TearDown();
    }

    // Creates missing folders on the way, so a path such as "my tools/record.sh" works. The file
    // is closed before it is used, since the system can refuse to run a program that is still open
    // for writing. The permissions are set outright, so the umask of the test run has no say in
    // whether the file is executable.
    QString makeFile(const QString& relativePath, const QByteArray& content, bool executable)
    {
        const QString path = dir.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable) {
            permissions |= QFile::ExeOwner;
        }
        file.setPermissions(permissions);
        return path;
    }

    // Event 7 (plus event 3 before it) with the given program, loaded into the table and the list.
    void loadEvent7(const QString& program, const QString& commandLine)
    {
        // Event 3 is due at 1:00 AM, away from the times the tests use, so it never starts here;
        // it is there to put event 7 in second place. Event 7 gets its program and command line
        // from the WriteINI calls below.
        writeSchedule("[Globals]\nMaxEventID=7\n[EventList]\nEvent3=event three\nEvent7=event seven\n"
                      "[Event3]\nProgram=/bin/three\nFrequency=DAILY\nStartTime=1:00 AM\nLastRun=0\n"
                      "[Event7]\nFrequency=DAILY\nStartTime=10:30 AM\nLastRun=0\n");
        WriteINI(Globals::ScheduleFile, "Event7", QStringLiteral("Program"), program);
        WriteINI(Globals::ScheduleFile, "Event7", QStringLiteral("CommandLine"), commandLine);
        FillListWithEvents(list, true);
        // The table counts from 1 and the list from 0, so event 7 is EventTable(2) and list item
        // 1. Selecting item 1 also makes a later refresh visible, because a refresh moves the
        // selection to item 0.
        ASSERT_EQ(EventTable.upperBound(), 2);
        list.setCurrentIndex(1);
    }

    // Gives the working folder first, then each argument in angle brackets, or an empty list if
    // nothing turns up in ten seconds. The script writes to a .part file and renames it, so once
    // the .out file exists it is complete. Skipping empty parts drops only the end after the last
    // newline; an empty argument would still show as <>.
    static QStringList waitForRecord(const QString& program)
    {
        QFile record(program + QStringLiteral(".out"));
        QDeadlineTimer deadline(10000);
        while (!record.exists() && !deadline.hasExpired()) {
            QThread::msleep(20);
        }
        if (!record.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Five seconds into event 7's start minute. Tests that count ticks set it to the full minute
    // first.
    FakeClock clock{DateTime::fromParts(1997, 6, 22, 10, 30, 5)};
    ScriptedPrompter prompter;
    MemoryEventList list;
    bool associated = false;
    QStringList lookedUp;
    QStringList opened;
};

TEST_F(Launch, StartsTheProgramDirectlyWithSplitArgumentsInTheSchedulerFolder)
{
    const QString program = makeFile(QStringLiteral("my tools/record.sh"), RecorderScript, true);
    // A shell would run the part in $( ) and leave a file named pwned in the working folder. Split
    // at blanks only, the same text becomes the two plain arguments $(touch and pwned).
    loadEvent7(program, QStringLiteral("START(A.MIS,B.MIS) \"two words\" ; echo hi | $(touch pwned) CLOSE"));
    // Loading the schedule may leave entries here; after this the first one must come from
    // RunEvent.
    trap.pushes.clear();

    RunEvent(EventTable(2), list);

    EXPECT_TRUE(prompter.shown.isEmpty());
    const QStringList record = waitForRecord(program);
    ASSERT_FALSE(record.isEmpty()) << "the program did not run";
    // Canonical paths on both sides, because pwd and Qt may name the same folder differently when
    // a symbolic link is involved.
    EXPECT_EQ(QFileInfo(record.first()).canonicalFilePath(),
              QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
    EXPECT_EQ(record.mid(1), (QStringList{"<START(A.MIS,B.MIS)>", "<two words>", "<;>", "<echo>", "<hi>", "<|>",
                                          "<$(touch>", "<pwned)>", "<CLOSE>"}));
    EXPECT_FALSE(QFile::exists(QDir(record.first()).filePath("pwned"))) << "a shell saw the command line";

    EXPECT_EQ(EventTable(2).LastRun, DateTime::fromParts(1997, 6, 22, 10, 30, 5));
    EXPECT_EQ(key("Event7", "LastRun"), "6/22/1997 10:30:05 AM");
    const QString description =
        "Daily at 10:30 AM run " + program +
        " START(A.MIS,B.MIS) \"two words\" ; echo hi | $(touch pwned) CLOSE. Last run on Sunday, June 22, 1997";
    EXPECT_EQ(key("EventList", "Event7"), description);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.itemText(1), description) << "the list is refreshed from the file";
    EXPECT_EQ(list.currentIndex(), 0) << "a refresh selects the first item";
    EXPECT_EQ(EventTable.upperBound(), 2);
    EXPECT_TRUE(trap.errors.isEmpty());

    ASSERT_FALSE(trap.pushes.isEmpty());
    EXPECT_EQ(trap.pushes.first().module, "FRMSCH~1");
    EXPECT_EQ(trap.pushes.first().procedure, "SUB RUNEVENT");
    EXPECT_EQ(trap.pushes.first().arguments, "(ThisEvent=<EventType>)");
}

TEST_F(Launch, MissingProgramIsReportedAndCountsAsRun)
{
    // A path that does not exist, a folder and an empty name are all treated alike. Unlike a shell
    // error, this failure stamps LastRun, while the description and the list stay as they were.
    // Each pass loads the event anew, which puts LastRun back to 0 and the selection back to item
    // 1.
    for (const QString& program : {dir.filePath("no such program"), dir.path(), QString()}) {
        SCOPED_TRACE(program.toStdString());
        loadEvent7(program, QStringLiteral("-x"));
        prompter.shown.clear();

        RunEvent(EventTable(2), list);

        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].text, program + "\nis an invalid file. Please check and try again.");
        EXPECT_EQ(prompter.shown[0].title, "Program Not Found");
        EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Critical);
        EXPECT_EQ(prompter.shown[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(key("Event7", "LastRun"), "6/22/1997 10:30:05 AM");
        EXPECT_EQ(EventTable(2).LastRun, DateTime::fromParts(1997, 6, 22, 10, 30, 5));
        EXPECT_EQ(key("EventList", "Event7"), "event seven") << "the description stays";
        EXPECT_EQ(list.currentIndex(), 1) << "the list is left alone";
    }
}

struct ShellFailureCase
{
    const char* name;
    const char* file; // in the test folder
    QByteArray content;
    bool executable;
    // The value ShellOpen returns; the user sees the message that belongs to it, not the number.
    int code;
    const char* message;
};

class ShellFailure : public Launch, public ::testing::WithParamInterface<ShellFailureCase>
{
};

// ShellOpen is called by itself first to pin down the code, then RunEvent meets the same file and
// has to turn that code into a message. LastRun must stay 0 both in the file and in the table,
// since that is what keeps the event due for the next tick.
TEST_P(ShellFailure, ShowsTheCodeTextAndDoesNotCountAsRun)
{
    const ShellFailureCase& c = GetParam();
    const QString program = makeFile(QString::fromUtf8(c.file), c.content, c.executable);
    EXPECT_EQ(ShellOpen(program, QString(), dir.path()), c.code);

    loadEvent7(program, QStringLiteral("-x"));
    RunEvent(EventTable(2), list);

    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].text, "Error running " + program + "\n" + QString::fromUtf8(c.message));
    EXPECT_EQ(prompter.shown[0].title, "Shell Error");
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(key("Event7", "LastRun"), "0");
    EXPECT_TRUE(EventTable(2).LastRun.isZero());
    EXPECT_EQ(key("EventList", "Event7"), "event seven");
    EXPECT_EQ(list.currentIndex(), 1);
    EXPECT_TRUE(opened.isEmpty());
}

const char* const NoAssociationText =
    "There is no association for the specified file type or if there is no association for the specified action "
    "within the file type.  Please make sure you associate an HTM extension with the browser you wish to use with "
    "Zentrova.  In Windows 95 you can set this under 'My Computer' | View | Options | File Types.";

INSTANTIATE_TEST_SUITE_P(
    Programs, ShellFailure,
    ::testing::Values(ShellFailureCase{"document without association", "page.htm", "<html></html>\n", false, 31,
                                       NoAssociationText},
                      ShellFailureCase{"script without execute permission", "job.sh", "#!/bin/sh\nexit 0\n", false, 5,
                                       "Attempt was made to dynamically link to a task, or there was a sharing or "
                                       "network-protection error."},
                      ShellFailureCase{"executable text without association", "notes.txt", "just words\n", true, 31,
                                       NoAssociationText},
                      ShellFailureCase{"script whose interpreter is missing", "job2.sh", "#!/nonexistent/interpreter\n",
                                       true, 2, "File was not found."}),
    CaseName());

// A document goes to its association whatever its executable bit says: on a vfat or SMB mount, or unpacked
// from most archives, every file has that bit.
TEST_F(Launch, DocumentIsOpenedByItsAssociationWithOrWithoutTheExecutableBit)
{
    associated = true;
    for (const bool executable : {false, true}) {
        SCOPED_TRACE(executable ? "executable bit" : "no executable bit");
        // The page has #! in the middle of its text, so a search for those characters anywhere but
        // at the very start would take it for a script.
        const QString page = makeFile(executable ? QStringLiteral("site/page.html") : QStringLiteral("site/index.htm"),
                                      "<html>#!not at the start</html>\n", executable);
        loadEvent7(page, QString());
        lookedUp.clear();
        opened.clear();
        // Each pass is a first start in its minute: the start the pass before recorded is forgotten.
        QDir(StateFolder() + QStringLiteral("/starts")).removeRecursively();

        RunEvent(EventTable(2), list);

        EXPECT_TRUE(prompter.shown.isEmpty());
        EXPECT_EQ(lookedUp, QStringList{page});
        EXPECT_EQ(opened, QStringList{page});
        EXPECT_EQ(key("Event7", "LastRun"), "6/22/1997 10:30:05 AM");
        // The blank before the full stop belongs there: the description puts a blank between
        // program and command line even when the command line is empty.
        EXPECT_EQ(key("EventList", "Event7"), "Daily at 10:30 AM run " + page + " . Last run on Sunday, June 22, 1997");
    }
}

TEST_F(Launch, ShellErrorIsShownOncePerMinuteButTriedAgainAtEveryTick)
{
    const QString page = makeFile(QStringLiteral("page.htm"), "<html></html>\n", false);
    loadEvent7(page, QString());
    clock.set(DateTime::fromParts(1997, 6, 22, 10, 30, 0));
    // Five ticks, from 10:30:00 to 10:30:04. The failure leaves LastRun at 0, so the event is due
    // at each of them and the association is looked up five times, but only the first failure
    // brings up a box.
    for (int tick = 0; tick < 5; ++tick) {
        ScanEventTable(list);
        clock.advance(1);
    }
    EXPECT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(lookedUp.size(), 5) << "each tick of the minute tries again";
    // The loop left the clock at 10:30:05, so this tick comes at 10:31:05, when the event is no
    // longer due.
    clock.advance(60);
    ScanEventTable(list);
    EXPECT_EQ(prompter.shown.size(), 1) << "the minute has passed";
    // The next day the same failure is news again.
    clock.set(DateTime::fromParts(1997, 6, 23, 10, 30, 0));
    ScanEventTable(list);
    EXPECT_EQ(prompter.shown.size(), 2);
}

TEST_F(Launch, LongCommandLineReachesTheProgramWhole)
{
    const QString program = makeFile(QStringLiteral("record.sh"), RecorderScript, true);
    // With the two blanks between them the three arguments make 3333 + 1 + 3333 + 1 + 3332 = 10000
    // characters, so a shorter fixed buffer anywhere on the way would cut the last one.
    const QString a(3333, QLatin1Char('a'));
    const QString b(3333, QLatin1Char('b'));
    const QString c(3332, QLatin1Char('c'));
    loadEvent7(program, a + " " + b + " " + c);

    RunEvent(EventTable(2), list);

    const QStringList record = waitForRecord(program);
    ASSERT_EQ(record.size(), 4);
    EXPECT_EQ(record.mid(1), (QStringList{"<" + a + ">", "<" + b + ">", "<" + c + ">"}));
    EXPECT_TRUE(key("EventList", "Event7").contains(c + ". Last run on ")) << "the description holds it whole";
}

// The table is only a copy and the file has the last word: a tick must notice that the event is
// gone before it starts the program, and must not write LastRun, which would bring the section
// back.
TEST_F(Launch, EventRemovedFromTheFileIsNotStartedAndNotWrittenBack)
{
    const QString program = makeFile(QStringLiteral("record.sh"), RecorderScript, true);
    loadEvent7(program, QString());
    // Another program removes event 7 while the table still holds it.
    WriteINI(Globals::ScheduleFile, "Event7", std::nullopt, std::nullopt);
    WriteINI(Globals::ScheduleFile, "EventList", QStringLiteral("Event7"), std::nullopt);
    const QByteArray before = scheduleBytes();

    clock.set(DateTime::fromParts(1997, 6, 22, 10, 30, 0));
    ScanEventTable(list);
    clock.advance(1);
    ScanEventTable(list);

    // A program started by mistake would run on its own, so it gets time to leave its record
    // before the test looks for one.
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(program + ".out")) << "the removed event was started";
    EXPECT_EQ(scheduleBytes(), before) << "no section came back";
    EXPECT_TRUE(prompter.shown.isEmpty());
}

// A program that adds a line to <itself>.runs at every start.
const QByteArray CountingScript = "#!/bin/sh\necho run >> \"$0.runs\"\n";

// Counts lines, one for each start. A missing file means that nothing has run yet and gives 0.
int runsOf(const QString& program)
{
    QFile runs(program + ".runs");
    return runs.open(QIODevice::ReadOnly) ? int(runs.readAll().count('\n')) : 0;
}

// The file keeps saying LastRun=0 throughout, so only what is remembered in memory can stop a
// second start in the same minute. That memory has to outlive reloads of the table as well as
// ticks.
TEST_F(Launch, RunStandsInMemoryWhenTheFileRefusesItAndIsReportedOnce)
{
    // Its own folder, so the scripts stay writable when the schedule's folder is not.
    QTemporaryDir programs;
    const QString program = programs.filePath("count.sh");
    {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(CountingScript);
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    loadEvent7(program, QString());
    const QByteArray before = scheduleBytes();

    UnwritableFile unwritable(Globals::ScheduleFile);
    // Making the file unwritable needs rights that not every machine grants; without them the test
    // would prove nothing, so it is skipped.
    if (!unwritable.active()) {
        GTEST_SKIP() << "cannot make the schedule file unwritable here (chattr refused)";
    }
    clock.set(DateTime::fromParts(1997, 6, 22, 10, 30, 0));
    // The ticks run from 10:30:00 to 10:30:58, all within the start minute. The table is reloaded
    // after ticks 0, 10, 20, 30, 40 and 50, and the next tick each time meets a table just filled
    // from the unchanged file.
    for (int tick = 0; tick < 59; ++tick) {
        ScanEventTable(list);
        if (tick % 10 == 0) {
            FillListWithEvents(list, true); // a reload reads LastRun=0 back from the file
        }
        clock.advance(1);
    }
    QDeadlineTimer deadline(5000);
    while (runsOf(program) == 0 && !deadline.hasExpired()) {
        QThread::msleep(20);
    }
    // The loop above ends at the first run; this pause lets a wrong second one show up before the
    // count is taken.
    QThread::msleep(200);
    EXPECT_EQ(runsOf(program), 1);
    // The time of the first tick, still there after the last reload.
    EXPECT_EQ(EventTable(2).LastRun, DateTime::fromParts(1997, 6, 22, 10, 30, 0));
    EXPECT_EQ(scheduleBytes(), before);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, "Schedule File Error");
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(prompter.shown[0].text, "The run of " + program + " could not be recorded in " + Globals::ScheduleFile +
                                          "\nPlease check that the schedule file can be written.");

    // Writable again: the next day's run is recorded as usual.
    unwritable.undo();
    clock.set(DateTime::fromParts(1997, 6, 23, 10, 30, 0));
    ScanEventTable(list);
    EXPECT_EQ(key("Event7", "LastRun"), "6/23/1997 10:30:00 AM");
    EXPECT_EQ(prompter.shown.size(), 1);
    QDeadlineTimer started(5000);
    while (runsOf(program) < 2 && !started.hasExpired()) {
        QThread::msleep(20);
    }
    EXPECT_EQ(runsOf(program), 2);
}

using DesktopAssociation = CoreTest;

TEST_F(DesktopAssociation, AsksTheDesktopsDefaultsForTheFilesType)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/share/mime/packages"))) {
        GTEST_SKIP() << "no shared MIME database";
    }
    // A desktop of our own with the system's MIME database: no defaults at first, then one for pages.
    QTemporaryDir desktop;
    // Linked in so that the .htm ending still resolves to text/html once the data folders point
    // away from the system's.
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/mime"), desktop.filePath("mime")));
    const QByteArray names[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"};
    QByteArray saved[4];
    // All four are redirected, as an association found through any one of them would come from the
    // machine's own desktop and spoil the first answer.
    for (int i = 0; i < 4; ++i) {
        saved[i] = qgetenv(names[i]);
        qputenv(names[i], desktop.path().toUtf8());
    }
    QFile page(desktop.filePath("index.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>\n");
    page.close();

    // The second call must notice the files made after this one, so an answer kept from the first
    // call would fail the test.
    const bool before = hasAssociation(page.fileName());
    QDir(desktop.path()).mkpath("applications");
    QFile entry(desktop.filePath("applications/zvtest.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // The default in mimeapps.list is just a file name; it leads somewhere only if an entry of
    // that name lies in an applications folder, so both files are needed.
    entry.write("[Desktop Entry]\nType=Application\nName=Test\nExec=/bin/true %f\nMimeType=text/html;\n");
    entry.close();
    QFile list(desktop.filePath("mimeapps.list"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("[Default Applications]\ntext/html=zvtest.desktop\n");
    list.close();
    const bool after = hasAssociation(page.fileName());

    for (int i = 0; i < 4; ++i) {
        // A variable that was not set before comes back set but empty, which the XDG rules treat
        // as not set.
        qputenv(names[i], saved[i]);
    }
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
}

} // namespace
