/*
 * Runs the schedule event editor as a live modal dialog and checks what it shows, traces and
 * stores. A test first puts keys into the schedule, then calls Init(n), which blocks while a
 * script or a queued whenModal handler works the widgets from inside the dialog. Once Init
 * returns, the test reads the widgets, the dialog result, the schedule's bytes, the recorded
 * prompts and the error trap's call trace. Handlers for nested dialogs and answers for file
 * prompts must be in place before the click that needs them, because that click does not return
 * until the nested dialog is answered.
 */
#include "EditorTestSupport.h"

#include "Engine.h"
#include "FakeClock.h"
#include "PickPathForm.h"
#include "frmScheduleEvent.h"
#include "frmScheduleTime.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

using ScriptedEditor = ScriptedDialog<frmScheduleEvent>;

// Returns the texts in row order, so comparisons also check the order in which missions were
// added. Where the order comes from a folder listing, the caller sorts first.
QStringList items(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts.append(list->item(i)->text());
    }
    return texts;
}

// Under a list's default selection mode, making a row current also selects it. The editor's own
// selection handling therefore runs as it would for a user, for instance enabling the "<<" button.
void selectRow(QListWidget* list, int row)
{
    list->setCurrentRow(row);
}

// Shared helpers for the editor tests: a program that passes the existence check, a schedule that
// passes the time check, and a way through the nested folder picker.
class EventEditor : public ScheduleFixture
{
protected:
    // A program file that exists, for the Finished checks.
    QString makeProgram(const QString& name)
    {
        // Calling this again with another name adds a second file to the same bin folder, so
        // several programs can exist side by side in one test.
        const QString folder = makeFolder(QStringLiteral("bin"), {name});
        return QDir(folder).filePath(name);
    }

    // Stores a valid time for event n as the time dialog would.
    void storeTime(int n)
    {
        // These three keys are enough for Finished to accept the time, and they give the "Daily at
        // 10:30 AM" wording in the event's description.
        store(EventSection(n), QStringLiteral("Frequency"), QStringLiteral("DAILY"));
        store(EventSection(n), QStringLiteral("StartTime"), QStringLiteral("10:30 AM"));
        store(EventSection(n), QStringLiteral("StartDate"), QStringLiteral("6/22/1997"));
    }

    // Browses the mission folder to `folder` through the folder picker (the picker opens on the current
    // folder, so OK without touching anything answers it).
    void browseMissionsTo(ScriptedEditor& editor, const QString& folder)
    {
        // The current directory belongs to the whole process and is not restored here, so a later
        // browse in the same test must set it again.
        QDir::setCurrent(folder);
        // Must be queued before the click below: the click enters the picker's modal loop and
        // would wait there with nobody to press OK.
        whenModal<PickPathForm>([](PickPathForm& picker) { picker.OKButton->click(); });
        editor.BrowseMissionsButton->click();
    }
};

TEST_F(EventEditor, NewEventStartsEmptyWithTheEnginesProgram)
{
    // The folder serves just to build the default program path. The editor does not test that the
    // file exists until Finished is clicked, so Finished is already enabled below on the strength
    // of a filled field.
    setEngineFolder(QStringLiteral("/opt/zentrova"));
    ScriptedEditor editor;
    editor.script = [](ScriptedEditor& e) {
        EXPECT_EQ(e.ProgramText->text(), QStringLiteral("/opt/zentrova/zv.exe"));
        EXPECT_EQ(e.CommandLineText->text(), QString());
        EXPECT_EQ(e.RunMissionList->count(), 0);
        for (QCheckBox* box : {e.CloseCheck, e.MinimizedCheck, e.HangupCheck, e.OverrideCheck}) {
            EXPECT_EQ(box->checkState(), Qt::Unchecked) << box->text().toStdString();
        }
        EXPECT_EQ(e.RetryTimesText->text(), QString());
        EXPECT_EQ(e.RetryWaitText->text(), QString());
        // The retry fields and their labels follow the override box, which starts clear.
        EXPECT_FALSE(e.RetryTimesText->isEnabled());
        EXPECT_FALSE(e.RetryWaitText->isEnabled());
        EXPECT_FALSE(e.RetryLabel1->isEnabled());
        EXPECT_FALSE(e.NotToRunButton->isEnabled());
        EXPECT_TRUE(e.FinishedButton->isEnabled());
        EXPECT_EQ(e.missionPath(), SchedulerFolder());
        EXPECT_EQ(e.PathLabel->text(), QStringLiteral("Mission Path: ") + SchedulerFolder() + u'/');
    };
    editor.Init(7);
    // Guards the script itself: had the dialog never opened, none of the expectations inside the
    // script would have run and the test would pass without checking anything.
    EXPECT_TRUE(editor.shown);
    EXPECT_EQ(editor.titleWhenShown, QStringLiteral("Schedule Event"));
    // Opening and leaving a new event must not even create the schedule file.
    EXPECT_EQ(scheduleBytes(), QByteArray("<no file>"));
    // The trace holds the procedure name in upper case, then its arguments by name, so this also
    // proves that the index reached Init unchanged.
    EXPECT_TRUE(
        trap.callsOf(QStringLiteral("frmScheduleEvent")).contains(QStringLiteral("SUB INIT|(ThisEventIndex=7)")));
}

TEST_F(EventEditor, WithoutEngineSettingsTheProgramIsInTheSchedulersFolder)
{
    // No script is needed when nothing is clicked: the editor object outlives its modal run, so
    // its widgets can still be read after Init.
    ScriptedEditor editor;
    editor.Init(1);
    EXPECT_EQ(editor.ProgramText->text(), SchedulerFolder() + QStringLiteral("/zv.exe"));
}

