// The system information report (its lines from a set of facts, and the facts of this machine) and the
// error sound.

#include "CaseName.h"
#include "FailsafeFixture.h"

#include "ErrorSound.h"
#include "SystemReport.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

struct PadLabelCase
{
    const char* name;
    const char* label;
    // The complete result: three blanks, then the label cut or filled with full stops to 22
    // characters, 25 in all.
    const char* padded;
};

class PadLabelTest : public ::testing::TestWithParam<PadLabelCase>
{
};

// For "Title" the result is 3 blanks, 5 letters and 17 full stops, which makes 25. The report's
// values line up in one column because each label has this same width.
TEST_P(PadLabelTest, PadsToTwentyFiveWithFullStops)
{
    EXPECT_EQ(PadLabel(QString::fromUtf8(GetParam().label)), QString::fromUtf8(GetParam().padded));
}

// The edge cases sit around the 22 characters a label may take: exactly 22 leaves no full stop,
// and the 26 letters of the alphabet lose W to Z. Blanks that belong to the label count towards
// the 22, so "   Free Space" (13 characters) gets 9 full stops and appears indented by six blanks.
INSTANTIATE_TEST_SUITE_P(
    Labels, PadLabelTest,
    ::testing::Values(PadLabelCase{"short", "Title", "   Title................."},
                      PadLabelCase{"empty", "", "   ......................"},
                      PadLabelCase{"exactly_22", "ABCDEFGHIJKLMNOPQRSTUV", "   ABCDEFGHIJKLMNOPQRSTUV"},
                      PadLabelCase{"longer_is_cut", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "   ABCDEFGHIJKLMNOPQRSTUV"},
                      PadLabelCase{"own_leading_blanks_kept", "   Free Space", "      Free Space........."}),
    CaseName());

struct DateCase
{
    const char* name;
    QDateTime when;
    const char* text;
};

class GeneralDateTest : public ::testing::TestWithParam<DateCase>
{
};

// Month, day and hour carry no leading zero while minutes and seconds keep two digits, on a
// 12-hour clock: 14:05:00 becomes 2:05:00 PM.
TEST_P(GeneralDateTest, WritesTheGeneralDateForm)
{
    EXPECT_EQ(generalDateText(GetParam().when), QString::fromUtf8(GetParam().text));
}

// A time of exactly midnight is dropped together with its AM or PM, so a stamp taken at 0:00:00
// cannot be told from a bare date.
INSTANTIATE_TEST_SUITE_P(
    Dates, GeneralDateTest,
    ::testing::Values(DateCase{"morning", QDateTime(QDate(1997, 6, 22), QTime(10, 30, 5)), "6/22/1997 10:30:05 AM"},
                      DateCase{"afternoon", QDateTime(QDate(2026, 12, 16), QTime(14, 5, 0)), "12/16/2026 2:05:00 PM"},
                      DateCase{"midnight_is_the_date_alone", QDateTime(QDate(1997, 6, 21), QTime(0, 0)), "6/21/1997"}),
    CaseName());

