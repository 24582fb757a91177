#pragma once

// A fresh error trap per test, with its own Windows folder (WINDIR) for zentrova.ini / win.ini, its own
// runtime folder (so no trace monitor is found unless the test starts one), its own state folder (where a
// log that cannot be written in its place goes), a fixed clock for the banners, a recorded End Program and
// the scripted prompter.

#include "FakeClock.h"
#include "Profile.h"
#include "ScriptedPrompter.h"
#include "Traced.h"
#include "frmFAILSAFE.h"
#include "modFAILSAFE.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

class FailsafeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(windows.isValid());
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(state.isValid());
        savedWindir = qgetenv("WINDIR");
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        savedState = qgetenv("XDG_STATE_HOME");
        qputenv("WINDIR", QFile::encodeName(windows.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        clearProfileCache();
        failsafe::reset();
        failsafe::setEndProgram([this] { ++endProgramCalls; });
    }

    void TearDown() override
    {
        failsafe::reset();
        setTraceTrap(nullptr);
        qputenv("WINDIR", savedWindir);
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        restoreEnvironment("XDG_STATE_HOME", savedState);
        clearProfileCache();
    }

    static void restoreEnvironment(const char* name, const QByteArray& value)
    {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }

    void writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(windows.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // zentrova.ini with these settings and the log in the Windows folder.
    void writeSettings(bool silent, bool display)
    {
        writeFile(QStringLiteral("zentrova.ini"),
                  QStringLiteral("[ErrorReporting]\r\nSilentRun=%1\r\nDisplayMode=%2\r\n"
                                 "[LogFile]\r\nLogFile=%3\r\n")
                      .arg(silent ? 1 : 0)
                      .arg(display ? 1 : 0)
                      .arg(logPath())
                      .toUtf8());
    }

    QString logPath() const { return windows.filePath(QStringLiteral("ZVERROR.LOG")); }

    QByteArray logBytes() const
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The log's lines (CR LF ends); the empty list when there is no log.
    QStringList logLines() const
    {
        QString text = QString::fromUtf8(logBytes());
        if (text.isEmpty()) {
            return {};
        }
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }

    // The banners' date and time.
    FakeClock clock{QDateTime(QDate(2026, 12, 16), QTime(2, 45, 19))};
    QTemporaryDir windows;
    QTemporaryDir runtime;
    QTemporaryDir state;
    QByteArray savedWindir;
    QByteArray savedRuntime;
    QByteArray savedState;
    ScriptedPrompter prompter;
    int endProgramCalls = 0;
};

// Watches for the report window while a test sits in fsERROR: once the window is up and `ready` holds,
// `answer` runs once (it must press one of the window's buttons).
class ReportWindowAnswer
{
public:
    ReportWindowAnswer(std::function<void(frmFAILSAFE*)> answer, std::function<bool(frmFAILSAFE*)> ready = {})
        : answer_(std::move(answer)), ready_(std::move(ready))
    {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            auto* window = qobject_cast<frmFAILSAFE*>(QApplication::activeModalWidget());
            if (!window || !window->isVisible() || answered_ || (ready_ && !ready_(window))) {
                return;
            }
            answered_ = true;
            timer_.stop();
            answer_(window);
        });
        timer_.start(5);
    }

    bool answered() const { return answered_; }

private:
    std::function<void(frmFAILSAFE*)> answer_;
    std::function<bool(frmFAILSAFE*)> ready_;
    QTimer timer_;
    bool answered_ = false;
};
