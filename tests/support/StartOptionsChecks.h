#pragma once

// Checks of a program's answer to its own command line (help, version, unknown option) on the streams it
// writes to. The including test links one program's core, whose StartOptions.h declares answerStartOptions.

#include "StartOptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

// What the program reads from its name followed by these arguments.
inline StartOptions readArguments(const char* program, std::initializer_list<const char*> arguments)
{
    std::vector<const char*> argv{program};
    argv.insert(argv.end(), arguments);
    return readStartOptions(int(argv.size()), argv.data());
}

struct OptionCase
{
    const char* name;
    std::initializer_list<const char*> arguments;
    StartRequest request;
    const char* unknown; // the unknown option named, for UnknownOption
};

// What either program reads from these arguments after its name.
inline void expectRead(const char* program, const OptionCase& c)
{
    SCOPED_TRACE(c.name);
    const StartOptions options = readArguments(program, c.arguments);
    EXPECT_EQ(options.request, c.request);
    EXPECT_EQ(options.unknownOption, c.unknown);
}

// The cases both programs answer alike: help, the version, unknown options, and Qt's own options, which are
// left for Qt with their values.
inline const OptionCase commonOptionCases[] = {
    {"no arguments", {}, StartRequest::Start, ""},
    {"help", {"--help"}, StartRequest::Help, ""},
    {"short help", {"-h"}, StartRequest::Help, ""},
    {"version", {"--version"}, StartRequest::Version, ""},
    {"unknown long option", {"--bogus"}, StartRequest::UnknownOption, "--bogus"},
    {"the first unknown option is named", {"-x", "-y"}, StartRequest::UnknownOption, "-x"},
    {"a Qt option takes its value with it", {"-style", "-x"}, StartRequest::Start, ""},
    {"a Qt option with two dashes", {"--platform", "offscreen"}, StartRequest::Start, ""},
    {"a Qt option with its value after '='", {"-style=fusion"}, StartRequest::Start, ""},
    {"a Qt flag", {"-reverse"}, StartRequest::Start, ""},
    {"'=' on an option that takes none is unknown", {"-reverse=1"}, StartRequest::UnknownOption, "-reverse=1"},
};

struct StartAnswerCase
{
    const char* name;
    const char* argument;
    int code;
    const char* outStart; // what standard output starts with; "" when nothing is written there
    const char* errStart; // likewise for standard error
};

inline std::string writtenTo(std::FILE* stream)
{
    std::rewind(stream);
    std::string text;
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) {
        text += char(c);
    }
    return text;
}

inline void expectStartAnswer(const char* program, const StartAnswerCase& c)
{
    SCOPED_TRACE(c.name);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(out && err);
    const char* argv[] = {program, c.argument};
    EXPECT_EQ(answerStartOptions(2, argv, out, err), c.code);
    const std::string outText = writtenTo(out);
    const std::string errText = writtenTo(err);
    std::fclose(out);
    std::fclose(err);
    EXPECT_TRUE(outText.starts_with(c.outStart)) << outText;
    EXPECT_TRUE(errText.starts_with(c.errStart)) << errText;
    EXPECT_EQ(outText.empty(), *c.outStart == '\0') << outText;
    EXPECT_EQ(errText.empty(), *c.errStart == '\0') << errText;
}
