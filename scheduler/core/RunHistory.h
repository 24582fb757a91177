#pragma once

// The run history: one tab-separated line per start in runs.tsv, and a second line for the same start when
// the program ends. Lines are appended whole by a single write, each in its turn under the history's lock,
// so starts recorded by several processes at once never mix and none is lost to a trim; the file is kept
// under a bounded size by dropping its oldest lines. The folder is the user's alone (mode 0700). Recording is
// best effort: a file that cannot be written loses the line and nothing else happens.

#include <QList>
#include <QString>

// The program's state folder: $XDG_STATE_HOME/zvcron, else ~/.local/state/zvcron.
QString StateFolder();
// runs.tsv in the state folder.
QString RunHistoryFile();

// Past this size the oldest lines are dropped until the file is down to three quarters of it.
inline constexpr qint64 RunHistoryMaxBytes = 512 * 1024;

// One line: start time (ISO 8601 with offset), event section, program, arguments, result and, on the line
// written when the program ended, its end time. The result of a start line is "started" or the shell's code,
// followed by ByHandMark for a start the user asked for (Run Now); of an end line "exit N" or "signal N".
struct RunLine
{
    QString start;
    QString section;
    QString program;
    QString arguments;
    QString result;
    QString end;
};

inline const QString StartedResult = QStringLiteral("started");
inline const QString ByHandMark = QStringLiteral(" (by hand)");

// The result of a start line without its by-hand mark, and whether it has one.
QString StartResultOf(const RunLine& line);
bool StartedByHand(const RunLine& line);

// The current time of the scheduler's clock as ISO 8601 text with its offset.
QString RunStamp();

// Appends one line, waiting for the history's lock as long as another writer holds it (it holds it for one
// line or one trim). False when the line could not be written.
bool AppendRun(const RunLine& line, const QString& file = RunHistoryFile(), qint64 maxBytes = RunHistoryMaxBytes);

// Every well-formed line of the file, oldest first.
QList<RunLine> ReadRuns(const QString& file = RunHistoryFile());

// One start with its end folded in, as the history window shows it.
struct RunEntry
{
    RunLine started;
    QString exitStatus; // "exit N" / "signal N"; empty while running or when not recorded
    QString end;
    // A start the shell refused, or an end other than exit 0.
    bool failed() const;
};

// The last `count` starts, newest first.
QList<RunEntry> LatestRuns(int count, const QString& file = RunHistoryFile());
