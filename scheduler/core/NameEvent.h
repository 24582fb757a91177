#pragma once

#include <QString>
#include <QtGlobal>

// The one-line description of event n, for example
//   "Daily at 10:30 AM run C:\Tools\zv.exe START(SITE.MIS) CLOSE. Last run on Sunday, June 22, 1997"
// built from Program and CommandLine as given and from Frequency, StartDate, StartTime and LastRun of
// section Event<n> as the schedule file holds them now. A StartDate or LastRun that does not convert ends it
// through the error trap, and the text built so far is returned (empty when the prefix failed).
QString NameEvent(const QString& Program, const QString& CommandLine, qint16 EventID);
