#pragma once

// The error log file: where the records go and how one is appended.

#include <QDateTime>
#include <QString>

class QFile;
struct ErrorRecord;

// The program's file name without its folder and extension ("zvcron").
QString programBaseName();

// Opens the error log for appending (created when missing, the configured folder never) and answers the path
// opened. When the configured file cannot be written there (a program installed where the user cannot
// write), the same file name in the user's state folder ($XDG_STATE_HOME, else ~/.local/state, then the
// program's name) takes the records, so that none is silently lost. Empty when there is no log or neither
// place can be written.
QString openErrorLog(QFile& log, const QString& configured);

// Writes the record to the open log and closes it (before End Program may end the process without
// unwinding). Does nothing when the log is not open.
void appendErrorRecord(QFile& log, const ErrorRecord& record, const QDateTime& when);
