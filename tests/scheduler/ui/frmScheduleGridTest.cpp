// The main window offscreen: start-up, the command line switch, Delete, the resize rules, the close question
// and the tick's caption clock. Every test works on a schedule file in its own temporary folder.

#include "CaseName.h"
#include "GridFixture.h"

#include "EventListBox.h"

#include "Profile.h"
#include "Twips.h"
#include "modFAILSAFE.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include <optional>

namespace {

using namespace gridtest;

// Items added in a run may wait outside the widget, but every call of the list box sees them, and they
// reach the widget in order with their event numbers.
// An index outside the list, pending items counted, fails with error 381 for the text and the number alike.
TEST(EventListBoxTest, AnIndexOutsideTheListIsABadPropertyIndex)
{
    QListView widget;
    EventListBox list(&widget);
    list.addItem(QStringLiteral("zero"), 0);
    list.beginAdding();
    list.addItem(QStringLiteral("one"), 1);
    EXPECT_EQ(list.itemText(1), QStringLiteral("one"));
    for (const int index : {-1, 2}) {
        SCOPED_TRACE(index);
        for (const bool text : {true, false}) {
            try {
                text ? (void)list.itemText(index) : (void)list.itemData(index);
                ADD_FAILURE() << (text ? "itemText" : "itemData") << " raised nothing";
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.number(), 381);
            }
        }
    }
    list.endAdding();
}

