#pragma once

// What the core tests share: one fixture that every test of the core derives from, which puts the whole of
// the program's global state back to that of a scheduler that has just started, before the test and after it;
// a trap that records the trace and the failures handed to it; and a fixture with its own schedule file in a
// temporary folder.

#include "FakeClock.h"
#include "Launch.h"
#include "MyDir.h"
#include "Profile.h"
#include "Prompter.h"
#include "RecordingTrap.h"
#include "RunRecorder.h"
#include "Schedule.h"
#include "ScheduleFile.h"
#include "ShellOpen.h"
#include "Traced.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <ctime>
#include <optional>
#include <utility>
#include <vector>

// The environment variables the core reads (folders, the time zone), as the test main left them; put back
// when it goes.
class SavedEnvironment
{
public:
    SavedEnvironment()
    {
        for (const char* name : {"TZ", "HOME", "TMPDIR", "WINDIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                                 "XDG_RUNTIME_DIR", "XDG_DATA_HOME"}) {
            saved_.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        }
    }
    ~SavedEnvironment()
    {
        for (const auto& [name, value] : saved_) {
            if (value) {
                qputenv(name, *value);
            } else {
                qunsetenv(name);
            }
        }
        tzset();
    }
    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

// Every test of the core starts from the state of a scheduler that has just started and leaves it so, whatever
// ran before it in the same process: no schedule file or Windows folder fixed, the table unallocated, nothing
// remembered of earlier loads, launches and shown failures, no kept profile parse, no half-read file lookup, the
// system clock, no prompter, no trace trap, the desktop and the recorder as shipped, the environment as the test
// main fixed it. The reset runs as the fixture is made, before a derived fixture's members (a FakeClock, a
// ScriptedPrompter install themselves), and as it goes, after them.
class CoreTest : public ::testing::Test
{
protected:
    CoreTest() { resetGlobalState(); }
    ~CoreTest() override { resetGlobalState(); }

private:
    static void resetGlobalState()
    {
        ResetEventStore();
        ForgetShownLaunchFailures();
        clearProfileCache();
        MyDir(std::nullopt, vbNormal); // ends a lookup whose matches were not all read
        setClock(nullptr);
        setPrompter(nullptr);
        setTraceTrap(nullptr);
        setAssociationLookup(nullptr);
        setDocumentOpener(nullptr);
        setRecorderProgram(QString());
    }

    SavedEnvironment environment_;
};

class ScheduleFixture : public CoreTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Globals::ScheduleFile = dir.filePath(QStringLiteral("zvcron.ini"));
        Globals::WindowsDir = dir.path();
        setTraceTrap(&trap);
    }
    void TearDown() override { setTraceTrap(nullptr); }

    void writeSchedule(const QByteArray& text)
    {
        schedulefile::write(Globals::ScheduleFile, text);
        clearProfileCache();
    }
    QByteArray scheduleBytes() const { return schedulefile::read(Globals::ScheduleFile); }
    // A key as the file holds it; "<missing>" when it is not there.
    QString key(const QString& section, const QString& name) const
    {
        return schedulefile::key(Globals::ScheduleFile, section, name);
    }

    QTemporaryDir dir;
    RecordingTrap trap;
};