namespace {

// The values are picked so that each formatting rule shows in the expected lines: mixed-case text
// that the report turns to capitals, numbers large enough to be grouped, and "<unknown>" in
// several places. Changing a value here means changing the expected list in
// LinesFollowTheTableInOrder too.
SystemFacts sampleFacts()
{
    SystemFacts f;
    f.title = QStringLiteral("Chronodesk");
    f.path = QStringLiteral("/opt/zv");
    f.projectVersion = QStringLiteral("1.0.0");
    f.previousInstance = false;
    f.exeName = QStringLiteral("/opt/zv/zvcron");
    f.exeTime = QDateTime(QDate(1997, 6, 22), QTime(10, 30, 5));
    // Midnight on purpose, so the time stamp line ends with the date alone, next to an EXE time
    // that shows its hours.
    f.engineConfigTime = QDateTime(QDate(1997, 6, 21), QTime(0, 0));
    f.exeSize = 1234567;
    f.scheduleFile = QStringLiteral("/home/u/.config/zvcron.ini");
    f.logFile = QStringLiteral("/home/u/.local/state/zvcron/ZVERROR.LOG");
    f.osVersion = QStringLiteral("Linux 6.1.0");
    f.language = QStringLiteral("<unknown>");
    f.windowsDir = QStringLiteral("/home/u/.config");
    f.currentPath = QStringLiteral("/home/u");
    // "1" is reported as YES, while the "<unknown>" of the next setting comes out as NO rather
    // than as unknown.
    f.trueTypeEnable = QStringLiteral("1");
    f.trueTypeOnly = QStringLiteral("<unknown>");
    f.defaultFont = QStringLiteral("<unknown>");
    // With 250,000 free out of 1,000,000 the report's percentage line must read 25%.
    f.totalMemory = 1000000;
    f.freeMemory = 250000;
    f.cpu = QStringLiteral("Test CPU @ 2.00GHz");
    f.processors = 4;
    f.printer = QStringLiteral("HP LaserJet,winspool,LPT1:");
    f.serialDriver = QStringLiteral("comm.drv");
    f.comPorts = {QStringLiteral("9600,n,8,1"), QStringLiteral("<unknown>"), QStringLiteral("<unknown>"),
                  QStringLiteral("<unknown>")};
    f.networkDriver = QStringLiteral("<unknown>");
    f.networkDescription = QStringLiteral("<unknown>");
    f.displayDriver = QStringLiteral("vga.drv");
    f.displayDescription = QStringLiteral("Standard VGA");
    // A negative count is printed as it stands, without being replaced by "<unknown>".
    f.colors = -1;
    f.screenSize = QSize(1024, 768);
    f.mousePresent = true;
    f.mouseDriver = QStringLiteral("<unknown>");
    f.mouseDescription = QStringLiteral("<unknown>");
    f.keyboardDriver = QStringLiteral("<unknown>");
    f.keyboardDescription = QStringLiteral("<unknown>");
    // One drive of each kind the report treats differently. The removable one is counted under
    // Floppies and the other four under Disks, including the Other drive, which gets no line of
    // its own. Free space is written for the fixed and the remote drive, even when it is 0, but
    // not for the CD-ROM or the removable drive, although the latter has 1,440,000 here.
    f.drives = {
        DriveFacts{QStringLiteral("/"), DriveFacts::Fixed, 5000000000LL, false},
        DriveFacts{QStringLiteral("/dev/shm"), DriveFacts::Other, 100, false},
        DriveFacts{QStringLiteral("/media/cd"), DriveFacts::CdRom, 0, false},
        DriveFacts{QStringLiteral("/media/floppy"), DriveFacts::Removable, 1440000, true},
        DriveFacts{QStringLiteral("/net/share"), DriveFacts::Remote, 0, false},
    };
    return f;
}

} // namespace

using SystemReportTest = FailsafeTest; // the grouped numbers read win.ini