TEST(EventListBoxTest, ItemsAddedInARunAreSeenByEveryCallAndReachTheWidgetInOrder)
{
    QListView widget;
    EventListBox list(&widget);
    list.addItem(QStringLiteral("before"), 7);
    list.beginAdding();
    list.addItem(QStringLiteral("one"), 1);
    list.addItem(QStringLiteral("two"), 2);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.itemText(2), QStringLiteral("two"));
    list.addItem(QStringLiteral("three"), 3);
    EXPECT_EQ(list.itemData(3), 3);
    list.addItem(QStringLiteral("four"), 4);
    list.setCurrentIndex(4);
    EXPECT_EQ(list.currentIndex(), 4);
    list.addItem(QStringLiteral("five"), 5);
    list.removeItem(0);
    list.addItem(QStringLiteral("six"), 6);
    list.endAdding();

    QStringList texts;
    QList<int> data;
    for (int i = 0; i < rowCount(&widget); ++i) {
        texts << rowText(&widget, i);
        data << rowIndex(&widget, i).data(Qt::UserRole).toInt();
    }
    EXPECT_EQ(texts, (QStringList{"one", "two", "three", "four", "five", "six"}));
    EXPECT_EQ(data, (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(currentRow(&widget), 3);

    // A clear in a run drops what waits as well.
    list.beginAdding();
    list.addItem(QStringLiteral("gone"), 9);
    list.clear();
    list.endAdding();
    EXPECT_EQ(rowCount(&widget), 0);
}

TEST_F(GridTest, FirstStartWithoutScheduleFileShowsEmptyListAndDisablesModifyAndDelete)
{
    auto grid = makeGrid();

    EXPECT_EQ(grid->windowTitle(), QStringLiteral("Zentrova Chronodesk:  6/22/1997 3:00:00 PM"));
    EXPECT_EQ(Globals::ScheduleFile, scheduleFile());
    EXPECT_EQ(Globals::WindowsDir, dir.path());
    EXPECT_EQ(rowCount(grid->EventList), 0);
    EXPECT_TRUE(grid->NewEventButton->isEnabled());
    EXPECT_FALSE(grid->ModifyEventButton->isEnabled());
    EXPECT_FALSE(grid->DeleteEventButton->isEnabled());
    EXPECT_TRUE(grid->TickTimer->isActive());
    EXPECT_EQ(grid->TickTimer->interval(), 1000);
    // Loading reads only: the first write belongs to the first command.
    EXPECT_FALSE(QFile::exists(scheduleFile()));
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(GridTest, StartWithEventsListsThemAndEnablesTheCommands)
{
    writeEvents(5, {2, 5});
    auto grid = makeGrid();

    ASSERT_EQ(itemData(*grid), (std::vector<int>{2, 5}));
    EXPECT_EQ(rowText(grid->EventList, 0), QStringLiteral("Daily at 10:30 AM run /bin/true2"));
    EXPECT_EQ(currentRow(grid->EventList), 0);
    EXPECT_TRUE(grid->ModifyEventButton->isEnabled());
    EXPECT_TRUE(grid->DeleteEventButton->isEnabled());
    EXPECT_EQ(EventTable.upperBound(), 2);
}

TEST_F(GridTest, ProceduresReportTheMainWindowsTraceTexts)
{
    writeEvents(1, {1});
    auto grid = makeGrid();
    grid->show();
    ASSERT_TRUE(waitFor([&] { return grid->isVisible(); }));
    grid->TickTimer_Timer();
    grid->DeleteEventButton->click();

    const QStringList calls = gridCalls();
    for (const char* expected : {"SUB FORM_LOAD|()", "SUB SETUPEVENTLIST|()", "SUB FORM_RESIZE|()",
                                 "SUB TICKTIMER_TIMER|()", "SUB DELETEEVENTBUTTON_CLICK|()"}) {
        EXPECT_TRUE(calls.contains(QLatin1String(expected))) << expected;
    }
    EXPECT_EQ(calls.first(), QStringLiteral("SUB FORM_LOAD|()"));
    EXPECT_EQ(calls.at(1), QStringLiteral("SUB SETUPEVENTLIST|()"));
}

struct DesignModeCase
{
    const char* name;
    const char* commandLine;
    bool trapOff;
};

// Names the case in test listings instead of dumping its bytes.
class DesignModeTest : public GridTest, public ::testing::WithParamInterface<DesignModeCase>
{
};

TEST_P(DesignModeTest, OnlyTheExactSwitchTurnsTheTrapOff)
{
    auto grid = makeGrid(QString::fromUtf8(GetParam().commandLine));
    EXPECT_EQ(trapOff(), GetParam().trapOff);
}

INSTANTIATE_TEST_SUITE_P(Switch, DesignModeTest,
                         ::testing::Values(DesignModeCase{"slash_form", "/DESIGNMODE", true},
                                           DesignModeCase{"among_other_words", "one DESIGNMODE two", true},
                                           DesignModeCase{"inside_a_word", "xDESIGNMODEx", true},
                                           DesignModeCase{"lower_case", "designmode", false},
                                           DesignModeCase{"mixed_case", "/DesignMode", false},
                                           DesignModeCase{"no_command_line", "", false}),
                         CaseName());

struct DeleteCase
{
    const char* name;
    std::vector<int> listed; // MaxEventID is the highest of them
    int selectedRow;         // -1: nothing selected
    std::vector<int> remaining;
    std::optional<int> deleted;
};

// Names the case in test listings instead of dumping its bytes.
class DeleteTest : public GridTest, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(DeleteTest, DeletesTheSelectedEventFromFileListAndTable)
{
    const DeleteCase& c = GetParam();
    writeEvents(c.listed.back(), c.listed);
    auto grid = makeGrid();
    if (c.selectedRow < 0) {
        grid->EventList->clearSelection();
    } else {
        setCurrentRow(grid->EventList, c.selectedRow);
    }

    grid->DeleteEventButton->click();

    EXPECT_EQ(itemData(*grid), c.remaining);
    // Nothing is selected afterwards: another Delete must not take a neighbour the user never chose.
    EXPECT_TRUE(nothingSelected(grid->EventList));
    // The command states are not recomputed, even when the list has become empty.
    EXPECT_TRUE(grid->ModifyEventButton->isEnabled());
    EXPECT_TRUE(grid->DeleteEventButton->isEnabled());
    EXPECT_TRUE(grid->TickTimer->isActive());
    EXPECT_TRUE(prompter.shown.isEmpty()) << "Delete asks nothing";

    const QString file = scheduleFile();
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Globals"), QStringLiteral("MaxEventID"), QString(), file),
              QString::number(c.listed.back()));
    for (int n : c.listed) {
        const QString key = QStringLiteral("Event%1").arg(n);
        const bool gone = c.deleted == n;
        EXPECT_EQ(GetPrivateProfileString(QStringLiteral("EventList"), key, QString(), file).isEmpty(), gone) << n;
        EXPECT_EQ(scheduleText().contains(QStringLiteral("[%1]").arg(key)), !gone) << n;
    }

    // The table keeps every entry until the next reload; the deleted one is made inert.
    ASSERT_EQ(EventTable.upperBound(), int(c.listed.size()));
    for (int i = 1; i <= EventTable.upperBound(); ++i) {
        const EventType& entry = EventTable(i);
        if (c.deleted == entry.EventID) {
            EXPECT_EQ(entry.Frequency, QStringLiteral("ONETIME"));
            EXPECT_TRUE(entry.StartDate.isZero());
        } else {
            EXPECT_EQ(entry.Frequency, QStringLiteral("DAILY"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Command, DeleteTest,
                         ::testing::Values(DeleteCase{"the_only_event", {1}, 0, {}, 1},
                                           // The item data names the event, not the position.
                                           DeleteCase{"second_of_two_with_a_gap", {3, 7}, 1, {3}, 7},
                                           DeleteCase{"first_of_two", {3, 7}, 0, {7}, 3},
                                           DeleteCase{"nothing_selected", {3, 7}, -1, {3, 7}, std::nullopt}),
                         CaseName());

struct ResizeCase
{
    const char* name;
    int widthTwips, heightTwips;   // asked for (outer)
    int expectWidth, expectHeight; // kept (outer)
};

// Names the case in test listings instead of dumping its bytes.
class ResizeTest : public GridTest, public ::testing::WithParamInterface<ResizeCase>
{
};

TEST_P(ResizeTest, SnapsToTheSmallestSizeAndLaysTheControlsOut)
{
    const ResizeCase& c = GetParam();
    auto grid = makeGrid();
    grid->show();
    ASSERT_TRUE(waitFor([&] { return grid->isVisible(); }));

    resizeOuter(*grid, c.widthTwips, c.heightTwips);
    ASSERT_TRUE(waitFor([&] {
        return grid->outerWidthTwips() == c.expectWidth && grid->outerHeightTwips() == c.expectHeight;
    })) << grid->outerWidthTwips()
        << " x " << grid->outerHeightTwips();
    // Settled: no further pass changes it.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(grid->outerWidthTwips(), c.expectWidth);
    EXPECT_EQ(grid->outerHeightTwips(), c.expectHeight);

    // Label 360 above the bottom of the client area, buttons 560 above the label and centred on the outer
    // width as a group of 1812 + 140 + 1812 + 140 + 1812 = 5716, the list as wide as the client area less its
    // margins and down to 120 above the buttons.
    const int clientWidth = pixelsToTwips(grid->width());
    const int labelTop = pixelsToTwips(grid->height()) - 360;
    const int rowTop = labelTop - 560;
    const int newLeft = (c.expectWidth - 5716) / 2;
    EXPECT_EQ(grid->StartupLabel->geometry(),
              QRect(twipsToPixels(612), twipsToPixels(labelTop), twipsToPixels(6132), twipsToPixels(228)));
    EXPECT_EQ(grid->NewEventButton->geometry(),
              QRect(twipsToPixels(newLeft), twipsToPixels(rowTop), twipsToPixels(1812), twipsToPixels(444)));
    EXPECT_EQ(grid->ModifyEventButton->geometry(),
              QRect(twipsToPixels(newLeft + 1952), twipsToPixels(rowTop), twipsToPixels(1812), twipsToPixels(444)));
    EXPECT_EQ(grid->DeleteEventButton->geometry(),
              QRect(twipsToPixels(newLeft + 3904), twipsToPixels(rowTop), twipsToPixels(1812), twipsToPixels(444)));
    EXPECT_EQ(grid->EventList->geometry(), QRect(twipsToPixels(192), twipsToPixels(360),
                                                 twipsToPixels(clientWidth - 384), twipsToPixels(rowTop - 120 - 360)));
    EXPECT_EQ(grid->ScheduledLabel->geometry(),
              QRect(twipsToPixels(216), twipsToPixels(108), twipsToPixels(5136), twipsToPixels(192)));
}

INSTANTIATE_TEST_SUITE_P(Window, ResizeTest,
                         ::testing::Values(ResizeCase{"too_small_both_ways", 3000, 1200, 6000, 2460},
                                           ResizeCase{"too_low", 7500, 1500, 7500, 2460},
                                           ResizeCase{"too_narrow", 4500, 3600, 6000, 3600},
                                           ResizeCase{"exactly_the_minimum", 6000, 2460, 6000, 2460},
                                           ResizeCase{"larger_than_designed", 9000, 4500, 9000, 4500}),
                         CaseName());

// A resize pass lays the controls out again unless the window is minimised. The platform ignores size
// changes of a minimised window, so the pass is sent directly after a control has been moved away.
TEST_F(GridTest, ResizePassLeavesAMinimisedWindowAlone)
{
    auto grid = makeGrid();
    grid->show();
    resizeOuter(*grid, 9000, 4500);
    ASSERT_TRUE(waitFor([&] { return grid->outerWidthTwips() == 9000 && grid->outerHeightTwips() == 4500; }));
    const QRect laidOut = grid->NewEventButton->geometry();
    const QRect elsewhere(1, 1, 10, 10);

    grid->showMinimized();
    ASSERT_TRUE(waitFor([&] { return grid->isMinimized(); }));
    grid->NewEventButton->setGeometry(elsewhere);
    QResizeEvent whileMinimised(grid->size(), grid->size());
    QCoreApplication::sendEvent(grid.get(), &whileMinimised);
    EXPECT_EQ(grid->NewEventButton->geometry(), elsewhere);

    grid->showNormal();
    ASSERT_TRUE(waitFor([&] { return !grid->isMinimized(); }));
    grid->NewEventButton->setGeometry(elsewhere);
    QResizeEvent restored(grid->size(), grid->size());
    QCoreApplication::sendEvent(grid.get(), &restored);
    EXPECT_EQ(grid->NewEventButton->geometry(), laidOut);
}

struct CloseCase
{
    const char* name;
    bool withEvent;
    std::optional<MsgAnswer> answer; // none: no question expected
    bool closes;
    bool minimises = false;
};

// Names the case in test listings instead of dumping its bytes.
class CloseTest : public GridTest, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(CloseTest, AsksWhileEventsAreListed)
{
    const CloseCase& c = GetParam();
    if (c.withEvent) {
        writeEvents(1, {1});
    }
    auto grid = makeGrid();
    grid->show();
    ASSERT_TRUE(waitFor([&] { return grid->isVisible(); }));
    if (c.answer) {
        prompter.answer(*c.answer);
    }

    EXPECT_EQ(grid->close(), c.closes);

    if (c.answer) {
        ASSERT_EQ(prompter.shown.size(), 1);
        const ShownMessage& question = prompter.shown.first();
        EXPECT_EQ(question.text, QStringLiteral("Closing Chronodesk will prevent it from running your scheduled "
                                                "events.  Shall I minimize program instead?"));
        EXPECT_EQ(question.title, QStringLiteral("Confirm"));
        EXPECT_EQ(question.icon, MsgIcon::Question);
        EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    } else {
        EXPECT_TRUE(prompter.shown.isEmpty());
    }
    if (c.closes) {
        EXPECT_FALSE(grid->isVisible());
        EXPECT_FALSE(grid->TickTimer->isActive());
    } else {
        // Still running, minimised when asked to be, and the tick goes on.
        if (c.minimises) {
            EXPECT_TRUE(waitFor([&] { return grid->isMinimized(); }));
        } else {
            EXPECT_FALSE(grid->isMinimized());
        }
        EXPECT_TRUE(grid->isVisible());
        EXPECT_TRUE(grid->TickTimer->isActive());
    }
}

INSTANTIATE_TEST_SUITE_P(Window, CloseTest,
                         ::testing::Values(CloseCase{"yes_minimises_and_keeps_running", true, MsgAnswer::Yes, false,
                                                     true},
                                           // Esc or the question's close box: the closing is called off.
                                           CloseCase{"dismissed_keeps_running", true, MsgAnswer::Cancel, false},
                                           CloseCase{"no_ends", true, MsgAnswer::No, true},
                                           CloseCase{"empty_list_ends_without_asking", false, std::nullopt, true}),
                         CaseName());

TEST_F(GridTest, TickRefreshesTheCaptionAndLeavesTheTimerRunning)
{
    writeEvents(1, {1});
    auto grid = makeGrid();
    clock.set(DateTime::fromParts(1997, 6, 23, 9, 5, 7));

    grid->TickTimer_Timer();

    EXPECT_EQ(grid->windowTitle(), QStringLiteral("Zentrova Chronodesk:  6/23/1997 9:05:07 AM"));
    EXPECT_TRUE(grid->TickTimer->isActive());
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(GridTest, TickHandsTheDueEventToTheLaunchOncePerMinute)
{
    // A missing program is the launch path that needs no real process: it is reported and counts as run.
    QString text = QStringLiteral("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=old description\n");
    text += eventText(1, dir.filePath(QStringLiteral("missing-program")));
    writeSchedule(text);
    auto grid = makeGrid();
    clock.set(DateTime::fromParts(1997, 6, 23, 10, 30, 12));

    grid->TickTimer_Timer();
    grid->TickTimer_Timer();

    ASSERT_EQ(prompter.shown.size(), 1) << "reported once in its minute";
    EXPECT_EQ(prompter.shown.first().title, QStringLiteral("Program Not Found"));
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Event1"), QStringLiteral("LastRun"), QString(), scheduleFile()),
              QStringLiteral("6/23/1997 10:30:12 AM"));
    EXPECT_TRUE(grid->TickTimer->isActive());
}

} // namespace
