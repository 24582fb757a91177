#pragma once

// The rules that keep the engine's command line consistent with the editor's controls.
//
// The command line is free text that the user may edit at will; the editor owns five kinds of token in
// it: the mission clause "START(...)", the retry clause "RETRY(...)" and the flags "CLOSE", "MINIMIZE"
// and "HANGUP". Each rule takes the current text and the values of the controls that govern its token
// and returns the new text; it rewrites only its own token and leaves the rest as the user typed it.
//
// Every rule works on the text padded with one space at each end and trims spaces from both ends of its
// result. Keywords are found without regard to case; a flag only as a whole token, a clause where its
// keyword begins a token. A clause runs to the first ")" behind its keyword; one that was typed without
// any ")" behind it runs to the end of the line.

#include <QString>
#include <QStringList>

namespace CommandLine {

// The flag words as the rules write them.
inline const QString CloseFlag = QStringLiteral("CLOSE");
inline const QString MinimizeFlag = QStringLiteral("MINIMIZE");
inline const QString HangupFlag = QStringLiteral("HANGUP");

// The engine refuses program path + one space + command line longer than this.
constexpr int MaxLength = 128;

// Flag rule. Checked: appends the word as the last token unless it is already a token of the line (it is
// then neither duplicated nor moved). Unchecked: replaces every whole-token occurrence by a space.
QString applyFlag(const QString& commandLine, const QString& word, bool checked);

// Clause rule. keyword is "START(" or "RETRY(". Setting removes the first clause of that kind (with the
// space in front of it) and appends `clause` at the end; removing deletes the first clause but keeps the
// space in front of it, so a clause between two tokens leaves two spaces.
QString setClause(const QString& commandLine, const QString& keyword, const QString& clause);
QString removeClause(const QString& commandLine, const QString& keyword);

// The run-list entry for mission file `fileName` listed from `missionPath`: the bare name when the folder
// is the engine's own (compared without regard to case), else folder and name joined by exactly one
// separator (a root such as "/" keeps its own).
QString missionEntry(const QString& missionPath, const QString& engineFolder, const QString& fileName);

// Mission clause: "START(" + the run list joined by "," + ")" at the end, or no clause for an empty list.
QString missionRule(const QString& commandLine, const QStringList& runList);

// Retry clause: "RETRY(times,wait)" at the end (values trimmed of spaces) when the override is set and
// both values are non-blank; otherwise no clause.
QString retryRule(const QString& commandLine, bool overrideChecked, const QString& retryTimes,
                  const QString& retryWait);

// The length the engine sees: program + one space + command line, both counted as they stand.
int fullLength(const QString& program, const QString& commandLine);

// The notice shown when fullLength exceeds MaxLength.
QString lengthNotice(int length);

} // namespace CommandLine