// One stored event and the command line the editor must show after loading it.
struct LoadCase
{
    const char* name;
    // A key left out here is not stored at all, which is how the cases express a clear box or a
    // missing retry value.
    QList<QPair<QString, QString>> keys;
    QString expectedCommandLine;
};

TEST_F(EventEditor, LoadingRunsTheFlagAndRetryRulesInLoadOrder)
{
    // Flags are handled first and the retry clause last. A set flag is appended if its word is
    // missing, but a clear box does not take a word out during loading. The clause is cut out and,
    // if the override is set and both values are present, put back at the end: "RETRY(1,1) X" with
    // " 4 " and "20" becomes "X RETRY(4,20)". Cutting leaves the blanks on both sides, so "A
    // RETRY(3,10) B" becomes "A" and "B" with two blanks between them.
    const LoadCase cases[] = {
        {"set flags missing from the line are gained at the end, in box order",
         {{"CommandLine", "START(A.MIS)"}, {"Close", "1"}, {"Minimized", "1"}, {"Hangup", "1"}},
         "START(A.MIS) CLOSE MINIMIZE HANGUP"},
        {"a set flag already in the line does not move",
         {{"CommandLine", "CLOSE START(A.MIS)"}, {"Close", "1"}},
         "CLOSE START(A.MIS)"},
        {"a flag word whose box is clear stays", {{"CommandLine", "START(A.MIS) HANGUP"}}, "START(A.MIS) HANGUP"},
        {"the stored retry clause moves to the end",
         {{"CommandLine", "RETRY(3,10) START(A.MIS)"}, {"Override", "1"}, {"RetryTimes", "3"}, {"RetryWait", "10"}},
         "START(A.MIS) RETRY(3,10)"},
        {"the retry clause takes the stored values",
         {{"CommandLine", "RETRY(1,1) X"}, {"Override", "1"}, {"RetryTimes", " 4 "}, {"RetryWait", "20"}},
         "X RETRY(4,20)"},
        {"the retry clause is removed when the override is clear",
         {{"CommandLine", "RETRY(3,10) CLOSE"}, {"Close", "1"}, {"RetryTimes", "3"}, {"RetryWait", "10"}},
         "CLOSE"},
        {"the retry clause is removed when a value is missing",
         {{"CommandLine", "A RETRY(3,10) B"}, {"Override", "1"}, {"RetryTimes", "3"}},
         "A  B"},
        {"a stored line with no retry values and no override is left alone", {{"CommandLine", "/X  /Y"}}, "/X  /Y"},
    };
    // Each case gets its own event number, so keys stored for one case cannot leak into the next.
    int n = 0;
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        for (const auto& [key, value] : c.keys) {
            store(EventSection(n), key, value);
        }
        ScriptedEditor editor;
        editor.Init(n);
        EXPECT_EQ(editor.CommandLineText->text(), c.expectedCommandLine);
    }
}

TEST_F(EventEditor, LoadingFillsTheRunListButKeepsTheStoredMissionClause)
{
    // The clause names a mission that the list below lacks, so the test can tell which of the two
    // keys fills the command line and which fills the run list.
    store(QStringLiteral("Event3"), QStringLiteral("CommandLine"), QStringLiteral("START(X.MIS)"));
    // Four entries load as three: the second A.MIS is dropped, while a.mis differs in case and
    // stays.
    store(QStringLiteral("Event3"), QStringLiteral("MissionList"), QStringLiteral("A.MIS,B.MIS,a.mis,A.MIS"));
    ScriptedEditor editor;
    editor.script = [](ScriptedEditor& e) {
        // Duplicates go by exact case: A.MIS once, a.mis as an entry of its own.
        EXPECT_EQ(items(e.RunMissionList), QStringList({"A.MIS", "B.MIS", "a.mis"}));
        EXPECT_EQ(e.CommandLineText->text(), QStringLiteral("START(X.MIS)"));
        // "<<" with nothing selected removes nothing but rebuilds the clause from the list.
        e.NotToRunButton->setEnabled(true);
        // The button had to be enabled by hand just above, because click() does nothing on a
        // disabled button and no row has been selected yet.
        e.NotToRunButton->click();
        EXPECT_EQ(e.CommandLineText->text(), QStringLiteral("START(A.MIS,B.MIS,a.mis)"));
        // The list still holds missions, so the button stays enabled; it is disabled once the last
        // one has been removed.
        EXPECT_TRUE(e.NotToRunButton->isEnabled());
    };
    editor.Init(3);
}

TEST_F(EventEditor, StoredBoxStateThatIsNoNumberGoesToTheErrorTrap)
{
    store(QStringLiteral("Event2"), QStringLiteral("Close"), QStringLiteral("yes"));
    // Taken after the bad value is stored, so any difference found later comes from the editor.
    const QByteArray before = scheduleBytes();
    ScriptedEditor editor;
    editor.Init(2);
    // The load is abandoned at the failing step: the editor never opens and nothing is written.
    EXPECT_FALSE(editor.shown);
    EXPECT_EQ(scheduleBytes(), before);
    // Declares the error that the load has just raised. 13 goes with text that cannot be read as a
    // number; a number outside the box states gives 380 instead, as the last test shows.
    expectedErrors = {13};
}

