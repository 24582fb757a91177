#pragma once

// Starts a program through a recorder: the scheduler's own executable started detached in recorder mode,
// which starts the program with the same arguments, working folder and environment, records the start, keeps
// what the program prints (RunOutput.h), waits for the program and records its end; a failure is told on the
// desktop with the output's last lines. The recorder outlives the scheduler, so closing the scheduler never
// stops a job and the end of the job is still recorded.

#include <QString>
#include <QStringList>

inline constexpr const char* RecorderSwitch = "--record-run";

// What the run history says about one start.
struct RunTag
{
    QString start;       // RunStamp() of the start
    QString section;     // "Event7"
    QString arguments;   // the command line as stored
    bool byHand = false; // started by the user (Run Now), not by the schedule

    // The result of the start line when the program started.
    QString startedResult() const;
};

// How a notice names a run: the program's file name and its arguments.
QString RunNoticeName(const QString& program, const QString& arguments);

// The executable to start in recorder mode; empty (the default) starts programs without one.
void setRecorderProgram(const QString& executable);

struct RecordedStart
{
    enum class Outcome { Started, Failed, NoRecorder } outcome = Outcome::NoRecorder;
    QString errorText; // the system's reason when the program failed to start
};

// Starts `program` through the recorder and waits for it to say whether the program started.
RecordedStart StartRecorded(const QString& program, const QStringList& arguments, const QString& workingFolder,
                            const RunTag& tag);

// The recorder mode's main, given the whole command line of the process.
int RunRecorderMain(int argc, char** argv);
