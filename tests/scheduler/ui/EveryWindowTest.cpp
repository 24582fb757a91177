// Every window and dialog of the scheduler, Qt's own included, opened as the program opens it and checked on
// the screen: it lies wholly inside the screen's available area, every text in it reads in a light and in a
// dark palette, and every underlined letter works. CTest runs this program at 1x and at 2x on a 1280 × 800
// screen, and at 1x on a small one.

#include "CaseName.h"
#include "EveryWindowChecks.h"
#include "GridFixture.h"

#include "MessageBoxPrompter.h"
#include "PickPathForm.h"
#include "PrintModule.h"
#include "ReadableText.h"
#include "RunHistory.h"
#include "RunOutput.h"
#include "frmFAILSAFE.h"
#include "frmRunHistory.h"
#include "frmScheduleEvent.h"
#include "frmScheduleTime.h"

#include <QPrinter>
#include <QPushButton>

#include <algorithm>
#include <functional>

namespace {

using gridtest::GridTest;

class EveryWindow;

// One window: how the program opens it. `check` runs on it while it is on the screen.
struct WindowCase
{
    const char* name;
    std::function<void(EveryWindow&, const std::function<void(QWidget*)>& check)> open;
};

// The table's openers reach the fixture's pieces, so those are public.
class EveryWindow : public GridTest, public ::testing::WithParamInterface<WindowCase>
{
public:
    using GridTest::scheduleFile;

protected:
    void SetUp() override
    {
        GridTest::SetUp();
        startPalette = QApplication::palette();
        keepTextReadable(); // as the program does at start
        writeEvents(2, {1, 2});
        // A disabled event's row is drawn in its own colour, which must read as well.
        ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("Event2"), QStringLiteral("Disabled"), QStringLiteral("1"),
                                              scheduleFile()));
        grid = makeGrid();
        gridtest::setCurrentRow(grid->EventList, 0); // a selected row shows in the selection's colours
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

    void TearDown() override
    {
        setPrompter(&prompter);
        grid.reset();
        QApplication::setPalette(startPalette);
        GridTest::TearDown();
    }

public:
    // The platform's message boxes and file dialog, not the scripted ones.
    void useRealDialogs() { setPrompter(&messageBoxes); }

    // Opens a modal window with `open` and checks it while it is up.
    static void checkModal(const std::function<void()>& open, const std::function<void(QWidget*)>& check)
    {
        windowcheck::inspectNextModal(check);
        open();
    }

    QString historyFile() const { return dir.filePath(QStringLiteral("runs.tsv")); }

    std::unique_ptr<frmScheduleGrid> grid;
    MessageBoxPrompter messageBoxes;
    QPalette startPalette;
};

// A long description, as a command line with many missions makes one.
QString longDescription()
{
    return QStringLiteral("Daily at 10:30 AM run /opt/zentrova/engine/zv.exe START(") +
           QStringLiteral("/srv/missions/NIGHTLY-BACKUP.MIS,").repeated(4) + QStringLiteral(") RETRY(3,60) HANGUP");
}

