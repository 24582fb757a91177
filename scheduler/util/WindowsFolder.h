#pragma once

// Where this platform keeps what Windows keeps in its Windows folder (zentrova.ini, win.ini, system.ini),
// and file lookup that ignores the case of a name the way the Windows file system does.

#include <QString>

// The Windows folder: $WINDIR when set, else $XDG_CONFIG_HOME, else ~/.config. No trailing separator.
QString WindowsDir();

// The path of the file called `name` (compared without regard to case) in `folder`. An exact match wins
// over one that differs only in case. When no such file exists: `folder` + "/" + `name`, so that a
// later write creates it under the name asked for.
QString findFileNoCase(const QString& folder, const QString& name);
