#pragma once

// The main window's test fixture: a schedule file and a Windows folder in a temporary folder, a fixed
// clock, scripted message boxes and a trace trap that records every traced call and failure.

#include "frmScheduleGrid.h"

#include "FakeClock.h"
#include "Profile.h"
#include "RecordingTrap.h"
#include "Schedule.h"
#include "ScheduleFile.h"
#include "ScriptedPrompter.h"
#include "Traced.h"
#include "Twips.h"
#include "modFAILSAFE.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QList>
#include <QListView>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace gridtest {

// The event list's rows as a user sees and picks them.
inline QModelIndex rowIndex(const QListView* list, int row)
{
    return list->model()->index(row, 0);
}
inline int rowCount(const QListView* list)
{
    return list->model()->rowCount();
}
inline QString rowText(const QListView* list, int row)
{
    return rowIndex(list, row).data().toString();
}
inline int currentRow(const QListView* list)
{
    return list->currentIndex().row();
}
// Picks the row as a click does: it becomes the current row and the only one selected.
inline void setCurrentRow(QListView* list, int row)
{
    list->selectionModel()->setCurrentIndex(rowIndex(list, row), QItemSelectionModel::ClearAndSelect);
}
inline bool rowSelected(const QListView* list, int row)
{
    return list->selectionModel()->isSelected(rowIndex(list, row));
}
inline bool nothingSelected(const QListView* list)
{
    return !list->selectionModel()->hasSelection();
}

// 3:00:00 PM on Sunday 22 June 1997: none of the fixtures' events is due then.
inline DateTime fixedNow()
{
    return DateTime::fromParts(1997, 6, 22, 15, 0, 0);
}

inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 2000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// A daily event at 10:30 AM as the editor saves it.
inline QString eventText(int n, const QString& program)
{
    return QStringLiteral("[Event%1]\nProgram=%2\nCommandLine=\nFrequency=DAILY\nStartTime=10:30 AM\n"
                          "StartDate=6/22/1997\nLastRun=0\n")
        .arg(n)
        .arg(program);
}

class GridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setTraceTrap(&trap);
        ASSERT_TRUE(dir.isValid());
        qputenv("WINDIR", dir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
        clearProfileCache();
        EventTable.reset();
        setTrapOff(false);
    }

    void TearDown() override
    {
        setTraceTrap(nullptr);
        EXPECT_EQ(trap.errors, expectedErrors) << "failures reported to the error trap";
        setTrapOff(false);
        EventTable.reset();
    }

    QString scheduleFile() const { return dir.filePath(QStringLiteral("zvcron.ini")); }

    void writeSchedule(const QString& text) { schedulefile::write(scheduleFile(), text.toUtf8()); }

    // A schedule with the given event numbers listed, each a daily event with its own description.
    void writeEvents(int maxEventID, const std::vector<int>& listed)
    {
        QString text = QStringLiteral("[Globals]\nMaxEventID=%1\n[EventList]\n").arg(maxEventID);
        for (int n : listed) {
            text += QStringLiteral("Event%1=Daily at 10:30 AM run /bin/true%1\n").arg(n);
        }
        for (int n : listed) {
            text += eventText(n, QStringLiteral("/bin/true"));
        }
        writeSchedule(text);
    }

    QString scheduleText() const { return QString::fromUtf8(schedulefile::read(scheduleFile())); }

    std::unique_ptr<frmScheduleGrid> makeGrid(const QString& commandLine = QString())
    {
        return std::make_unique<frmScheduleGrid>(GridStartup{commandLine, dir.filePath(QStringLiteral("zvcron"))});
    }

    static std::vector<int> itemData(const frmScheduleGrid& grid)
    {
        std::vector<int> data;
        for (int i = 0; i < rowCount(grid.EventList); ++i) {
            data.push_back(rowIndex(grid.EventList, i).data(Qt::UserRole).toInt());
        }
        return data;
    }

    // The main window's traced calls, as "procedure|arguments".
    QStringList gridCalls() const { return trap.callsOf(QStringLiteral("FRMSCH~1")); }

    // Asks for an outer size: the client gets what the window's frame leaves of it.
    static void resizeOuter(frmScheduleGrid& grid, int widthTwips, int heightTwips)
    {
        const QSize frame = grid.frameGeometry().size() - grid.size();
        grid.resize(twipsToPixels(widthTwips) - frame.width(), twipsToPixels(heightTwips) - frame.height());
    }

    QTemporaryDir dir;
    RecordingTrap trap;
    QList<int> expectedErrors;
    FakeClock clock{fixedNow()};
    ScriptedPrompter prompter;
};

} // namespace gridtest
