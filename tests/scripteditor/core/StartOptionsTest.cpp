// What Scriptel's own command line asks for, read before any window: help, the version, an unknown option, or
// a start (with the file and Qt's options left to those who read them).

#include "StartOptionsChecks.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

struct OptionCase
{
    const char* name;
    std::initializer_list<const char*> arguments;
    StartRequest request;
    const char* unknown;
};

TEST(ScriptelStartOptions, ReadsHelpVersionAndUnknownOptionsAndLeavesTheRestToTheProgram)
{
    const OptionCase cases[] = {
        {"no arguments", {}, StartRequest::Start, ""},
        {"a file", {"page.htm"}, StartRequest::Start, ""},
        {"a lone dash is no option", {"-"}, StartRequest::Start, ""},
        {"help", {"--help"}, StartRequest::Help, ""},
        {"short help", {"-h"}, StartRequest::Help, ""},
        {"version", {"--version"}, StartRequest::Version, ""},
        {"help after a file", {"page.htm", "--help"}, StartRequest::Help, ""},
        {"unknown long option", {"--bogus"}, StartRequest::UnknownOption, "--bogus"},
        {"unknown short option before a file", {"-x", "page.htm"}, StartRequest::UnknownOption, "-x"},
        {"the first unknown option is named", {"-x", "-y"}, StartRequest::UnknownOption, "-x"},
        {"a Qt option takes its value with it", {"-style", "-x"}, StartRequest::Start, ""},
        {"a Qt option with two dashes", {"--platform", "offscreen"}, StartRequest::Start, ""},
        {"a Qt option with its value after '='", {"-style=fusion"}, StartRequest::Start, ""},
        {"a Qt flag", {"-reverse"}, StartRequest::Start, ""},
        {"'=' on an option that takes none is unknown", {"-reverse=1"}, StartRequest::UnknownOption, "-reverse=1"},
        {"a file named like an option after '--'", {"--", "-x.htm"}, StartRequest::Start, ""},
        {"help after '--' is a file", {"--", "--help"}, StartRequest::Start, ""},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const StartOptions options = readArguments("scriptel", c.arguments);
        EXPECT_EQ(options.request, c.request);
        EXPECT_EQ(options.unknownOption, c.unknown);
    }
}

TEST(ScriptelStartOptions, AnswersOnTheRightStreamWithTheRightCode)
{
    const StartAnswerCase cases[] = {
        {"help", "--help", 0, "Usage: scriptel [FILE]\n", ""},
        {"version", "--version", 0, "scriptel (Scriptel) 1.0\n", ""},
        {"unknown option", "--bogus", 2, "", "scriptel: unknown option '--bogus'\nUsage: scriptel [FILE]\n"},
        {"a start", "page.htm", -1, "", ""},
    };
    for (const StartAnswerCase& c : cases) {
        expectStartAnswer("scriptel", c);
    }
}

} // namespace
