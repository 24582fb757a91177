#pragma once

// Scriptel's command line, read before anything else starts: --help and --version are answered on standard
// output, an option Scriptel does not know is refused with the usage on standard error. It runs before the Qt
// application object exists, so it needs no display. A file to open is any argument that is no option, or
// any argument after "--"; the toolkit's own options (-style, -platform, ...) are left for Qt.

#include <cstdio>
#include <string>

enum class StartRequest { Start, Help, Version, UnknownOption };

struct StartOptions
{
    StartRequest request = StartRequest::Start;
    std::string unknownOption; // the first one, for UnknownOption
};

StartOptions readStartOptions(int argc, const char* const* argv);

std::string scriptelUsage();
std::string scriptelVersion();

// Answers --help, --version or an unknown option on the given streams and returns the exit code (0, or 2 for
// an unknown option); -1 when the program is to start.
int answerStartOptions(int argc, const char* const* argv, std::FILE* out = stdout, std::FILE* err = stderr);