TEST_F(EventEditor, MissionsInTheEnginesFolderAreAddedBareElsewhereWithTheirFolder)
{
    // notes.txt is there to show that the mission list takes in just the .MIS files.
    const QString engine = makeFolder(QStringLiteral("engine"), {"SITE.MIS", "NEWS.MIS", "notes.txt"});
    const QString other = makeFolder(QStringLiteral("other"), {"B.MIS"});
    setEngineFolder(engine);
    ScriptedEditor editor;
    editor.script = [&](ScriptedEditor& e) {
        browseMissionsTo(e, engine);
        EXPECT_EQ(e.missionPath(), engine);
        QStringList listed = items(e.AllMissionList);
        // The order of the folder listing is not part of the contract, so the names are sorted
        // before they are compared.
        listed.sort();
        EXPECT_EQ(listed, QStringList({"NEWS.MIS", "SITE.MIS"}));
        EXPECT_EQ(e.PathLabel->text(), QStringLiteral("Mission Path: ") + engine + u'/');
        ASSERT_TRUE(e.ToRunButton->isEnabled());
        // A filled list starts with its first row current, which is why ">>" works without a
        // selection by the user.
        EXPECT_EQ(e.AllMissionList->currentRow(), 0);
        // Read from the list instead of being written out, since either mission may come first.
        const QString first = e.AllMissionList->item(0)->text();
        e.ToRunButton->click();
        e.ToRunButton->click(); // offered twice, listed once
        EXPECT_EQ(items(e.RunMissionList), QStringList({first}));
        EXPECT_EQ(e.CommandLineText->text(), QStringLiteral("START(") + first + u')');

        // Changing the folder refills the list on offer but leaves the run list alone, so missions
        // from several folders can be combined in one event.
        browseMissionsTo(e, other);
        EXPECT_EQ(items(e.AllMissionList), QStringList({"B.MIS"}));
        // Double-clicking takes the same path as the add button. B.MIS lies outside the engine's
        // folder, so it is entered with its full path, after the mission added before it.
        emit e.AllMissionList->itemDoubleClicked(e.AllMissionList->item(0));
        EXPECT_EQ(items(e.RunMissionList), QStringList({first, other + QStringLiteral("/B.MIS")}));
        EXPECT_EQ(e.CommandLineText->text(),
                  QStringLiteral("START(") + first + u',' + other + QStringLiteral("/B.MIS)"));
    };
    editor.Init(1);
}

TEST_F(EventEditor, EmptyMissionFolderAndRemovingTheLastMission)
{
    const QString missions = makeFolder(QStringLiteral("m"), {"A.MIS"});
    const QString empty = makeFolder(QStringLiteral("empty"));
    setEngineFolder(missions);
    // The clause sits between two other words to show that removing it leaves both neighbours, and
    // both blanks, in place.
    store(QStringLiteral("Event1"), QStringLiteral("CommandLine"), QStringLiteral("/X START(A.MIS) CLOSE"));
    store(QStringLiteral("Event1"), QStringLiteral("MissionList"), QStringLiteral("A.MIS"));
    ScriptedEditor editor;
    editor.script = [&](ScriptedEditor& e) {
        // An empty folder leaves nothing to add, so the add button is disabled while the run list
        // keeps A.MIS.
        browseMissionsTo(e, empty);
        EXPECT_EQ(e.AllMissionList->count(), 0);
        EXPECT_FALSE(e.ToRunButton->isEnabled());

        // Emitting the signal does not select the row as a real double click would, and removal
        // works on the selected row, so the selection has to be made first.
        selectRow(e.RunMissionList, 0);
        EXPECT_TRUE(e.NotToRunButton->isEnabled());
        emit e.RunMissionList->itemDoubleClicked(e.RunMissionList->item(0));
        EXPECT_EQ(e.RunMissionList->count(), 0);
        EXPECT_FALSE(e.NotToRunButton->isEnabled());
        // With no missions left the whole START clause goes, not just its contents. CLOSE survives
        // although its box is clear, because rebuilding the mission clause does not touch the
        // flags.
        EXPECT_EQ(e.CommandLineText->text(), QStringLiteral("/X  CLOSE"));
    };
    editor.Init(1);
}

TEST_F(EventEditor, RemovingOneOfSeveralMissionsLeavesNothingSelected)
{
    store(QStringLiteral("Event1"), QStringLiteral("MissionList"), QStringLiteral("A.MIS,B.MIS,C.MIS"));
    ScriptedEditor editor;
    editor.script = [](ScriptedEditor& e) {
        // Row 1 is B.MIS. Taking a middle row shows that its neighbours keep their order.
        selectRow(e.RunMissionList, 1);
        e.NotToRunButton->click();
        EXPECT_EQ(items(e.RunMissionList), QStringList({"A.MIS", "C.MIS"}));
        // No command line was stored and loading does not build a clause from the mission list;
        // the removal creates it from what is left.
        EXPECT_EQ(e.CommandLineText->text(), QStringLiteral("START(A.MIS,C.MIS)"));
        // If the selection slid on to the next row, a second click would silently remove C.MIS as
        // well.
        EXPECT_TRUE(e.RunMissionList->selectedItems().isEmpty());
        EXPECT_TRUE(e.NotToRunButton->isEnabled());
        // A second "<<" removes nothing.
        e.NotToRunButton->click();
        EXPECT_EQ(items(e.RunMissionList), QStringList({"A.MIS", "C.MIS"}));
    };
    editor.Init(1);
}

