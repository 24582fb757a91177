#include "StartOptions.h"

#include <algorithm>
#include <array>
#include <string_view>

#ifndef SCRIPTEL_VERSION
#define SCRIPTEL_VERSION "1.0"
#endif

namespace {

// How many arguments one of Qt's own options takes up, itself included (its value may follow as the next
// argument, or after "=" for some); 0 when it is none of Qt's. Qt takes each with one dash or two.
int toolkitOptionLength(std::string_view argument)
{
    static constexpr std::array<std::string_view, 12> withValue = {
        "platform",        "platformpluginpath", "platformtheme", "plugin",
        "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
        "style",           "stylesheet",         "display",       "geometry"};
    static constexpr std::array<std::string_view, 5> flags = {"widgetcount", "reverse", "nograb", "dograb", "sync"};
    static constexpr std::array<std::string_view, 5> withEquals = {"style", "stylesheet", "qmljsdebugger", "dialogs",
                                                                   "fontengine"};
    const auto among = [](const auto& names, std::string_view name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    const std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
    if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
        return among(withEquals, name.substr(0, equals)) ? 1 : 0;
    }
    return among(withValue, name) ? 2 : among(flags, name) ? 1 : 0;
}

} // namespace

StartOptions readStartOptions(int argc, const char* const* argv)
{
    StartOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i] ? argv[i] : "";
        if (argument == "--") {
            break; // what follows are files, whatever they look like
        }
        if (argument.size() < 2 || argument.front() != '-') {
            continue; // a file ("-" alone included)
        }
        if (argument == "--help" || argument == "-h") {
            return {StartRequest::Help, {}};
        }
        if (argument == "--version") {
            return {StartRequest::Version, {}};
        }
        if (const int length = toolkitOptionLength(argument); length > 0) {
            i += length - 1;
            continue;
        }
        if (options.request == StartRequest::Start) {
            options = {StartRequest::UnknownOption, std::string(argument)};
        }
    }
    return options;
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
    const StartOptions options = readStartOptions(argc, argv);
    switch (options.request) {
    case StartRequest::Start:
        return -1;
    case StartRequest::Help:
        std::fputs(scriptelUsage().c_str(), out);
        return 0;
    case StartRequest::Version:
        std::fputs(scriptelVersion().c_str(), out);
        return 0;
    case StartRequest::UnknownOption:
        std::fputs(("scriptel: unknown option '" + options.unknownOption + "'\n").c_str(), err);
        std::fputs(scriptelUsage().c_str(), err);
        return 2;
    }
    return -1;
}
