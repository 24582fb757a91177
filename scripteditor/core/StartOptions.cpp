/*
 * Supplies what is Scriptel's own, its name, help text and version line, to the option code it
 * shares. answerStartOptions() reads the arguments first, then passes the result on with those
 * texts and the two streams.
 */
#include "StartOptions.h"

#ifndef SCRIPTEL_VERSION
// Must be a string literal, because scriptelVersion() joins it to the literals around it at
// compile time.
#define SCRIPTEL_VERSION "1.0"
#endif

StartOptions readStartOptions(int argc, const char* const* argv)
{
    return readProgramOptions(argc, argv);
}

std::string scriptelUsage()
{
    return "Usage: scriptel [FILE]\n"
           "       scriptel --help | --version\n"
           "Scriptel: an editor for HTML pages with JavaScript.\n"
           "\n"
           "  FILE        the page to open at start (after \"--\" even when it starts with \"-\")\n"
           "  --help      show this help and end\n"
           "  --version   show the version and end\n"
           "\n"
           "Qt's own options, such as -style or -platform, are passed on to Qt.\n";
}

std::string scriptelVersion()
{
    return "scriptel (Scriptel) " SCRIPTEL_VERSION "\n";
}

int answerStartOptions(int argc, const char* const* argv, std::FILE* out, std::FILE* err)
{
    return answerProgramOptions(readStartOptions(argc, argv), {"scriptel", scriptelUsage(), scriptelVersion()}, out,
                                err);
}