TEST_F(EventEditor, CancellingTheFolderPickerKeepsTheFolderAndRereadsIt)
{
    const QString missions = makeFolder(QStringLiteral("m"), {"A.MIS"});
    ScriptedEditor editor;
    editor.script = [&](ScriptedEditor& e) {
        browseMissionsTo(e, missions);
        // Adds a file while the editor is open. Finding two missions after the cancel proves that
        // the folder was read again and not just left on display.
        makeFolder(QStringLiteral("m"), {"B.MIS"});
        // Moves the picker's starting folder away from the missions, so an editor that took over
        // the picker's folder despite the cancel would fail the path check.
        QDir::setCurrent(path(QStringLiteral("windows")));
        whenModal<PickPathForm>([](PickPathForm& picker) { picker.CancelButton->click(); });
        e.BrowseMissionsButton->click();
        EXPECT_EQ(e.missionPath(), missions);
        EXPECT_EQ(e.AllMissionList->count(), 2);

        // Closing the picker by its window frame must count as a cancel too.
        whenModal<PickPathForm>([](PickPathForm& picker) { picker.close(); });
        e.BrowseMissionsButton->click();
        EXPECT_EQ(e.missionPath(), missions);
    };
    editor.Init(1);
}

TEST_F(EventEditor, OptionBoxesAndRetryFieldsRewriteTheLineAsTheUserWorksThem)
{
    ScriptedEditor editor;
    editor.script = [](ScriptedEditor& e) {
        e.CommandLineText->setText(QStringLiteral("START(A.MIS)"));
        e.CloseCheck->click();
        EXPECT_EQ(e.CommandLineText->text(), QStringLiteral("START(A.MIS) CLOSE"));
        e.HangupCheck->click();
        // CLOSE is now in the middle of "START(A.MIS) CLOSE HANGUP". Clearing its box takes the
        // word and one blank out, leaving a single blank before HANGUP.
        e.CloseCheck->click();
        EXPECT_EQ(e.CommandLineText->text(), QStringLiteral("START(A.MIS) HANGUP"));

        e.OverrideCheck->click();
        EXPECT_TRUE(e.RetryTimesText->isEnabled());
        EXPECT_TRUE(e.RetryLabel3->isEnabled());
        // insert() changes the text the way typing does, so the field's change handler runs once
        // per call. With the wait still empty the pair is incomplete and no clause appears.
        e.RetryTimesText->insert(QStringLiteral("3"));
        EXPECT_EQ(e.CommandLineText->text(), QStringLiteral("START(A.MIS) HANGUP"));
        // After "1" the clause would read RETRY(3,1), and the next digit must replace it. A
        // handler that merely appended would leave two clauses in the line.
        e.RetryWaitText->insert(QStringLiteral("1"));
        e.RetryWaitText->insert(QStringLiteral("0"));
        EXPECT_EQ(e.CommandLineText->text(), QStringLiteral("START(A.MIS) HANGUP RETRY(3,10)"));
        e.MinimizedCheck->click();
        // Editing the wait cuts the clause out and puts it back at the end, so MINIMIZE, although
        // ticked after the clause was there, ends up before it.
        e.RetryWaitText->insert(QStringLiteral("0"));
        EXPECT_EQ(e.CommandLineText->text(), QStringLiteral("START(A.MIS) HANGUP MINIMIZE RETRY(3,100)"));
        // Clearing the override removes the clause and disables the fields.
        e.OverrideCheck->click();
        EXPECT_EQ(e.CommandLineText->text(), QStringLiteral("START(A.MIS) HANGUP MINIMIZE"));
        EXPECT_FALSE(e.RetryWaitText->isEnabled());
    };
    editor.Init(1);
    // Checks that these handlers go through the call trace as well, so an error in one of them
    // could be reported under its own procedure name.
    const QStringList calls = trap.callsOf(QStringLiteral("frmScheduleEvent"));
    for (const char* procedure :
         {"SUB CLOSECHECK_CLICK|()", "SUB HANGUPCHECK_CLICK|()", "SUB MINIMIZEDCHECK_CLICK|()",
          "SUB OVERRIDECHECK_CLICK|()", "SUB RETRYTIMESTEXT_CHANGE|()", "SUB RETRYWAITTEXT_CHANGE|()"}) {
        EXPECT_TRUE(calls.contains(QString::fromLatin1(procedure))) << procedure;
    }
}

TEST_F(EventEditor, ProgramFileDialogOffersTwoChoicesAndCancelKeepsWhatWasTyped)
{
    ScriptedEditor editor;
    editor.script = [this](ScriptedEditor& e) {
        // Cancel keeps the program the editor opened with.
        const QString opened = e.ProgramText->text();
        // An empty answer stands for Cancel. Each Browse click uses up one answer, so one has to
        // be queued before each click.
        prompts.chooseFile(QString());
        e.BrowseButton->click();
        EXPECT_EQ(e.ProgramText->text(), opened);
        EXPECT_TRUE(e.FinishedButton->isEnabled());

        // The chosen path is taken as it is; whether the file exists is left to the check behind
        // Finished.
        prompts.chooseFile(QStringLiteral("/usr/local/bin/backup"));
        e.BrowseButton->click();
        EXPECT_EQ(e.ProgramText->text(), QStringLiteral("/usr/local/bin/backup"));
        EXPECT_TRUE(e.FinishedButton->isEnabled());

        // A path typed by hand survives a cancelled browse, and Finished stays enabled.
        e.ProgramText->clear();
        // Real key events instead of setText, so the field counts as edited by the user when the
        // browse is cancelled.
        QTest::keyClicks(e.ProgramText, QStringLiteral("/opt/tools/typed by hand"));
        prompts.chooseFile(QString());
        e.BrowseButton->click();
        EXPECT_EQ(e.ProgramText->text(), QStringLiteral("/opt/tools/typed by hand"));
        EXPECT_TRUE(e.FinishedButton->isEnabled());

        // An empty field stays empty, and Finished stays disabled.
        e.ProgramText->clear();
        prompts.chooseFile(QString());
        e.BrowseButton->click();
        EXPECT_EQ(e.ProgramText->text(), QString());
        EXPECT_FALSE(e.FinishedButton->isEnabled());
    };
    editor.Init(1);
    // One request for each of the four Browse clicks. It is an ASSERT because constFirst() on an
    // empty list is undefined.
    ASSERT_EQ(prompts.fileRequests.size(), 4);
    const FileDialogRequest& request = prompts.fileRequests.constFirst();
    ASSERT_EQ(request.filters.size(), 2);
    EXPECT_TRUE(request.filters.at(0).startsWith(QLatin1String("Program Files (EXE COM BAT)")));
    EXPECT_TRUE(request.filters.at(0).contains(QLatin1String("*.exe")));
    // "All Files" must match executables without an extension: the pattern is "*", not "*.*".
    EXPECT_TRUE(request.filters.at(1).startsWith(QLatin1String("All Files")));
    EXPECT_TRUE(request.filters.at(1).endsWith(QLatin1String("(*)")));
    // The index counts from zero, so the dialog opens on the program filter and not on "All
    // Files".
    EXPECT_EQ(request.filterIndex, 0);
    EXPECT_EQ(request.runnableFilter, 0) << "the program filter lists the files the user may run";
    EXPECT_EQ(request.folder, QString());
}

