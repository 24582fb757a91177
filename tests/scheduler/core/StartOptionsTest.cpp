// What zvcron's own command line asks for, read before any window: help, the version, an unknown option, or
// a start (with DESIGNMODE and Qt's options left to those who read them).

#include "StartOptionsChecks.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// The rows shared through commonOptionCases run first, then the rows that hold for zvcron alone.
// Each row gives the arguments, the request they must be read as and, for an unknown option, the
// argument to be named back.
TEST(ZvcronStartOptions, ReadsHelpVersionAndUnknownOptionsAndLeavesTheRestToTheProgram)
{
    // Letter case decides here: "-DESIGNMODE" is a start, while "-designmode" is an unknown
    // option. After "--" even "--help" is a plain word, so that row expects a start.
    const OptionCase cases[] = {
        {"the switch alone", {"DESIGNMODE"}, StartRequest::Start, ""},
        {"the switch inside a word", {"/DESIGNMODE"}, StartRequest::Start, ""},
        {"the switch written as an option", {"-DESIGNMODE"}, StartRequest::Start, ""},
        {"the switch in lower case as an option is unknown",
         {"-designmode"},
         StartRequest::UnknownOption,
         "-designmode"},
        {"a plain word is no option", {"anything"}, StartRequest::Start, ""},
        {"help after the switch", {"DESIGNMODE", "--help"}, StartRequest::Help, ""},
        {"unknown short option", {"-x"}, StartRequest::UnknownOption, "-x"},
        {"nothing after '--' is an option", {"--", "--help", "-x"}, StartRequest::Start, ""},
        {"the recorder's switch is not the program's to take",
         {"--record-run"},
         StartRequest::UnknownOption,
         "--record-run"},
    };
    for (const OptionCase& c : commonOptionCases) {
        expectRead("zvcron", c);
    }
    for (const OptionCase& c : cases) {
        expectRead("zvcron", c);
    }
}

TEST(ZvcronStartOptions, AnswersOnTheRightStreamWithTheRightCode)
{
    // Help and version carry their text in the first text column with code 0, the unknown option
    // in the second with code 2. A start has -1 and no text at all, since the program goes on
    // instead of answering.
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
