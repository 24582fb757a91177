// What Scriptel's own command line asks for, read before any window: help, the version, an unknown option, or
// a start (with the file and Qt's options left to those who read them).

#include "StartOptionsChecks.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

TEST(ScriptelStartOptions, ReadsHelpVersionAndUnknownOptionsAndLeavesTheRestToTheProgram)
{
    const OptionCase cases[] = {
        {"a file", {"page.htm"}, StartRequest::Start, ""},
        {"a lone dash is no option", {"-"}, StartRequest::Start, ""},
        {"help after a file", {"page.htm", "--help"}, StartRequest::Help, ""},
        {"unknown short option before a file", {"-x", "page.htm"}, StartRequest::UnknownOption, "-x"},
        {"a file named like an option after '--'", {"--", "-x.htm"}, StartRequest::Start, ""},
        {"help after '--' is a file", {"--", "--help"}, StartRequest::Start, ""},
    };
    for (const OptionCase& c : commonOptionCases) {
        expectRead("scriptel", c);
    }
    for (const OptionCase& c : cases) {
        expectRead("scriptel", c);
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