// One way for Finished to fail, with the exact message and the widget that must have the focus
// afterwards.
struct FinishedCase
{
    const char* name;
    // Runs inside the open dialog, after loading, so it can overwrite the values that Init filled
    // in.
    std::function<void(frmScheduleEvent&)> prepare;
    // When false, the event has no stored time at all. The name is also that of the fixture's
    // method, which the loop calls when this is true.
    bool storeTime;
    QString text;
    QString title;
    MsgIcon icon;
    std::function<QWidget*(frmScheduleEvent&)> focus; // nullptr: the focus does not move
};

TEST_F(EventEditor, FinishedStopsAtTheFirstFailure)
{
    const QString batch = makeProgram(QStringLiteral("BACKUP.BAT"));
    // The engine is recognised by its file name without regard to case: the default is zv.exe, yet
    // ZV.EXE in an ordinary folder still demands a mission.
    const QString engine = makeProgram(QStringLiteral("ZV.EXE"));
    const QString notFoundTitle = QStringLiteral("Program File Not Found");
    const QString missing = path(QStringLiteral("nowhere/zv.exe"));
    const FinishedCase cases[] = {
        {"program file missing, override also incomplete: only the first message",
         [&](frmScheduleEvent& e) {
             // Two faults at once: a missing program and an override without a wait. A single
             // message about the file proves that the program check comes first and ends the save.
             e.ProgramText->setText(missing);
             e.OverrideCheck->click();
             e.RetryTimesText->setText(QStringLiteral("3"));
         },
         true, missing + QStringLiteral("\r\rFile not found.  Please correct path."), notFoundTitle,
         MsgIcon::Exclamation, [](frmScheduleEvent& e) -> QWidget* { return e.ProgramText; }},
        {"the engine without missions", [&](frmScheduleEvent& e) { e.ProgramText->setText(engine); }, true,
         QStringLiteral("No missions were selected to run with Zentrova. Please choose at least one Mission or "
                        "browse to find new ones."),
         notFoundTitle, MsgIcon::Exclamation, [](frmScheduleEvent& e) -> QWidget* { return e.RunMissionList; }},
        {"override with the wait missing",
         [&](frmScheduleEvent& e) {
             // The times are given and the wait is empty, so the focus has to land on the wait.
             // The next case mirrors this, with the focus on the times.
             e.ProgramText->setText(batch);
             e.OverrideCheck->click();
             e.RetryTimesText->setText(QStringLiteral("3"));
         },
         true,
         QStringLiteral("You have selected to override the retry time and interval, but you have not provided "
                        "information for both options. Please correct the retry time or wait."),
         notFoundTitle, MsgIcon::Exclamation, [](frmScheduleEvent& e) -> QWidget* { return e.RetryWaitText; }},
        {"override with the times missing",
         [&](frmScheduleEvent& e) {
             e.ProgramText->setText(batch);
             e.OverrideCheck->click();
             e.RetryWaitText->setText(QStringLiteral("10"));
         },
         true,
         QStringLiteral("You have selected to override the retry time and interval, but you have not provided "
                        "information for both options. Please correct the retry time or wait."),
         notFoundTitle, MsgIcon::Exclamation, [](frmScheduleEvent& e) -> QWidget* { return e.RetryTimesText; }},
        {"time dialog never confirmed", [&](frmScheduleEvent& e) { e.ProgramText->setText(batch); }, false,
         QStringLiteral("The Scheduled times for this event are not valid or have not been selected. Please "
                        "schedule a valid time to run this event."),
         notFoundTitle, MsgIcon::Exclamation, [](frmScheduleEvent& e) -> QWidget* { return e.TimeButton; }},
        {"command line one character too long",
         [&](frmScheduleEvent& e) {
             e.ProgramText->setText(batch);
             // The length counted is program, one blank and command line. For a path of 40
             // characters this gives 88 x's, and 40 + 1 + 88 = 129, one over the limit.
             e.CommandLineText->setText(QString(128 - int(batch.size()), u'x'));
         },
         true,
         QStringLiteral("Command line is 129 characters.\r\rWindows command line must not exceed 128 characters "
                        "including the file/path name.  You may need to shorten Mission names or schedule "
                        "separate events for multiple Missions."),
         QStringLiteral("Notice"), MsgIcon::Exclamation, nullptr},
    };
    int n = 0;
    for (const FinishedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        if (c.storeTime) {
            storeTime(n);
        }
        // Taken after the time is stored, so the comparison at the end of the loop covers just
        // what the editor wrote.
        const QByteArray before = scheduleBytes();
        // The recorded prompts pile up across cases; without this the count of one below would
        // fail from the second case on.
        prompts.shown.clear();
        ScriptedEditor editor;
        QWidget* focusBefore = nullptr;
        editor.script = [&](ScriptedEditor& e) {
            c.prepare(e);
            // Parks the focus in a field that no case names as its target, so a move by Finished
            // is visible and the case without a target can check that nothing moved.
            e.CommandLineText->setFocus();
            focusBefore = e.focusWidget();
            e.FinishedButton->click();
        };
        editor.Init(n);
        ASSERT_EQ(prompts.shown.size(), 1);
        EXPECT_EQ(prompts.shown[0].text, c.text);
        EXPECT_EQ(prompts.shown[0].title, c.title);
        EXPECT_EQ(prompts.shown[0].icon, c.icon);
        EXPECT_EQ(prompts.shown[0].buttons, MsgButtons::Ok);
        // A dialog still remembers its last focused child after it has closed, so this can be
        // checked once Init has returned.
        EXPECT_EQ(editor.focusWidget(), c.focus ? c.focus(editor) : focusBefore);
        // Rejected is also the value a dialog starts with, so this means that the click on
        // Finished did not accept it.
        EXPECT_EQ(editor.result(), QDialog::Rejected);
        EXPECT_EQ(scheduleBytes(), before);
    }
}

