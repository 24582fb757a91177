#pragma once

// What the scheduler's fixtures do with a schedule file in their temporary folder: write it whole, read it
// back, and look up one key as the file holds it. Texts print readably in failure messages.

#include "Profile.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace schedulefile {

// Replaces the whole of the file at `path` with `bytes`; fails the test when it cannot.
inline void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// The whole of the file at `path`; `absent` when it cannot be read.
inline QByteArray read(const QString& path, const QByteArray& absent = QByteArray())
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : absent;
}

// A key as the profile file at `path` holds it; "<missing>" when it is not there.
inline QString key(const QString& path, const QString& section, const QString& name)
{
    return GetPrivateProfileString(section, name, QStringLiteral("<missing>"), path);
}

// Event n opening a page of its own, `folder`/page<n>.htm (written here), daily at `startTime` and never run: its
// section as the editor saves it, with CatchUp=1 when asked for.
inline QString pageEvent(const QString& folder, int n, const QString& startTime, const QString& startDate,
                         bool catchUp = false)
{
    const QString page = folder + QStringLiteral("/page%1.htm").arg(n);
    write(page, "<html></html>\n");
    return QStringLiteral("[Event%1]\nProgram=%2\nFrequency=DAILY\nStartTime=%3\nStartDate=%4\nLastRun=0\n%5")
        .arg(n)
        .arg(page, startTime, startDate, catchUp ? QStringLiteral("CatchUp=1\n") : QString());
}

} // namespace schedulefile
