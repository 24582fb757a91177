#pragma once

// A desktop program's own command line, read before anything else starts: --help and --version are answered
// on standard output, an option the program does not know is refused with the usage on standard error. It
// runs before the Qt application object exists, so it needs no display. The toolkit's own options (-style,
// -platform, ...) are left for Qt with their values; everything after "--" is left for the program.

#include <cstdio>
#include <string>
#include <string_view>

enum class StartRequest { Start, Help, Version, UnknownOption };

struct StartOptions
{
    StartRequest request = StartRequest::Start;
    std::string unknownOption; // the first one, for UnknownOption
};

// `ownWord`, when given, tells an argument the program reads itself although it starts with a dash.
StartOptions readProgramOptions(int argc, const char* const* argv, bool (*ownWord)(std::string_view) = nullptr);

// What a program says about itself: its name as typed, its usage and its version line.
struct ProgramAbout
{
    std::string_view name;
    std::string usage;
    std::string version;
};

// Answers --help, --version or an unknown option on the given streams and returns the exit code (0, or 2 for
// an unknown option); -1 when the program is to start.
int answerProgramOptions(const StartOptions& options, const ProgramAbout& about, std::FILE* out, std::FILE* err);
