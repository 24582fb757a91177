#include "GridFixture.h"

#include "CatchUp.h"
#include "EventListAssist.h"
#include "ReadableText.h"
#include "RunHistory.h"
#include "RunOutput.h"
#include "Scheduler.h"
#include "frmRunHistory.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

namespace gridtest {
namespace {

class RunHistoryWindow : public GridTest
{
protected:
    QString historyFile() const { return dir.filePath(QStringLiteral("runs.tsv")); }
};

TEST_F(RunHistoryWindow, NewestFirstWithProgramResultAndExitStatusFailuresMarked)
{
    writeEvents(2, {1, 2});
    auto grid = makeGrid();
    AppendRun({"1997-06-22T10:30:00Z", "Event1", "/bin/true", "", "started", {}}, historyFile());
    AppendRun({"1997-06-22T10:30:00Z", "Event1", "/bin/true", "", "exit 3", "1997-06-22T10:30:04Z"}, historyFile());
    AppendRun({"1997-06-22T11:00:00Z", "Event2", "/bin/true", "", "started", {}}, historyFile());
    AppendRun({"1997-06-22T11:00:00Z", "Event2", "/bin/true", "", "exit 0", "1997-06-22T11:00:01Z"}, historyFile());
    AppendRun({"1997-06-22T12:00:00Z", "Event9", "/gone/job", "-x", "31", {}}, historyFile());
    AppendRun({"1997-06-22T12:05:00Z", "Event2", "/bin/true", "a b", "started (by hand)", {}}, historyFile());
    AppendRun({"1997-06-22T12:06:00Z", "Event2", "/bin/nothing", "", "2 (by hand)", {}}, historyFile());

    frmRunHistory window(grid.get(), historyFile());
    QTreeWidget* list = window.RunList;
    ASSERT_EQ(list->topLevelItemCount(), 5);
    const auto row = [&](int i) {
        QStringList texts;
        for (int c = 0; c < list->columnCount(); ++c) {
            texts.append(list->topLevelItem(i)->text(c));
        }
        return texts;
    };
    // The program and its arguments, never the list's description (which a later run changes).
    EXPECT_EQ(row(0), (QStringList{"1997-06-22 12:06:00", "/bin/nothing", "Not started (code 2) by hand", ""}));
    EXPECT_EQ(row(1), (QStringList{"1997-06-22 12:05:00", "/bin/true a b", "Started by hand", ""}));
    EXPECT_EQ(row(2), (QStringList{"1997-06-22 12:00:00", "/gone/job -x", "Not started (code 31)", ""}));
    EXPECT_EQ(row(3), (QStringList{"1997-06-22 11:00:00", "/bin/true", "Started", "0"}));
    EXPECT_EQ(row(4), (QStringList{"1997-06-22 10:30:00", "/bin/true", "Started", "3"}));
    EXPECT_FALSE(list->topLevelItem(0)->icon(0).isNull()) << "a refused start by hand is a failure";
    EXPECT_TRUE(list->topLevelItem(1)->icon(0).isNull()) << "a start by hand still running is none";
    EXPECT_FALSE(list->topLevelItem(2)->icon(0).isNull()) << "a refused start is a failure";
    EXPECT_TRUE(list->topLevelItem(3)->icon(0).isNull());
    EXPECT_FALSE(list->topLevelItem(4)->icon(0).isNull()) << "exit 3 is a failure";

    window.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&window, &escape);
    EXPECT_FALSE(window.isVisible()) << "Esc closes it";
}

// The pane under the list shows what the selected run printed, as text that shows every byte and obeys none,
// and follows a run that is still going; the list takes in new starts and ends while the window is open.
TEST_F(RunHistoryWindow, OutputPaneShowsTheSelectedRunSafelyAndFollowsIt)
{
    const QString folder = dir.filePath(QStringLiteral("output"));
    const QString stamp = QStringLiteral("1997-06-22T10:30:00Z");
    AppendRun({"1997-06-22T10:00:00Z", "Event2", "/bin/true", "", "started", {}}, historyFile());
    AppendRun({stamp, "Event1", "/opt/job", "-v", "started", {}}, historyFile());
    const QString output = RunOutputFile(stamp, QStringLiteral("Event1"), folder);
    QByteArray printed = QByteArray("an earlier line\n").repeated(100) + "\x1b[31m<b>red</b>&amp;\x1b]0;title\x07\r";
    printed += '\0';
    printed += "\xff\xc2\x9b\xe2\x80\xae\n";
    {
        RunOutputWriter writer(output);
        writer.append(printed);
    }

    frmRunHistory window(nullptr, historyFile(), folder);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.OutputPane->isReadOnly());
    ASSERT_EQ(window.RunList->currentItem(), window.RunList->topLevelItem(0)) << "the newest run is shown first";
    QScrollBar* bar = window.OutputPane->verticalScrollBar();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }, 1000))
        << "from its last line";
    const QString shown = window.OutputPane->toPlainText();
    EXPECT_EQ(shown, VisibleOutputText(printed));
    EXPECT_TRUE(shown.contains(QStringLiteral("<b>red</b>&amp;"))) << "markup stays text";
    for (const QChar c : shown) {
        EXPECT_TRUE(c == QLatin1Char('\n') ||
                    (c.unicode() >= 0x20 && c.unicode() != 0x7f && !(c.unicode() >= 0x80 && c.unicode() <= 0x9f) &&
                     c.category() != QChar::Other_Format))
            << "control U+" << std::hex << int(c.unicode()) << " reached the window";
    }

    // The run goes on printing, then ends; another starts.
    QFile more(output);
    ASSERT_TRUE(more.open(QIODevice::Append));
    more.write("second line\n");
    more.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.OutputPane->toPlainText().endsWith("second line\n"); }, 3000));
    AppendRun({stamp, "Event1", "/opt/job", "-v", "exit 0", "1997-06-22T10:31:00Z"}, historyFile());
    AppendRun({"1997-06-22T11:00:00Z", "Event2", "/bin/true", "", "started", {}}, historyFile());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.RunList->topLevelItemCount() == 3; }, 3000));
    ASSERT_NE(window.RunList->currentItem(), nullptr);
    EXPECT_EQ(window.RunList->currentItem()->text(1), QStringLiteral("/opt/job -v")) << "the selection stays";
    EXPECT_EQ(window.RunList->currentItem()->text(3), QStringLiteral("0")) << "its end came in";

    // A run whose program printed nothing that was kept (a document, or a start before output was kept).
    window.RunList->setCurrentItem(window.RunList->topLevelItem(2));
    EXPECT_EQ(window.OutputPane->toPlainText(), QStringLiteral("(No output was kept for this run.)"));
}

