#include "ProgramOptions.h"

#include <algorithm>
#include <array>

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

StartOptions readProgramOptions(int argc, const char* const* argv, bool (*ownWord)(std::string_view))
{
    StartOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i] ? argv[i] : "";
        if (argument == "--") {
            break; // what follows is the program's, whatever it looks like
        }
        if (argument.size() < 2 || argument.front() != '-' || (ownWord && ownWord(argument))) {
            continue; // a plain word or a file ("-" alone included)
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

int answerProgramOptions(const StartOptions& options, const ProgramAbout& about, std::FILE* out, std::FILE* err)
{
    switch (options.request) {
    case StartRequest::Start:
        return -1;
    case StartRequest::Help:
        std::fputs(about.usage.c_str(), out);
        return 0;
    case StartRequest::Version:
        std::fputs(about.version.c_str(), out);
        return 0;
    case StartRequest::UnknownOption:
        std::fputs((std::string(about.name) + ": unknown option '" + options.unknownOption + "'\n").c_str(), err);
        std::fputs(about.usage.c_str(), err);
        return 2;
    }
    return -1;
}