TEST_F(EventEditor, FinishedAcceptsOneHundredTwentyEightCharacters)
{
    const QString batch = makeProgram(QStringLiteral("BACKUP.BAT"));
    storeTime(1);
    ScriptedEditor editor;
    editor.script = [&](ScriptedEditor& e) {
        e.ProgramText->setText(batch);
        // One x fewer than in the failing case: a path of 40 characters plus a blank plus 87 makes
        // exactly 128, so the limit itself is still allowed.
        e.CommandLineText->setText(QString(127 - int(batch.size()), u'x'));
        e.FinishedButton->click();
    };
    editor.Init(1);
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(editor.result(), QDialog::Accepted);
}

// A disabled event stays disabled through an edit: Finished writes its own keys and leaves Disabled alone.
TEST_F(EventEditor, FinishedKeepsADisabledEventDisabled)
{
    const QString batch = makeProgram(QStringLiteral("BACKUP.BAT"));
    storeTime(1);
    // Stored before the editor opens. Finished must update the section key by key, because
    // rewriting it as a whole would drop this entry and enable the event again.
    store(QStringLiteral("Event1"), QStringLiteral("Disabled"), QStringLiteral("1"));
    ScriptedEditor editor;
    editor.script = [&](ScriptedEditor& e) {
        e.ProgramText->setText(batch);
        e.FinishedButton->click();
    };
    editor.Init(1);
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(stored("Event1", "Disabled"), QStringLiteral("1"));
}

TEST_F(EventEditor, FinishedWritesTheEventInOrderAndReopensWithLastRunZero)
{
    const QString batch = makeProgram(QStringLiteral("backup.bat"));
    const QString missions = makeFolder(QStringLiteral("m"), {"A.MIS"});
    storeTime(4);
    // A real earlier run, needed to see it in the title and the description before Finished resets
    // it.
    store(QStringLiteral("Event4"), QStringLiteral("LastRun"), QStringLiteral("6/23/1997 10:30:00 AM"));
    ScriptedEditor editor;
    editor.script = [&](ScriptedEditor& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Schedule Event - Last Run: 6/23/1997 10:30:00 AM"));
        e.ProgramText->setText(batch);
        browseMissionsTo(e, missions);
        e.ToRunButton->click();
        e.CloseCheck->click();
        e.OverrideCheck->click();
        // The leading blank shows two treatments of one value: the clause uses it trimmed, as
        // RETRY(2,30), while the stored key is written as typed.
        e.RetryTimesText->setText(QStringLiteral(" 2"));
        e.RetryWaitText->setText(QStringLiteral("30"));
        // Discards what loading and the clicks so far have traced, so the record compared below
        // starts at Finished.
        trap.pushes.clear();
        e.FinishedButton->click();
    };
    editor.Init(4);
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(editor.result(), QDialog::Accepted);

    const QString file = Globals::ScheduleFile;
    // No engine folder is set, so the mission carries its full path. The retry clause stands last,
    // after the flag.
    const QString line = QStringLiteral("START(") + missions + QStringLiteral("/A.MIS) CLOSE RETRY(2,30)");
    // The description still names the earlier run: it is built before LastRun is reset.
    const QString description = QStringLiteral("Daily at 10:30 AM run ") + batch + u' ' + line +
                                QStringLiteral(". Last run on Monday, June 23, 1997");
    // Builds the trace text of one profile write, so the expected list can be compared with the
    // record entry by entry.
    auto write = [&](const QString& section, const QString& key, const QString& value) {
        return QStringLiteral("(INIFileName=") + file + QStringLiteral(", Section=") + section +
               QStringLiteral(", Entry=") + key + QStringLiteral(", LineItem=") + value + u')';
    };
    // The sequence matters as well as the values: the description is written before LastRun
    // becomes 0, or it could no longer name the earlier run. The mission folder goes to the
    // Globals section, where it is shared between events, in the midst of the event's own keys.
    const QStringList expected = {
        write("EventList", "Event4", description),
        write("Event4", "Program", batch),
        write("Event4", "CommandLine", line),
        write("Event4", "LastRun", "0"),
        write("Globals", "MissionPathDefault", missions),
        write("Event4", "MissionList", missions + QStringLiteral("/A.MIS")),
        write("Event4", "Close", "1"),
        write("Event4", "Minimized", "0"),
        write("Event4", "Hangup", "0"),
        write("Event4", "Override", "1"),
        write("Event4", "RetryTimes", " 2"),
        write("Event4", "RetryWait", "30"),
    };
    EXPECT_EQ(trap.writes(), expected);
    EXPECT_EQ(stored("EventList", "Event4"), description);
    EXPECT_TRUE(trap.callsOf(QStringLiteral("frmScheduleEvent")).contains(QStringLiteral("FUNCTION SAVEEVENTDATA|()")));

    ScriptedEditor reopened;
    // A second editor reads the event back from the schedule, which shows that what was saved can
    // be loaded again.
    reopened.Init(4);
    EXPECT_EQ(reopened.titleWhenShown, QStringLiteral("Schedule Event - Last Run: 0"));
    // Loading applies the flag and retry rules once more, but CLOSE is already present and the
    // clause already last, so the line comes back unchanged.
    EXPECT_EQ(reopened.CommandLineText->text(), line);
    EXPECT_EQ(items(reopened.RunMissionList), QStringList({missions + QStringLiteral("/A.MIS")}));
    EXPECT_EQ(reopened.CloseCheck->checkState(), Qt::Checked);
    EXPECT_EQ(reopened.RetryTimesText->text(), QStringLiteral("2")); // the profile trims stored values
    EXPECT_TRUE(reopened.RetryTimesText->isEnabled());
}

