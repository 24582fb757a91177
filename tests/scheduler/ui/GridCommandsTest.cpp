// New Event, Modify Event and the double click on the list: the real event editor opens modally and is
// answered from the test; the window reloads from the schedule file afterwards.

#include "CaseName.h"
#include "GridFixture.h"

#include "Profile.h"
#include "ShellOpen.h"
#include "UnwritableFile.h"
#include "frmScheduleEvent.h"

#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QTimer>

#include <optional>

namespace {

using namespace gridtest;

// Runs the main window's New, Modify and double-click commands against the real modal editor. A
// test writes the schedule file, calls start(), sets answerEditor and clicks. The click blocks in
// the editor's own event loop, where the watcher timer still fires and passes the open editor to
// the answer. Once the editor closes the click returns, and the test checks the reloaded list, the
// schedule file and the trap's recorded calls. start() must come before any click, because the
// watcher reads the grid.
class GridCommands : public GridTest
{
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // Watches for the modal editor and hands it to the test's answer, which must close it.
        watcher.setInterval(5);
        QObject::connect(&watcher, &QTimer::timeout, &watcher, [this] {
            auto* editor = qobject_cast<frmScheduleEvent*>(QApplication::activeModalWidget());
            // The mark sits on the editor object, so an editor still open at the next 5 ms tick is
            // not answered twice, while a later editor object gets its own answer.
            if (!editor || editor->property("answered").toBool()) {
                return;
            }
            editor->setProperty("answered", true);
            ++editorsOpened;
            // Sampled before the answer runs, so it shows the timer's state as the command left it
            // on opening the editor.
            timerActiveWhileOpen = grid->TickTimer->isActive();
            if (answerEditor) {
                answerEditor(*editor);
            } else {
                ADD_FAILURE() << "the event editor opened unexpectedly";
            }
            // An editor left open would keep the test's click from ever returning. This closes it
            // after an unexpected opening, a failed assertion in the answer, or an answer that
            // leaves it open on purpose.
            if (editor->isVisible()) {
                editor->CancelButton->click();
            }
        });
        watcher.start();
    }

    void TearDown() override
    {
        // The watcher's handler dereferences grid, so it stops before the window is destroyed. The
        // window in turn goes before the base TearDown removes the trap and compares the errors.
        watcher.stop();
        grid.reset();
        GridTest::TearDown();
    }

    // Kept out of SetUp because the window loads the schedule when it is built, so a test has to
    // write its file first.
    void start() { grid = makeGrid(); }

    QString stored(const QString& section, const QString& key) const
    {
        // The default text keeps an absent key from passing for an empty value.
        return GetPrivateProfileString(section, key, QStringLiteral("<missing>"), scheduleFile());
    }

    // Saves event n as the editor does on Finished: its keys, then its description.
    void saveEventAsEditor(int n)
    {
        const QString file = scheduleFile();
        const QString section = QStringLiteral("Event%1").arg(n);
        // A failing ASSERT here leaves only this helper; the calling answer goes on and still
        // closes the editor.
        ASSERT_TRUE(WritePrivateProfileString(section, QStringLiteral("Program"), QStringLiteral("/bin/true"), file));
        ASSERT_TRUE(WritePrivateProfileString(section, QStringLiteral("Frequency"), QStringLiteral("DAILY"), file));
        ASSERT_TRUE(WritePrivateProfileString(section, QStringLiteral("StartTime"), QStringLiteral("10:30 AM"), file));
        ASSERT_TRUE(WritePrivateProfileString(section, QStringLiteral("StartDate"), QStringLiteral("6/22/1997"), file));
        ASSERT_TRUE(WritePrivateProfileString(section, QStringLiteral("LastRun"), QStringLiteral("0"), file));
        // This entry is what puts the event in the list. MaxEventID is left alone: New has already
        // raised it, and the Modify tests use a number below it.
        ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("EventList"), section,
                                              QStringLiteral("Daily at 10:30 AM run /bin/true"), file));
    }

    // The event number each editor was opened with, in order.
    QStringList editorInits() const
    {
        QStringList found;
        const QLatin1String init("|SUB INIT|(ThisEventIndex=");
        for (const QString& call : trap.calls()) {
            const qsizetype at = call.indexOf(init);
            if (at >= 0) {
                // Keeps what follows the prefix, less the closing parenthesis:
                // "(ThisEventIndex=3)" yields "3".
                found.append(call.mid(at + init.size()).chopped(1));
            }
        }
        return found;
    }

    std::unique_ptr<frmScheduleGrid> grid;
    QTimer watcher;
    // Left empty by tests that expect no editor; one that opens then counts as a failure.
    std::function<void(frmScheduleEvent&)> answerEditor;
    int editorsOpened = 0;
    // Empty until an editor opens, so comparing it with true also fails when none did.
    std::optional<bool> timerActiveWhileOpen;
};