// A run that printed 3 MiB: the pane holds the last mebibyte the file keeps and opens on its last line.
TEST_F(RunHistoryWindow, OutputPaneOpensOnTheLastLineOfALongRun)
{
    const QString folder = dir.filePath(QStringLiteral("output"));
    const QString stamp = QStringLiteral("1997-06-22T10:30:00Z");
    AppendRun({stamp, "Event1", "/opt/job", "", "started", {}}, historyFile());
    AppendRun({stamp, "Event1", "/opt/job", "", "exit 2", "1997-06-22T10:31:00Z"}, historyFile());
    {
        RunOutputWriter writer(RunOutputFile(stamp, QStringLiteral("Event1"), folder));
        for (int i = 0; i < 3 * 1024; ++i) {
            writer.append(QByteArray("a kilobyte of output, line ") + QByteArray::number(i).rightJustified(4, '0') +
                          QByteArray(991, '.') + '\n');
            writer.flush();
        }
        writer.append("failed: status 2\n");
    }

    frmRunHistory window(nullptr, historyFile(), folder);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString shown = window.OutputPane->toPlainText();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("failed: status 2\n")));
    EXPECT_LE(shown.size(), 1024 * 1024);
    EXPECT_FALSE(shown.contains(QStringLiteral("line 1000."))) << "older than the last mebibyte";
    QScrollBar* bar = window.OutputPane->verticalScrollBar();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }, 1000));
}

TEST_F(RunHistoryWindow, EmptyHistorySaysSo)
{
    frmRunHistory window(nullptr, historyFile());
    ASSERT_EQ(window.RunList->topLevelItemCount(), 1);
    EXPECT_EQ(window.RunList->topLevelItem(0)->text(1), QStringLiteral("No run has been recorded yet."));
}

