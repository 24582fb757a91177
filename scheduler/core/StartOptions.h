#pragma once

// zvcron's own command line (the rules both programs share are in ProgramOptions.h), read before the
// single-copy lock is taken. The switch DESIGNMODE stays a plain word matched anywhere in the text (the main
// window reads it); an argument that holds it is never an unknown option.

#include "ProgramOptions.h"

StartOptions readStartOptions(int argc, const char* const* argv);

std::string zvcronUsage();
std::string zvcronVersion();

// Answers --help, --version or an unknown option on the given streams and returns the exit code (0, or 2 for
// an unknown option); -1 when the program is to start.
int answerStartOptions(int argc, const char* const* argv, std::FILE* out = stdout, std::FILE* err = stderr);
