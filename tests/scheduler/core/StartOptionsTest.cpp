// What zvcron's own command line asks for, read before any window: help, the version, an unknown option, or
// a start (with DESIGNMODE and Qt's options left to those who read them).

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

TEST(ZvcronStartOptions, ReadsHelpVersionAndUnknownOptionsAndLeavesTheRestToTheProgram)
{
    const OptionCase cases[] = {
        {"no arguments", {}, StartRequest::Start, ""},
        {"the switch alone", {"DESIGNMODE"}, StartRequest::Start, ""},
        {"the switch inside a word", {"/DESIGNMODE"}, StartRequest::Start, ""},
        {"the switch written as an option", {"-DESIGNMODE"}, StartRequest::Start, ""},
        {"the switch in lower case as an option is unknown",
         {"-designmode"},
         StartRequest::UnknownOption,
         "-designmode"},
        {"a plain word is no option", {"anything"}, StartRequest::Start, ""},
        {"help", {"--help"}, StartRequest::Help, ""},
        {"short help", {"-h"}, StartRequest::Help, ""},
        {"version", {"--version"}, StartRequest::Version, ""},
        {"help after the switch", {"DESIGNMODE", "--help"}, StartRequest::Help, ""},
        {"unknown long option", {"--bogus"}, StartRequest::UnknownOption, "--bogus"},
        {"unknown short option", {"-x"}, StartRequest::UnknownOption, "-x"},
        {"the first unknown option is named", {"-x", "-y"}, StartRequest::UnknownOption, "-x"},
        {"a Qt option takes its value with it", {"-style", "-x"}, StartRequest::Start, ""},
        {"a Qt option with two dashes", {"--platform", "offscreen"}, StartRequest::Start, ""},
        {"a Qt option with its value after '='", {"-style=fusion"}, StartRequest::Start, ""},
        {"a Qt flag", {"-reverse"}, StartRequest::Start, ""},
        {"'=' on an option that takes none is unknown", {"-reverse=1"}, StartRequest::UnknownOption, "-reverse=1"},
        {"nothing after '--' is an option", {"--", "--help", "-x"}, StartRequest::Start, ""},
        {"the recorder's switch is not the program's to take",
         {"--record-run"},
         StartRequest::UnknownOption,
         "--record-run"},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const StartOptions options = readArguments("zvcron", c.arguments);
        EXPECT_EQ(options.request, c.request);
        EXPECT_EQ(options.unknownOption, c.unknown);
    }
}

TEST(ZvcronStartOptions, AnswersOnTheRightStreamWithTheRightCode)
{
    const StartAnswerCase cases[] = {
        {"help", "--help", 0, "Usage: zvcron [DESIGNMODE]\n", ""},
        {"version", "--version", 0, "zvcron (Chronodesk) 1.0\n", ""},
        {"unknown option", "--bogus", 2, "", "zvcron: unknown option '--bogus'\nUsage: zvcron [DESIGNMODE]\n"},
        {"a start", "DESIGNMODE", -1, "", ""},
    };
    for (const StartAnswerCase& c : cases) {
        expectStartAnswer("zvcron", c);
    }
}

} // namespace
