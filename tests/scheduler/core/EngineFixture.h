#pragma once

// A scheduling engine without a window, over a list of its own, with the schedule file, the run history and the
// start records in a temporary folder, scripted message boxes, and a monotonic clock the test moves.

#include "CoreTestSupport.h"

#include "Scheduler.h"
#include "ScriptedPrompter.h"

class EngineFixture : public ScheduleFixture
{
protected:
    void SetUp() override
    {
        ScheduleFixture::SetUp();
        qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toUtf8()); // put back by CoreTest
    }

    // The page event n opens, daily at `startTime` (schedulefile::pageEvent).
    QByteArray pageEvent(int n, const char* startTime, bool catchUp = false)
    {
        return schedulefile::pageEvent(dir.path(), n, QString::fromLatin1(startTime), QStringLiteral("3/1/2024"),
                                       catchUp)
            .toUtf8();
    }

    ScriptedPrompter prompter;
    MemoryEventList list;
    // The monotonic clock, in milliseconds: stands still while the machine sleeps.
    qint64 mono = 0;
    Scheduler engine{list, [this] { return mono; }};
};
