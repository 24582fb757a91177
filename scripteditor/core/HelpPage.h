#pragma once

// Where Scriptel's help page is, found from the program's own folder so that the build folder, an
// installation and an installation moved elsewhere all find theirs.

#include <QString>

// The page beside the program (the build folder) when it is there, else the page in the installation's
// data folder (../share/scriptel from bin/). When neither exists, the installation's path, which is the one
// worth naming in a "not found" message.
QString helpPageFor(const QString& programFolder);