// Compares the whole list at once, so a missing, added or moved line fails as well as a wrong
// value. Labels without a value still appear, such as "Help file", and so does the closing
// "Multimedia" heading with nothing under it.
TEST_F(SystemReportTest, LinesFollowTheTableInOrder)
{
    // The call stack lines are expected back unchanged, tab included, directly under the first
    // heading.
    const QStringList calls = {QStringLiteral(" 1 : COMMON : SUB PARSE : ()"),
                               QStringLiteral("     \tERROR: OVERFLOW NO: 6")};
    const QStringList expected = {
        "Call Stack:",
        " 1 : COMMON : SUB PARSE : ()",
        "     \tERROR: OVERFLOW NO: 6",
        "Application",
        "   Title.................Chronodesk",
        "   Path................../opt/zv",
        "   Project version.......1.0.0",
        "   Previous instance.....False",
        "   Help file.............",
        "   EXE name............../OPT/ZV/ZVCRON",
        "   EXE time stamp........6/22/1997 10:30:05 AM  ZV_ENG.CFG: 6/21/1997",
        "   EXE size..............1,234,567 bytes",
        "   EXE version...........",
        "   Schedule file........./home/u/.config/zvcron.ini  Log file: /home/u/.local/state/zvcron/ZVERROR.LOG",
        "Operating System",
        "   Windows version.......Linux 6.1.0",
        "   GDI.EXE version.......",
        "   USER.EXE version......",
        "   Debug KERNEL.EXE......<unknown>",
        "   Langauge..............<UNKNOWN>",
        "   Windows directory...../home/u/.config",
        "   Current path........../home/u",
        "Fonts",
        "   TrueType enabled......YES",
        "   TrueType only.........NO",
        "   Default...............<UNKNOWN>",
        "Memory",
        "   Total Memory..........1,000,000 bytes",
        "   Total Memory Free.....250,000 bytes",
        "   Pct. Memory Free......25%",
        "Processor",
        "   CPU...................Test CPU @ 2.00GHz",
        "   No. Processors........4",
        "Printer",
        "   Description...........HP LASERJET,WINSPOOL,LPT1:",
        "Ports",
        "   Serial driver.........COMM.DRV",
        "   Driver version........",
        "   COM1 configuration....9600,N,8,1",
        "   COM2 configuration....<UNKNOWN>",
        "   COM3 configuration....<UNKNOWN>",
        "   COM4 configuration....<UNKNOWN>",
        "Network",
        "   Driver................<UNKNOWN>",
        "   Version...............",
        "   Description...........<unknown>",
        "Video",
        "   Driver version........VGA.DRV",
        "   Version...............",
        "   Description...........Standard VGA",
        "   Mfrs. version #.......<unknown>",
        "   Colors................-1",
        "   Screen size...........1024 X 768",
        "Mouse",
        "   Mouse present.........YES",
        "   Driver version........<UNKNOWN>",
        "   Version...............",
        "   Description...........<unknown>",
        "Keyboard",
        "   Driver version........<UNKNOWN>",
        "   Version...............",
        "   Description...........<unknown>",
        "Drives",
        "   Floppies..............1",
        "   Disks.................4",
        "   Drive /: is fixed (local)",
        "      Free Space.........5,000,000,000 bytes",
        "   Drive /media/cd: is CD-ROM",
        "   Drive /media/floppy: is removable ()",
        "   Drive /net/share: is remote (network)",
        "      Free Space.........0 bytes",
        "Multimedia",
    };
    EXPECT_EQ(systemReportLines(calls, sampleFacts()), expected);
}

// The time stamp line holds two times, yet losing one is enough to empty it: the EXE time is still
// set here, and the label must stand alone all the same. An unknown size likewise gives no "0
// bytes".
TEST_F(SystemReportTest, UnreadableFileTimesLeaveTheLabelAlone)
{
    SystemFacts facts = sampleFacts();
    facts.engineConfigTime.reset();
    facts.exeSize.reset();
    const QStringList lines = systemReportLines({}, facts);
    EXPECT_TRUE(lines.contains(QStringLiteral("   EXE time stamp........")));
    EXPECT_TRUE(lines.contains(QStringLiteral("   EXE size..............")));
}

struct FilesLineCase
{
    const char* name;
    // Empty means not known yet, and is shown as "<unknown>".
    const char* scheduleFile;
    // Empty means that no log is kept, and is shown as "none", unlike an empty schedule file.
    const char* logFile;
    const char* line;
};

class FilesInUseLineTest : public ::testing::TestWithParam<FilesLineCase>
{
};