TEST_F(RunHistoryWindow, ListOffersHistoryAndMissedStartsAndShowsTheNextStart)
{
    writeEvents(2, {1, 2});
    auto grid = makeGrid();
    auto* assist = grid->EventList->findChild<EventListAssist*>();
    ASSERT_NE(assist, nullptr);
    // 3:00 PM on 22 June 1997: the next 10:30 AM is tomorrow's.
    EXPECT_EQ(assist->toolTipFor(0), QStringLiteral("Next start: Monday, June 23, 1997 at 10:30 AM"));
    EXPECT_TRUE(assist->toolTipFor(5).isEmpty());

    EXPECT_EQ(grid->EventList->contextMenuPolicy(), Qt::CustomContextMenu);
    QStringList entries;
    bool catchUpChecked = true;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu) {
            for (QAction* action : menu->actions()) {
                entries.append(action->text());
                if (action->isCheckable()) {
                    catchUpChecked = action->isChecked();
                }
            }
            menu->close();
        }
    });
    const QRect first = grid->EventList->visualRect(rowIndex(grid->EventList, 1));
    emit grid->EventList->customContextMenuRequested(first.center());
    EXPECT_EQ(entries, (QStringList{"Run &Now", "&Disable", "", "Run &History...", "Run &Missed Starts"}));
    EXPECT_FALSE(catchUpChecked);

    assist->setCatchUp(1, true);
    EXPECT_EQ(schedulefile::key(scheduleFile(), "Event2", "CatchUp"), QStringLiteral("1"));
    EXPECT_TRUE(assist->catchUpOf(1));
    EXPECT_FALSE(assist->catchUpOf(0));
    assist->setCatchUp(1, false);
    EXPECT_EQ(schedulefile::key(scheduleFile(), "Event2", "CatchUp"), QStringLiteral("<missing>"));
}

// What the list's menu offers for the event under the pointer: its entries, each with the event it acts on.
QStringList menuEntries(QListView* list, const QPoint& at, const QString& choose = QString())
{
    QStringList entries;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            return;
        }
        for (QAction* action : menu->actions()) {
            entries.append(action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
            if (action->text() == choose) {
                menu->setActiveAction(action);
            }
        }
        if (choose.isEmpty()) {
            menu->close();
        } else {
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    emit list->customContextMenuRequested(at);
    return entries;
}

// Run Now and Disable act on the event under the pointer, or the selected one; with neither they are off.
// A disabled event stays in the list, drawn in the disabled text colour, and says so in its tooltip.
TEST_F(RunHistoryWindow, ListMenuStartsNowAndDisablesAndEnables)
{
    writeEvents(2, {1, 2});
    auto grid = makeGrid();
    auto* assist = grid->EventList->findChild<EventListAssist*>();
    ASSERT_NE(assist, nullptr);
    QListView* list = grid->EventList;
    const QPoint second = list->visualRect(rowIndex(list, 1)).center();
    const QPoint below(5, list->viewport()->height() - 3);

    setCurrentRow(list, -1);
    EXPECT_EQ(menuEntries(list, below),
              (QStringList{"Run &Now (off)", "&Disable (off)", "", "Run &History...", "Run &Missed Starts (off)"}));
    setCurrentRow(list, 0);
    EXPECT_EQ(menuEntries(list, below).mid(0, 2), (QStringList{"Run &Now", "&Disable"})) << "the selected one";

    const QString before = scheduleText();
    menuEntries(list, second, QStringLiteral("&Disable"));
    EXPECT_EQ(schedulefile::key(scheduleFile(), "Event2", "Disabled"), QStringLiteral("1"));
    EXPECT_EQ(itemData(*grid), (std::vector<int>{1, 2})) << "it stays listed";
    EXPECT_EQ(assist->toolTipFor(1), QStringLiteral("Disabled"));
    const QVariant foreground = rowIndex(list, 1).data(Qt::ForegroundRole);
    ASSERT_TRUE(foreground.canConvert<QBrush>());
    EXPECT_EQ(
        foreground.value<QBrush>().color().rgb(),
        readableOn(list->palette().color(QPalette::Disabled, QPalette::Text),
                   {list->palette().color(QPalette::Base), list->palette().color(QPalette::Inactive, QPalette::Base),
                    list->palette().color(QPalette::AlternateBase)})
            .rgb());
    EXPECT_FALSE(rowIndex(list, 0).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(menuEntries(list, second).at(1), QStringLiteral("&Enable"));

    // Run Now starts the disabled event, by hand, and the schedule stays as it was.
    const qsizetype runsBefore = ReadRuns().size();
    menuEntries(list, second, QStringLiteral("Run &Now"));
    const QList<RunLine> runs = ReadRuns();
    ASSERT_EQ(runs.size(), runsBefore + 1);
    EXPECT_EQ(runs.last().section, QStringLiteral("Event2"));
    EXPECT_EQ(runs.last().result, QStringLiteral("started (by hand)"));
    EXPECT_EQ(schedulefile::key(scheduleFile(), "Event2", "LastRun"), QStringLiteral("0"));

    menuEntries(list, second, QStringLiteral("&Enable"));
    EXPECT_EQ(scheduleText(), before) << "only the Disabled line came and went";
    EXPECT_FALSE(rowIndex(list, 1).data(Qt::ForegroundRole).isValid());
    EXPECT_NE(assist->toolTipFor(1), QStringLiteral("Disabled"));
}

// The ticks go on while the list's menu is open: a reload meanwhile (another program changed the file) may put
// another event at the row the menu was opened on. The choice still goes to the event the menu was opened for.
TEST_F(RunHistoryWindow, MissedStartsChoiceGoesToTheEventTheMenuWasOpenedFor)
{
    writeEvents(2, {1, 2});
    auto grid = makeGrid();
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // Another program removes event 1 and adds event 3; the list is loaded again: row 1 is event 3 now.
        const QString file = scheduleFile();
        ASSERT_TRUE(
            WritePrivateProfileString(QStringLiteral("EventList"), QStringLiteral("Event1"), std::nullopt, file));
        ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("Globals"), QStringLiteral("MaxEventID"), "3", file));
        ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("EventList"), QStringLiteral("Event3"), "three", file));
        ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("Event3"), QStringLiteral("StartTime"), "11:00 AM", file));
        grid->SetupEventList();
        ASSERT_EQ(itemData(*grid), (std::vector<int>{2, 3}));
        menu->setActiveAction(menu->actions().at(4)); // Run Missed Starts
        QTest::keyClick(menu, Qt::Key_Return);
    });
    emit grid->EventList->customContextMenuRequested(
        grid->EventList->visualRect(rowIndex(grid->EventList, 1)).center());
    EXPECT_EQ(schedulefile::key(scheduleFile(), "Event2", "CatchUp"), QStringLiteral("1"));
    EXPECT_EQ(schedulefile::key(scheduleFile(), "Event3", "CatchUp"), QStringLiteral("<missing>"));
}

