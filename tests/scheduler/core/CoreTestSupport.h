#pragma once

// What the core tests share: a trap that records the trace and the failures handed to it, and a fixture
// with its own schedule file in a temporary folder.

#include "Clock.h"
#include "Profile.h"
#include "RecordingTrap.h"
#include "Schedule.h"
#include "Traced.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QList>
#include <QTemporaryDir>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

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
        QFile file(Globals::ScheduleFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        clearProfileCache();
    }
    QByteArray scheduleBytes() const
    {
        QFile file(Globals::ScheduleFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A key as the file holds it; "<missing>" when it is not there.
    QString key(const QString& section, const QString& name) const
    {
        return GetPrivateProfileString(section, name, QStringLiteral("<missing>"), Globals::ScheduleFile);
    }

    QTemporaryDir dir;
    RecordingTrap trap;
};