TEST_F(EventEditor, OtherProgramsMaySaveWithoutMissionsAndBlankWaitGivesNoClause)
{
    const QString batch = makeProgram(QStringLiteral("BACKUP.BAT"));
    storeTime(1);
    ScriptedEditor editor;
    editor.script = [&](ScriptedEditor& e) {
        e.ProgramText->setText(batch);
        e.OverrideCheck->click();
        e.RetryTimesText->setText(QStringLiteral("3"));
        // Two blanks count as filled in for the check behind Finished, which therefore raises no
        // message. Trimmed they are empty, so no retry clause is built and the stored command line
        // stays empty.
        e.RetryWaitText->setText(QStringLiteral("  "));
        e.FinishedButton->click();
    };
    editor.Init(1);
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(stored("Event1", "CommandLine"), QString());
    // The program is not the engine, so an empty mission list is accepted and stored as such.
    EXPECT_EQ(stored("Event1", "MissionList"), QString());
}

TEST_F(EventEditor, EveryWayOutButFinishedWritesNothing)
{
    storeTime(1);
    store(QStringLiteral("Event1"), QStringLiteral("Program"), QStringLiteral("/bin/true"));
    // One snapshot serves the whole loop, since no dismissal may change the file.
    const QByteArray before = scheduleBytes();
    for (const Dismissal how : AllDismissals) {
        SCOPED_TRACE(dismissalName(how));
        trap.pushes.clear();
        // A plain editor instead of the scripted one, because the way the dialog is closed is
        // itself under test here.
        frmScheduleEvent editor;
        whenModal<frmScheduleEvent>([how](frmScheduleEvent& e) {
            // Both edits differ from the stored event, so a dismissal that saved by mistake would
            // change the file.
            e.ProgramText->setText(QStringLiteral("/bin/false"));
            e.CloseCheck->click();
            // Must be the last step, as it ends the modal run. Cancel and Esc both reach the
            // Cancel handler, while the window's close box leaves without it.
            dismiss(e, e.CancelButton, how);
        });
        editor.Init(1);
        EXPECT_EQ(editor.result(), QDialog::Rejected);
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(scheduleBytes(), before);
        // Esc is the Cancel button's key, and a focused Cancel takes Enter.
        EXPECT_EQ(
            trap.callsOf(QStringLiteral("frmScheduleEvent")).contains(QStringLiteral("SUB CANCELBUTTON_CLICK|()")),
            how != Dismissal::CloseBox);
    }
}

// The editor has no default button: Enter presses the focused button and nothing else.
TEST_F(EventEditor, EnterPressesOnlyAFocusedButton)
{
    // The program exists and a valid time is stored, so a stray press of Finished would succeed
    // and show up as a changed file instead of stopping at a message.
    const QString program = makeProgram(QStringLiteral("backup.sh"));
    storeTime(1);
    store(QStringLiteral("Event1"), QStringLiteral("Program"), program);

    // Enter in a field: nothing happens.
    const QByteArray before = scheduleBytes();
    ScriptedEditor inField;
    inField.script = [](ScriptedEditor& e) {
        activate(e);
        e.CommandLineText->setFocus();
        pressKey(e, Qt::Key_Return);
        // While the dialog is open its result is still 0; a save triggered by Enter would already
        // have set it to Accepted.
        EXPECT_EQ(e.result(), 0);
    };
    inField.Init(1);
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(scheduleBytes(), before);

    // Enter on the focused time button opens the time dialog.
    ScriptedEditor onTime;
    // An ASSERT inside a script leaves just the script, not the test, so this flag is what tells
    // afterwards whether the time dialog really opened.
    bool timeDialogOpened = false;
    onTime.script = [&](ScriptedEditor& e) {
        // Queued before the key press, which does not return until the time dialog has closed.
        whenModal<frmScheduleTime>([&](frmScheduleTime& t) {
            timeDialogOpened = true;
            t.CancelButton->click();
        });
        // Reaches the button by the Tab key, which also proves that it is in the tab order.
        ASSERT_TRUE(tabTo(e, e.TimeButton));
        pressKey(e, Qt::Key_Return);
    };
    onTime.Init(1);
    EXPECT_TRUE(timeDialogOpened);

    // Enter on the focused Finished button saves the event.
    ScriptedEditor onFinished;
    onFinished.script = [](ScriptedEditor& e) {
        ASSERT_TRUE(tabTo(e, e.FinishedButton));
        pressKey(e, Qt::Key_Return);
    };
    onFinished.Init(1);
    EXPECT_EQ(onFinished.result(), QDialog::Accepted);
    // Finished resets LastRun to 0, so its presence shows that the event was saved and not merely
    // accepted.
    EXPECT_EQ(stored("Event1", "LastRun"), QStringLiteral("0"));
}