// An event whose start time does not convert keeps a blank table entry: no row (nor the space below the
// rows) shows a next start for it.
TEST_F(RunHistoryWindow, NoNextStartForAnEventThatDidNotLoad)
{
    writeSchedule(QStringLiteral("[Globals]\nMaxEventID=2\n[EventList]\nEvent1=broken\nEvent2=two\n") +
                  QString(eventText(1, QStringLiteral("/bin/true")))
                      .replace(QStringLiteral("10:30 AM"), QStringLiteral("half past")) +
                  eventText(2, QStringLiteral("/bin/true")));
    expectedErrors = {13}; // the load reports the time that is no time
    auto grid = makeGrid();
    ASSERT_EQ(EventTable(1).EventID, 0) << "the entry of the broken event stays blank";
    auto* assist = grid->EventList->findChild<EventListAssist*>();
    ASSERT_NE(assist, nullptr);
    EXPECT_TRUE(assist->toolTipFor(0).isEmpty());
    EXPECT_EQ(assist->toolTipFor(1), QStringLiteral("Next start: Monday, June 23, 1997 at 10:30 AM"));
    for (const int outside : {-1, 2}) {
        EXPECT_TRUE(assist->toolTipFor(outside).isEmpty()) << outside;
        EXPECT_FALSE(assist->catchUpOf(outside)) << outside;
    }
}

// The window started at 3:00 PM; the 10:30 AM start of that day passed while it was not running.
TEST_F(RunHistoryWindow, MissedStartRunsAtStartOnlyForEventsThatAskForIt)
{
    writeSchedule(QStringLiteral("[Globals]\nMaxEventID=2\n[EventList]\nEvent1=one\nEvent2=two\n") +
                  eventText(1, QStringLiteral("/bin/true")) + QStringLiteral("CatchUp=1\n") +
                  eventText(2, QStringLiteral("/bin/true")));
    auto grid = makeGrid();
    grid->TickTimer_Timer();
    clearProfileCache();
    EXPECT_NE(schedulefile::key(scheduleFile(), "Event1", "LastRun"), QStringLiteral("0")) << "made up";
    EXPECT_EQ(schedulefile::key(scheduleFile(), "Event2", "LastRun"), QStringLiteral("0")) << "not asked for";
    const QString lastRun = schedulefile::key(scheduleFile(), "Event1", "LastRun");
    clock.advance(60);
    grid->TickTimer_Timer();
    clearProfileCache();
    EXPECT_EQ(schedulefile::key(scheduleFile(), "Event1", "LastRun"), lastRun) << "once";
}

} // namespace
} // namespace gridtest
