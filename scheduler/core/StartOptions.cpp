#include "StartOptions.h"

#include <algorithm>
#include <array>
#include <string_view>

#ifndef ZV_VERSION
#define ZV_VERSION "1.0"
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
            break;
        }
        if (argument.size() < 2 || argument.front() != '-' || argument.find("DESIGNMODE") != std::string_view::npos) {
            continue; // a plain word, "/DESIGNMODE" among them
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

std::string zvcronUsage()
{
    return "Usage: zvcron [DESIGNMODE]\n"
           "       zvcron --help | --version\n"
           "Chronodesk: starts scheduled programs and Zentrova missions at their times.\n"
           "\n"
           "  DESIGNMODE  run without the error trap: failures are neither reported nor logged\n"
           "              (the word may stand anywhere in the command line, in capitals)\n"
           "  --help      show this help and end\n"
           "  --version   show the version and end\n"
           "\n"
           "Qt's own options, such as -style or -platform, are passed on to Qt.\n";
}

std::string zvcronVersion()
{
    return "zvcron (Chronodesk) " ZV_VERSION "\n";
}

int answerStartOptions(int argc, const char* const* argv, std::FILE* out, std::FILE* err)
{
    const StartOptions options = readStartOptions(argc, argv);
    switch (options.request) {
    case StartRequest::Start:
        return -1;
    case StartRequest::Help:
        std::fputs(zvcronUsage().c_str(), out);
        return 0;
    case StartRequest::Version:
        std::fputs(zvcronVersion().c_str(), out);
        return 0;
    case StartRequest::UnknownOption:
        std::fputs(("zvcron: unknown option '" + options.unknownOption + "'\n").c_str(), err);
        std::fputs(zvcronUsage().c_str(), err);
        return 2;
    }
    return -1;
}