// With the retry settings enabled every access letter still has one owner: Alt+F is Finished, Alt+W is the
// mission folder's Browse.
TEST_F(EventEditor, AccessKeysKeepOneOwnerWithOverrideTicked)
{
    const QString program = makeProgram(QStringLiteral("backup.sh"));
    storeTime(1);
    store(QStringLiteral("Event1"), QStringLiteral("Program"), program);
    // Storing the override makes the retry labels live from the start. Access letters of disabled
    // labels would not compete, so a clash could go unnoticed without it.
    store(QStringLiteral("Event1"), QStringLiteral("Override"), QStringLiteral("1"));
    store(QStringLiteral("Event1"), QStringLiteral("RetryTimes"), QStringLiteral("3"));
    store(QStringLiteral("Event1"), QStringLiteral("RetryWait"), QStringLiteral("10"));
    const QString missions = makeFolder(QStringLiteral("m"), {"A.MIS"});

    ScriptedEditor editor;
    editor.script = [&](ScriptedEditor& e) {
        // The premise of the test: with the labels disabled, the key presses below would prove
        // little.
        ASSERT_TRUE(e.RetryLabel1->isEnabled());
        ASSERT_TRUE(activate(e));
        // The picker opens on the current folder, so a plain OK selects the missions folder.
        QDir::setCurrent(missions);
        bool pickerOpened = false;
        whenModal<PickPathForm>([&](PickPathForm& picker) {
            pickerOpened = true;
            picker.OKButton->click();
        });
        pressAccessKey(e, Qt::Key_W);
        EXPECT_TRUE(pickerOpened);
        EXPECT_EQ(e.missionPath(), missions);

        // The picker took the activation with it, and access keys need an active window.
        activate(e);
        // Finishes the editor, so nothing may follow it in the script. The stored LastRun and
        // mission folder checked below show that the letter reached Finished.
        pressAccessKey(e, Qt::Key_F);
    };
    editor.Init(1);
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(stored("Event1", "LastRun"), QStringLiteral("0"));
    EXPECT_EQ(stored("Globals", "MissionPathDefault"), missions);
}

TEST_F(EventEditor, TheTimeButtonOpensTheTimeDialogForThisEvent)
{
    // A new event has no stored time, so the time dialog starts from the current one. Freezing the
    // clock at 14:05 makes the stored values predictable: "02:05 PM" with a padded hour,
    // "3/9/2026" without padding.
    FakeClock clock(DateTime::fromParts(2026, 3, 9, 14, 5, 0));
    ScriptedEditor editor;
    editor.script = [](ScriptedEditor& e) {
        whenModal<frmScheduleTime>([](frmScheduleTime& t) {
            t.WeeklyRadio->click();
            t.OKButton->click();
        });
        e.TimeButton->click();
    };
    editor.Init(9);
    // The time dialog stores its keys on its own OK. The editor's Finished is not clicked here,
    // yet the schedule has them under the index given to Init.
    EXPECT_EQ(stored("Event9", "Frequency"), QStringLiteral("WEEKLY"));
    EXPECT_EQ(stored("Event9", "StartTime"), QStringLiteral("02:05 PM"));
    EXPECT_EQ(stored("Event9", "StartDate"), QStringLiteral("3/9/2026"));
}

} // namespace

namespace {

TEST_F(EventEditor, StoredBoxStatesBeyondOneAreGreyedOrRefused)
{
    // "2" is the greyed state: it counts as set for the command line and is stored back as it was read;
    // the retry fields are enabled only for a ticked override.
    store(QStringLiteral("Event1"), QStringLiteral("Close"), QStringLiteral("2"));
    // Greyed as well, to separate two questions: whether the override counts for the clause, and
    // whether the retry fields can be edited.
    store(QStringLiteral("Event1"), QStringLiteral("Override"), QStringLiteral("2"));
    store(QStringLiteral("Event1"), QStringLiteral("RetryTimes"), QStringLiteral("1"));
    store(QStringLiteral("Event1"), QStringLiteral("RetryWait"), QStringLiteral("5"));
    ScriptedEditor greyed;
    greyed.Init(1);
    EXPECT_EQ(greyed.CloseCheck->checkState(), Qt::PartiallyChecked);
    // No command line is stored, so the flag and then the clause are added to an empty line,
    // without a blank in front.
    EXPECT_EQ(greyed.CommandLineText->text(), QStringLiteral("CLOSE RETRY(1,5)"));
    EXPECT_FALSE(greyed.RetryTimesText->isEnabled());

    // Any other number is no state a box can take: the load fails through the error trap.
    store(QStringLiteral("Event2"), QStringLiteral("Hangup"), QStringLiteral("3"));
    // The failure comes during loading, so the dialog does not open, just as with a value that is
    // no number.
    ScriptedEditor refused;
    refused.Init(2);
    EXPECT_FALSE(refused.shown);
    expectedErrors = {380};
}

} // namespace
