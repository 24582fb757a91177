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