// The line stands right after "EXE version", whatever is known of the two files.
TEST_P(FilesInUseLineTest, FollowsTheExeVersion)
{
    SystemFacts facts = sampleFacts();
    facts.scheduleFile = QString::fromUtf8(GetParam().scheduleFile);
    facts.logFile = QString::fromUtf8(GetParam().logFile);
    const QStringList lines = systemReportLines({}, facts);
    const qsizetype version = lines.indexOf(QStringLiteral("   EXE version..........."));
    // indexOf gives -1 when the line is absent, so these two checks must stop the test before at()
    // is called with an index outside the list.
    ASSERT_GE(version, 0);
    ASSERT_LT(version + 1, lines.size());
    EXPECT_EQ(lines.at(version + 1), QString::fromUtf8(GetParam().line));
    EXPECT_EQ(lines.at(version + 2), QStringLiteral("Operating System"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, FilesInUseLineTest,
    ::testing::Values(FilesLineCase{"both_known", "/opt/zv/zvcron.ini", "/opt/zv/ZVERROR.LOG",
                                    "   Schedule file........./opt/zv/zvcron.ini  Log file: /opt/zv/ZVERROR.LOG"},
                      FilesLineCase{"no_log_kept", "/opt/zv/zvcron.ini", "",
                                    "   Schedule file........./opt/zv/zvcron.ini  Log file: none"},
                      FilesLineCase{"schedule_not_fixed_yet", "", "/var/log/zv/ZVERROR.LOG",
                                    "   Schedule file.........<unknown>  Log file: /var/log/zv/ZVERROR.LOG"},
                      FilesLineCase{"blanks_kept", "/home/a b/zvcron.ini", "/home/a b/ZVERROR.LOG",
                                    "   Schedule file........./home/a b/zvcron.ini  Log file: /home/a b/ZVERROR.LOG"}),
    CaseName());

// The report names the schedule file the main window fixed and the log the trap writes to.
TEST_F(SystemReportTest, TheFilesInUseAreGathered)
{
    // The settings are written before the trap is started, so that the log it reports can be
    // compared with the configured path.
    writeSettings(false, true);
    fsSTART();
    const QString schedule = windows.filePath(QStringLiteral("zvcron.ini"));
    setReportedScheduleFile(schedule);
    const SystemFacts facts = gatherSystemFacts();
    // The reported schedule file outlives this test, so it is emptied as soon as the facts are
    // taken and cannot show up in a later report.
    setReportedScheduleFile(QString());
    EXPECT_EQ(facts.scheduleFile, schedule);
    EXPECT_EQ(facts.logFile, logPath());
    EXPECT_EQ(facts.logFile, failsafe::logFile());
}

TEST_F(SystemReportTest, ThisMachinesFactsAreGathered)
{
    // The ini files go in before the first read, into the folder that WINDIR names during the
    // test. Entries left out on purpose, the keyboard driver and com2, must come back as
    // "<unknown>".
    writeFile(QStringLiteral("System.INI"),
              "[boot]\ndisplay.drv=vga.drv\n[boot.description]\ndisplay.drv=Standard VGA\n");
    writeFile(QStringLiteral("win.ini"), "[ports]\ncom1:=9600,n,8,1\n");
    const SystemFacts facts = gatherSystemFacts();
    EXPECT_EQ(facts.displayDriver, QStringLiteral("vga.drv"));
    EXPECT_EQ(facts.displayDescription, QStringLiteral("Standard VGA"));
    EXPECT_EQ(facts.keyboardDriver, QStringLiteral("<unknown>"));
    // The list has four entries however many ports are configured; the assertion also protects the
    // at() calls below.
    ASSERT_EQ(facts.comPorts.size(), 4);
    EXPECT_EQ(facts.comPorts.at(0), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(facts.comPorts.at(1), QStringLiteral("<unknown>"));
    EXPECT_EQ(facts.windowsDir, windows.path());
    EXPECT_EQ(facts.exeName, QCoreApplication::applicationFilePath());
    ASSERT_TRUE(facts.exeSize.has_value());
    EXPECT_EQ(*facts.exeSize, QFileInfo(QCoreApplication::applicationFilePath()).size());
    EXPECT_FALSE(facts.engineConfigTime.has_value()); // no ZV_Eng.cfg beside the test program
    EXPECT_GE(facts.processors, 1);
    // Memory figures are required just where the system offers /proc/meminfo; elsewhere they may
    // be absent without failing the test.
    if (QFileInfo::exists(QStringLiteral("/proc/meminfo"))) {
        ASSERT_TRUE(facts.totalMemory.has_value());
        ASSERT_TRUE(facts.freeMemory.has_value());
        EXPECT_GT(*facts.totalMemory, 0);
        EXPECT_LE(*facts.freeMemory, *facts.totalMemory);
    }
    EXPECT_TRUE(facts.screenSize.has_value());
    EXPECT_FALSE(facts.drives.isEmpty());
}

struct SoundCase
{
    const char* name;
    const char* systemHand; // %1 stands for the Windows folder
    // False passes an empty player path, meaning that no player was found.
    bool withPlayer;
    ErrorSoundAction action;
};

class ErrorSoundTest : public ::testing::TestWithParam<SoundCase>
{
};

// Just the decision is tested, nothing is played, so the player path need not exist on the
// machine. The sound file does have to exist, because its presence is what separates Play from
// Silence.
TEST_P(ErrorSoundTest, ChoosesBeepSilenceOrPlay)
{
    QTemporaryDir windows;
    QFile sound(windows.filePath(QStringLiteral("Chord.WAV")));
    ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    sound.write("RIFF");
    sound.close();
    const QString systemHand = QString::fromUtf8(GetParam().systemHand).replace(QStringLiteral("%1"), windows.path());
    const QString player = GetParam().withPlayer ? QStringLiteral("/usr/bin/paplay") : QString();
    const ErrorSoundChoice choice = chooseErrorSound(systemHand, windows.path(), player);
    EXPECT_EQ(choice.action, GetParam().action);
    if (choice.action == ErrorSoundAction::Play) {
        // For the entry "chord.wav" this demands the name as it is spelled on disk, Chord.WAV,
        // with the Windows folder in front.
        EXPECT_EQ(choice.file, sound.fileName());
        EXPECT_EQ(choice.player, player);
    }
}

// No entry at all gives a beep, but an entry naming a missing file gives silence, even with a
// player at hand. An existing file that nothing can play falls back to the beep. The description
// after the comma is not part of the file name and may be left out, as in the last case.
INSTANTIATE_TEST_SUITE_P(
    Sounds, ErrorSoundTest,
    ::testing::Values(SoundCase{"no_entry_beeps", "", true, ErrorSoundAction::Beep},
                      SoundCase{"missing_file_is_silent", "%1/missing.wav,Critical Stop", true,
                                ErrorSoundAction::Silence},
                      SoundCase{"existing_file_plays", "%1/Chord.WAV,Critical Stop", true, ErrorSoundAction::Play},
                      SoundCase{"bare_name_found_in_windows_folder_any_case", "chord.wav,Critical Stop", true,
                                ErrorSoundAction::Play},
                      SoundCase{"existing_file_without_player_beeps", "%1/Chord.WAV", false, ErrorSoundAction::Beep}),
    CaseName());

// A shell script named paplay takes the player's place and records how many arguments it got and
// the first of them.
TEST_F(FailsafeTest, ErrorSoundStartsThePlayerWithTheFileAsOneArgument)
{
    QTemporaryDir bin;
    const QString record = bin.filePath(QStringLiteral("played.txt"));
    const QString player = bin.filePath(QStringLiteral("paplay"));
    {
        // The inner block closes the script before it is run; Linux refuses to execute a file that
        // is still open for writing.
        QFile script(player);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Written aside and renamed into place, so the record is whole from the moment it exists.
        script.write(("#!/bin/sh\nprintf '%s|' \"$#\" \"$1\" > '" + record + ".part' && mv '" + record + ".part' '" +
                      record + "'\n")
                         .toUtf8());
    }
    QFile::setPermissions(player, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Blanks, a semicolon and $(x) would split or change the name if it passed through a shell
    // command line, so the record shows whether it arrived untouched.
    const QString soundFile = windows.filePath(QStringLiteral("a sound; $(x).wav"));
    writeFile(QStringLiteral("a sound; $(x).wav"), "RIFF");
    writeFile(QStringLiteral("win.ini"), ("[sounds]\nSystemHand=" + soundFile + ",Critical Stop\n").toUtf8());

    const QByteArray savedPath = qgetenv("PATH");
    // Put in front of the old PATH, so this paplay is found before an installed one, while the
    // script can still find mv.
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + savedPath);
    playErrorSound();
    qputenv("PATH", savedPath);

    // The player may still be running when playErrorSound returns, so the record is awaited for up
    // to 10 seconds, looking every 20 ms.
    QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(record) && !deadline.hasExpired()) {
        QThread::msleep(20);
    }
    QFile played(record);
    ASSERT_TRUE(played.open(QIODevice::ReadOnly));
    // printf reuses its '%s|' format for each argument, so one argument gives "1|", then the
    // file's path and a closing bar. A name split at its blank would give a higher count.
    EXPECT_EQ(QString::fromUtf8(played.readAll()), QStringLiteral("1|") + soundFile + QLatin1Char('|'));
}
