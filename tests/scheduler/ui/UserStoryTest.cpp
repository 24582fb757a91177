// A user's whole road through the windows, offscreen: New in the main window, the editor with its folder
// picker and time dialog, Finished, and the main window's own one-second timer starting the program.

#include "EditorTestSupport.h"

#include "FakeClock.h"
#include "PickPathForm.h"
#include "frmScheduleEvent.h"
#include "frmScheduleGrid.h"
#include "frmScheduleTime.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Points WINDIR at a folder under the test's own path for the length of each test and puts the
// earlier value back afterwards, because the environment is shared by the whole process.
class UserStory : public ScheduleFixture
{
protected:
    void SetUp() override
    {
        ScheduleFixture::SetUp();
        previousWindir = qgetenv("WINDIR");
        qputenv("WINDIR", path(QStringLiteral("windows")).toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("WINDIR", previousWindir);
        ScheduleFixture::TearDown();
    }

    QByteArray previousWindir;
};

TEST_F(UserStory, NewEventThroughTheWindowsIsStartedByTheTimerInItsMinute)
{
    // Half a minute before the event is due. Only the time of day is faked; the grid's timer ticks
    // in real time.
    FakeClock clock(DateTime::fromParts(2026, 12, 16, 10, 29, 30));

    // The engine: a stand-in program that records its arguments, and one mission in its folder.
    const QString engine = makeFolder(QStringLiteral("engine"), {"SITE.MIS"});
    const QString marker = path(QStringLiteral("ran.txt"));
    {
        QFile script(QDir(engine).filePath(QStringLiteral("zv.exe")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The shell creates the marker file when the script starts, so its existence proves a
        // start and its content shows the arguments.
        script.write("#!/bin/sh\necho \"$@\" > '" + marker.toLocal8Bit() + "'\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    }
    setEngineFolder(engine);

    // The second argument has no extension; the grid adds .ini to it to get the schedule file
    // checked below.
    frmScheduleGrid grid({QString(), path(QStringLiteral("zvcron"))});
    grid.show();
    ASSERT_EQ(Globals::ScheduleFile, path(QStringLiteral("zvcron.ini")));
    ASSERT_EQ(grid.EventList->model()->rowCount(), 0);

    QDir::setCurrent(engine); // where the folder picker opens
    // Each handler is installed just before the click that opens its dialog, since that click
    // returns only after the dialog has closed. The picker and time handlers are therefore set up
    // inside the editor's own.
    whenModal<frmScheduleEvent>([](frmScheduleEvent& editor) {
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Schedule Event"));
        whenModal<PickPathForm>([](PickPathForm& picker) { picker.OKButton->click(); });
        editor.BrowseMissionsButton->click();
        editor.ToRunButton->click();
        editor.CloseCheck->click();
        whenModal<frmScheduleTime>([](frmScheduleTime& time) {
            time.DailyRadio->click();
            time.TimeText->setText(QStringLiteral("10:30 AM"));
            time.OKButton->click();
        });
        editor.TimeButton->click();
        editor.FinishedButton->click();
    });
    grid.NewEventButton->click();

    EXPECT_TRUE(prompts.shown.isEmpty());
    const QString program = QDir(engine).filePath(QStringLiteral("zv.exe"));
    ASSERT_EQ(grid.EventList->model()->rowCount(), 1);
    EXPECT_EQ(grid.EventList->model()->index(0, 0).data().toString(),
              QStringLiteral("Daily at 10:30 AM run ") + program + QStringLiteral(" START(SITE.MIS) CLOSE"));
    EXPECT_TRUE(grid.TickTimer->isActive());
    EXPECT_EQ(stored("Globals", "MaxEventID"), QStringLiteral("1"));

    // Nothing runs before its minute; in the minute the timer's tick starts the program.
    QElapsedTimer waited;
    waited.start();
    // At least one tick of the one-second timer falls into this wait while the fake clock still
    // says 10:29:30.
    while (waited.elapsed() < 1500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_FALSE(QFile::exists(marker));

    // Two seconds into the minute, so the start cannot depend on a tick hitting 10:30:00 exactly.
    clock.set(DateTime::fromParts(2026, 12, 16, 10, 30, 2));
    waited.restart();
    QByteArray arguments;
    // Waits for content, not just for the file, because the shell creates it empty before echo
    // writes. The deadline of 15 seconds ends the loop if nothing starts.
    while (waited.elapsed() < 15000 && arguments.isEmpty()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QFile ran(marker);
        if (ran.open(QIODevice::ReadOnly)) {
            arguments = ran.readAll().trimmed();
        }
    }
    EXPECT_EQ(arguments, QByteArray("START(SITE.MIS) CLOSE"));
    EXPECT_EQ(grid.EventList->model()->index(0, 0).data().toString(),
              QStringLiteral("Daily at 10:30 AM run ") + program +
                  QStringLiteral(" START(SITE.MIS) CLOSE. Last run on Wednesday, "
                                 "December 16, 2026"));
    grid.TickTimer->stop();
}

} // namespace