TEST_F(GridCommands, FirstNewCreatesTheFileAndUsesUpItsNumberWhenCancelled)
{
    start();
    QString maxWhileOpen;
    answerEditor = [&](frmScheduleEvent& editor) {
        maxWhileOpen = stored(QStringLiteral("Globals"), QStringLiteral("MaxEventID"));
        // The clock jumps from 3:00:00 to 3:04:30 PM, so the caption checked below can only come
        // from an update made after this point.
        clock.set(DateTime::fromParts(1997, 6, 22, 15, 4, 30));
        editor.CancelButton->click();
    };

    grid->NewEventButton->click();

    EXPECT_EQ(editorsOpened, 1);
    EXPECT_EQ(maxWhileOpen, QStringLiteral("1")) << "the number is written before the editor opens";
    EXPECT_EQ(timerActiveWhileOpen, true) << "the caption's clock stopped while the editor was open";
    EXPECT_EQ(editorInits(), QStringList{QStringLiteral("1")});
    EXPECT_EQ(stored(QStringLiteral("Globals"), QStringLiteral("MaxEventID")), QStringLiteral("1"));
    EXPECT_EQ(rowCount(grid->EventList), 0);
    EXPECT_FALSE(grid->ModifyEventButton->isEnabled());
    EXPECT_FALSE(grid->DeleteEventButton->isEnabled());
    EXPECT_TRUE(grid->TickTimer->isActive());
    EXPECT_EQ(grid->windowTitle(), QStringLiteral("Zentrova Chronodesk:  6/22/1997 3:04:30 PM"));
    EXPECT_TRUE(gridCalls().contains(QStringLiteral("SUB NEWEVENTBUTTON_CLICK|()")));

    // The next New takes the following number.
    answerEditor = [](frmScheduleEvent& editor) { editor.CancelButton->click(); };
    grid->NewEventButton->click();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(editorInits(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(stored(QStringLiteral("Globals"), QStringLiteral("MaxEventID")), QStringLiteral("2"));
}

TEST_F(GridCommands, NewReloadsWhatTheEditorSaved)
{
    // With events 2 and 5 listed and MaxEventID at 5, the new event gets 6: the gaps at 1, 3 and 4
    // are not reused.
    writeEvents(5, {2, 5});
    start();
    // Starts on the second row, so that ending on row 0 shows the reload moved the selection.
    setCurrentRow(grid->EventList, 1);
    answerEditor = [&](frmScheduleEvent& editor) {
        saveEventAsEditor(6);
        editor.CancelButton->click();
    };

    grid->NewEventButton->click();

    EXPECT_EQ(editorInits(), QStringList{QStringLiteral("6")});
    EXPECT_EQ(itemData(*grid), (std::vector<int>{2, 5, 6}));
    EXPECT_EQ(currentRow(grid->EventList), 0) << "a reload selects the first item";
    // The table counts from 1 and is indexed by position, not event number: event 6 sits at
    // position 3. The ASSERT guards the access below.
    ASSERT_EQ(EventTable.upperBound(), 3);
    EXPECT_EQ(EventTable(3).EventID, 6);
    EXPECT_TRUE(grid->TickTimer->isActive());
}

TEST_F(GridCommands, FirstNewStartsFromAnEmptyListAndEnablesTheCommands)
{
    start();
    answerEditor = [&](frmScheduleEvent& editor) {
        saveEventAsEditor(1);
        editor.CancelButton->click();
    };

    grid->NewEventButton->click();

    EXPECT_EQ(itemData(*grid), std::vector<int>{1});
    EXPECT_TRUE(grid->ModifyEventButton->isEnabled());
    EXPECT_TRUE(grid->DeleteEventButton->isEnabled());
}

TEST_F(GridCommands, ModifyOpensTheSelectedEventAndReselectsItsPosition)
{
    writeEvents(3, {1, 3});
    start();
    setCurrentRow(grid->EventList, 1);
    answerEditor = [&](frmScheduleEvent& editor) {
        // Meanwhile another event takes position 1.
        saveEventAsEditor(2);
        clock.set(DateTime::fromParts(1997, 6, 22, 15, 6, 0));
        editor.CancelButton->click();
    };

    grid->ModifyEventButton->click();

    EXPECT_EQ(editorsOpened, 1);
    EXPECT_EQ(editorInits(), QStringList{QStringLiteral("3")}) << "the item data names the event";
    EXPECT_EQ(timerActiveWhileOpen, true) << "the caption's clock stopped while the editor was open";
    EXPECT_EQ(itemData(*grid), (std::vector<int>{1, 2, 3}));
    // Row 1 held event 3 before the reload and holds event 2 after it: Modify restores the
    // position, not the event.
    EXPECT_EQ(currentRow(grid->EventList), 1);
    EXPECT_TRUE(rowSelected(grid->EventList, 1));
    EXPECT_TRUE(grid->TickTimer->isActive());
    EXPECT_EQ(grid->windowTitle(), QStringLiteral("Zentrova Chronodesk:  6/22/1997 3:06:00 PM"));
    EXPECT_TRUE(gridCalls().contains(QStringLiteral("SUB MODIFYEVENTBUTTON_CLICK|()")));
}

// An event falls due while the editor is open: nothing starts while it is open, the caption's clock goes
// on, and once it has closed, a minute after the start time, the event starts once.
TEST_F(GridCommands, EventDueWhileTheEditorIsOpenStartsOnceAfterItCloses)
{
    const QString page = dir.filePath(QStringLiteral("page.htm"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    writeSchedule(QStringLiteral("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=page\n[Event1]\nProgram=%1\n"
                                 "Frequency=DAILY\nStartTime=10:30 AM\nStartDate=6/22/1997\nLastRun=0\n")
                      .arg(page));
    QStringList opened;
    // Every path counts as having an association, so the page goes to the opener below, which
    // records it instead of launching anything.
    setAssociationLookup([](const QString&) { return true; });
    setDocumentOpener([&](const QString& path) {
        opened.append(path);
        return true;
    });
    // Calls the timer's handler directly with the clock set, so the test does not wait for real
    // time to pass.
    const auto tickAt = [&](int minute, int second) {
        clock.set(DateTime::fromParts(1997, 6, 23, 10, minute, second));
        grid->TickTimer_Timer();
    };
    start();
    tickAt(29, 50);
    setCurrentRow(grid->EventList, 0);
    QString captionWhileOpen;
    answerEditor = [&](frmScheduleEvent& editor) {
        // The two ticks pass the 10:30 start time and then the end of that minute, all while the
        // editor is open.
        tickAt(30, 5);
        tickAt(31, 15);
        captionWhileOpen = grid->windowTitle();
        EXPECT_TRUE(opened.isEmpty()) << "started while the editor was open";
        editor.CancelButton->click();
    };

    grid->ModifyEventButton->click();
    // Twenty-four more ticks, 10:31:16 to 10:31:39, give the late start its chance and would
    // expose a second one as an extra entry in opened.
    for (int second = 16; second < 40; ++second) {
        tickAt(31, second);
    }

    EXPECT_EQ(captionWhileOpen, QStringLiteral("Zentrova Chronodesk:  6/23/1997 10:31:15 AM"));
    EXPECT_EQ(opened, QStringList{page});
    setAssociationLookup(nullptr);
    // The opener holds a reference to the local list, so it must be removed before the test
    // returns.
    setDocumentOpener(nullptr);
}

TEST_F(GridCommands, ModifyWithNothingSelectedOnlyReloads)
{
    writeEvents(3, {1, 3});
    start();
    // Clears the selection but not the current index, so the command has to go by what is
    // selected.
    grid->EventList->clearSelection();
    // Written after the window has loaded events 1 and 3, so event 2 can appear in the list only
    // through a reload.
    saveEventAsEditor(2);

    grid->ModifyEventButton->click();

    EXPECT_EQ(editorsOpened, 0);
    EXPECT_EQ(itemData(*grid), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(nothingSelected(grid->EventList));
    EXPECT_TRUE(grid->TickTimer->isActive());
}

TEST_F(GridCommands, DoubleClickOnTheListIsModify)
{
    writeEvents(4, {4});
    start();
    answerEditor = [](frmScheduleEvent& editor) { editor.CancelButton->click(); };

    emit grid->EventList->doubleClicked(rowIndex(grid->EventList, 0));

    EXPECT_EQ(editorInits(), QStringList{QStringLiteral("4")});
    const QStringList calls = gridCalls();
    const qsizetype dblClick = calls.indexOf(QStringLiteral("SUB EVENTLIST_DBLCLICK|()"));
    ASSERT_GE(dblClick, 0);
    // The two calls must be adjacent: the double click goes straight to the Modify handler.
    EXPECT_EQ(calls.indexOf(QStringLiteral("SUB MODIFYEVENTBUTTON_CLICK|()"), dblClick), dblClick + 1);
    EXPECT_EQ(currentRow(grid->EventList), 0);
    EXPECT_TRUE(grid->TickTimer->isActive());
}

// A failing step of a command leaves it at once; once the failure is reported the timer runs again.
TEST_F(GridCommands, PositionGoneAfterTheReloadFailsThroughTheTrapAndTheTimerRunsAgain)
{
    writeEvents(3, {1, 3});
    start();
    setCurrentRow(grid->EventList, 1);
    answerEditor = [&](frmScheduleEvent& editor) {
        // Passing nullopt removes the key. Only event 1 is left after the reload, so row 1, which
        // Modify tries to select again, no longer exists.
        ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("EventList"), QStringLiteral("Event3"), std::nullopt,
                                              scheduleFile()));
        editor.CancelButton->click();
    };

    grid->ModifyEventButton->click();

    // Compared with the trap's errors in TearDown, so setting it after the click is early enough.
    expectedErrors = {380};
    EXPECT_EQ(itemData(*grid), std::vector<int>{1});
    EXPECT_TRUE(grid->TickTimer->isActive());
}

// The editor learns when the schedule file refuses its writes: it says so and stays open, nothing is lost.
TEST_F(GridCommands, RefusedSaveShowsSaveErrorAndKeepsTheEditorOpen)
{
    writeEvents(1, {1});
    start();
    setCurrentRow(grid->EventList, 0);
    bool refused = false;
    bool stillOpen = false;
    answerEditor = [&](frmScheduleEvent& editor) {
        // Lives until the answer returns, so the click on Finished falls within its lifetime.
        UnwritableFile unwritable(scheduleFile());
        refused = unwritable.active();
        if (refused) {
            editor.FinishedButton->click();
            // Read straight after the click, because the watcher cancels the editor as soon as
            // this answer returns.
            stillOpen = editor.isVisible();
        }
    };

    grid->ModifyEventButton->click();

    if (!refused) {
        // Skips only after the click has returned, when the watcher has already closed the editor.
        GTEST_SKIP() << "cannot make the schedule file unwritable here (chattr refused)";
    }
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Save Error"));
    EXPECT_EQ(prompter.shown[0].text,
              QStringLiteral("There was an error saving the event data. Please try again, or cancel."));
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Critical);
}

struct FailedNewCase
{
    const char* name;
    // Text, not a number, so that a case can store a value that does not parse.
    const char* maxEventID;
    QList<int> errors; // the load's failures, then the command's
};

// Names the case in test listings instead of dumping its bytes.
class FailedNew : public GridCommands, public ::testing::WithParamInterface<FailedNewCase>
{
};

TEST_P(FailedNew, OpensNoEditorAndTheTimerRunsAgain)
{
    writeSchedule(QStringLiteral("[Globals]\nMaxEventID=%1\n").arg(QLatin1String(GetParam().maxEventID)));
    start();

    grid->NewEventButton->click();

    expectedErrors = GetParam().errors;
    EXPECT_EQ(editorsOpened, 0);
    EXPECT_TRUE(grid->TickTimer->isActive());
    // A failed New leaves the stored number exactly as it was.
    EXPECT_EQ(stored(QStringLiteral("Globals"), QStringLiteral("MaxEventID")), QLatin1String(GetParam().maxEventID));
}

// "many" fails twice, once in the load and once in the command. 32767 loads without error and
// fails only when New needs the next number, which a signed 16-bit integer cannot hold.
INSTANTIATE_TEST_SUITE_P(Command, FailedNew,
                         ::testing::Values(FailedNewCase{"no_number", "many", {13, 13}},
                                           FailedNewCase{"past_the_last_number", "32767", {6}}),
                         CaseName());

} // namespace
