#pragma once

// Scriptel's own command line (the rules both programs share are in ProgramOptions.h). A file to open is any
// argument that is no option, or any argument after "--".

#include "ProgramOptions.h"

StartOptions readStartOptions(int argc, const char* const* argv);

std::string scriptelUsage();
std::string scriptelVersion();

// Answers --help, --version or an unknown option on the given streams and returns the exit code (0, or 2 for
// an unknown option); -1 when the program is to start.
int answerStartOptions(int argc, const char* const* argv, std::FILE* out = stdout, std::FILE* err = stderr);
