#pragma once

// What the core tests share: a trap that records the trace and the failures handed to it, and a fixture
// with its own schedule file in a temporary folder.

#include "FakeClock.h"
#include "Profile.h"
#include "RecordingTrap.h"
#include "Schedule.h"
#include "ScheduleFile.h"
#include "Traced.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QList>
#include <QTemporaryDir>

class ScheduleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Globals::ScheduleFile = dir.filePath(QStringLiteral("zvcron.ini"));
        Globals::WindowsDir = dir.path();
        EventTable.reset();
        clearProfileCache();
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
