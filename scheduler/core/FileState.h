#pragma once

// What a file looks like on disk: enough to tell that somebody wrote it since it was last looked at, without
// reading it. Empty when the file is not there.

#include <QString>

QString FileState(const QString& path);