const WindowCase windowCases[] = {
    {"main window", [](EveryWindow& t, const auto& check) { check(t.grid.get()); }},
    {"event editor",
     [](EveryWindow& t, const auto& check) {
         frmScheduleEvent editor(t.grid.get());
         EveryWindow::checkModal([&] { editor.Init(1); }, check);
     }},
    {"schedule time dialog",
     [](EveryWindow& t, const auto& check) {
         frmScheduleTime time(t.grid.get());
         EveryWindow::checkModal([&] { time.Init(1); }, check);
     }},
    {"folder picker",
     [](EveryWindow& t, const auto& check) {
         PickPathForm picker(t.grid.get());
         EveryWindow::checkModal([&] { picker.exec(); }, check);
     }},
    {"error report",
     [](EveryWindow&, const auto& check) {
         ErrorRecord record;
         record.category = QStringLiteral("General run-time error");
         record.module = QStringLiteral("FRMSCH~1");
         record.procedure = QStringLiteral("SUB TICKTIMER_TIMER");
         record.number = 53;
         record.description = QStringLiteral("File not found");
         record.calls = {QStringLiteral("1 FRMSCH~1 SUB TICKTIMER_TIMER()")};
         record.logFile = QStringLiteral("/home/someone/.local/state/zvcron/ZVERROR.LOG");
         frmFAILSAFE report;
         report.nsCtrlGoto->hide();
         report.nsCtrlMore->hide();
         report.centerOnScreen();
         report.showRecord(record);
         EveryWindow::checkModal([&] { report.exec(); }, check);
     }},
    {"run history",
     [](EveryWindow& t, const auto& check) {
         ASSERT_TRUE(WritePrivateProfileString(ScheduleKeys::EventList, QStringLiteral("Event1"), longDescription(),
                                               t.scheduleFile()));
         for (int i = 0; i < 40; ++i) {
             AppendRun({QStringLiteral("1997-06-22T10:30:00Z"),
                        QStringLiteral("Event1"),
                        QStringLiteral("/bin/true"),
                        QString(),
                        QStringLiteral("started"),
                        {}},
                       t.historyFile());
             AppendRun({QStringLiteral("1997-06-22T10:30:00Z"), QStringLiteral("Event1"), QStringLiteral("/bin/true"),
                        QString(), QStringLiteral("signal 9"), QStringLiteral("1997-06-22T10:31:00Z")},
                       t.historyFile());
         }
         // The selected run printed something, control characters included: the output pane shows it.
         const QString outputFolder = t.historyFile() + QStringLiteral(".output");
         RunOutputWriter output(
             RunOutputFile(QStringLiteral("1997-06-22T10:30:00Z"), QStringLiteral("Event1"), outputFolder));
         output.append(QByteArray("Backing up /srv/www to /backup/www-1997-06-22.tar\n")
                           .repeated(30)
                           .append("\x1b[31mtar: /srv/www/cache: Cannot open: Permission denied\x1b[0m\n"));
         output.flush();
         frmRunHistory history(t.grid.get(), t.historyFile(), outputFolder);
         history.RunList->setCurrentItem(history.RunList->topLevelItem(1)); // a failed run, selected
         EveryWindow::checkModal([&] { history.exec(); }, check);
     }},
    {"closing question",
     [](EveryWindow& t, const auto& check) {
         t.useRealDialogs();
         EveryWindow::checkModal(
             [&] {
                 msgBox(QStringLiteral("Closing Chronodesk will prevent it from running your scheduled events.  "
                                       "Shall I minimize program instead?"),
                        QStringLiteral("Confirm"), MsgIcon::Question, MsgButtons::YesNo, t.grid.get());
             },
             check);
     }},
    {"notice with a long path",
     [](EveryWindow& t, const auto& check) {
         t.useRealDialogs();
         const QString path = QStringLiteral("/srv/").append(QStringLiteral("deeply/nested/folder/").repeated(8)) +
                              QStringLiteral("nightly-backup-of-the-web-site.sh");
         EveryWindow::checkModal(
             [&] {
                 msgBox(path + QStringLiteral("\r\rFile not found.  Please correct path."),
                        QStringLiteral("Program File Not Found"), MsgIcon::Exclamation, MsgButtons::Ok, t.grid.get());
             },
             check);
     }},
    {"program file dialog",
     [](EveryWindow& t, const auto& check) {
         t.useRealDialogs();
         FileDialogRequest request;
         request.title = QStringLiteral("Open");
         request.filters = {QStringLiteral("Program Files (EXE COM BAT) (*.com *.bat *.exe)"),
                            QStringLiteral("All Files (*)")};
         request.runnableFilter = 0;
         EveryWindow::checkModal([&] { prompter().openFileName(request, t.grid.get()); }, check);
     }},
    {"print dialog",
     [](EveryWindow& t, const auto& check) {
         QPrinter printer;
         EveryWindow::checkModal([&] { printDialogSeam().choosePrinter(printer, t.grid.get()); }, check);
     }},
};

TEST_P(EveryWindow, OpensWhollyOnTheScreen)
{
    everywindow::expectWhollyOnScreen([this](const auto& check) { GetParam().open(*this, check); });
}

TEST_P(EveryWindow, EveryTextReadsInLightAndDarkPalettes)
{
    everywindow::expectReadableInLightAndDark([this](const auto& check) { GetParam().open(*this, check); });
}

TEST_P(EveryWindow, EveryUnderlinedLetterWorks)
{
    everywindow::expectEveryLetterWorks([this](const auto& check) { GetParam().open(*this, check); });
}

INSTANTIATE_TEST_SUITE_P(Scheduler, EveryWindow, ::testing::ValuesIn(windowCases), CaseName());

class RunHistoryPlace : public GridTest
{
};

// Where the run history opens: over the middle of the main window, moved only as far as the screen's edge
// asks; wherever the main window stands.
TEST_F(RunHistoryPlace, OpensCentredOverTheMainWindow)
{
    writeEvents(1, {1});
    auto main = makeGrid();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    const QRect area = windowcheck::availableArea(main.get());
    const struct
    {
        const char* name;
        QPoint mainCentre;
    } places[] = {
        {"middle of the screen", area.center()},
        {"top left corner", area.topLeft() + QPoint(main->frameGeometry().width() / 2, 40)},
        {"bottom right corner", area.bottomRight() - QPoint(main->frameGeometry().width() / 2, 40)},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        main->move(place.mainCentre - QPoint(main->frameGeometry().width() / 2, main->frameGeometry().height() / 2));
        QRect history;
        windowcheck::inspectNextModal([&](QWidget* window) {
            windowcheck::expectFits(window);
            history = window->frameGeometry();
        });
        frmRunHistory(main.get(), dir.filePath(QStringLiteral("runs.tsv"))).exec();
        // The middle it can have: the main window's, kept far enough from the edges for the whole window.
        const QPoint centre = main->frameGeometry().center();
        const int halfWidth = history.width() / 2;
        const int halfHeight = history.height() / 2;
        const QPoint expected(std::clamp(centre.x(), area.left() + halfWidth, area.right() - halfWidth),
                              std::clamp(centre.y(), area.top() + halfHeight, area.bottom() - halfHeight));
        EXPECT_LE((history.center() - expected).manhattanLength(), 3)
            << "opened at " << windowcheck::describe(history).toStdString() << ", main window at "
            << windowcheck::describe(main->frameGeometry()).toStdString();
    }
}

} // namespace
