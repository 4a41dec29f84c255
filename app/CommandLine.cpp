// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace varnix {
namespace {

// The toolkit's options that take a value, and those that do not (without their dashes).
constexpr std::array<std::string_view, 16> ToolkitOptionsWithValue = {
    "platform",        "platformpluginpath",
    "platformtheme",   "plugin",
    "qmljsdebugger",   "style",
    "stylesheet",      "session",
    "qwindowgeometry", "qwindowicon",
    "qwindowtitle",    "display",
    "geometry",        "name",
    "title",           "visual"};
// These flags take no value. Written with "=value" they fall through and are refused as unknown.
constexpr std::array<std::string_view, 7> ToolkitFlags = {
    "reverse", "widgetcount", "nograb", "dograb", "sync", "cmap", "testability"};

// This is a linear search, and the match must be exact.
bool contains(const auto& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// The scan runs left to right and stops at the first --help, --version or refused argument. So "-x
// --help" refuses, while "--help -x" prints help.
StartCommand parseStartCommand(const std::vector<std::string>& arguments) {
    StartCommand command;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            command.action = StartCommand::Action::Help;
            return command;
        }
        if (argument == "--version") {
            command.action = StartCommand::Action::Version;
            return command;
        }
        // The program's own options match only as spelled here. "--hidden=1" or "-hidden" goes on
        // to the toolkit lookup and is refused as unknown.
        if (argument == "--hidden") {
            command.hidden = true;
            continue;
        }
        if (argument == "--demo") {
            command.demo = true;
            continue;
        }
        // One or two leading dashes are stripped, so "-style" and "--style" name the same option.
        // A lone "-" or a word without a dash is refused.
        std::string_view name = argument;
        if (name.size() > 1 && name[0] == '-')
            name.remove_prefix(name.size() > 2 && name[1] == '-' ? 2 : 1);
        else {
            command.action = StartCommand::Action::Refuse;
            command.message = "unexpected argument " + argument + " (try --help)";
            return command;
        }
        // For example, "--style=fusion" becomes "style" with a value given. "-style fusion" has no
        // "=" and takes the next argument as its value.
        const auto equals = name.find('=');
        const bool valueGiven = equals != std::string_view::npos;
        name = name.substr(0, equals);
        if (contains(ToolkitOptionsWithValue, name)) {
            // The value is consumed by moving i past it. An option with a value that comes last,
            // with nothing after it, is refused.
            if (!valueGiven && ++i >= arguments.size()) {
                command.action = StartCommand::Action::Refuse;
                command.message = argument + " needs a value";
                return command;
            }
            continue;
        }
        if (contains(ToolkitFlags, name) && !valueGiven)
            continue;
        command.action = StartCommand::Action::Refuse;
        command.message = "unknown option " + argument + " (try --help)";
        return command;
    }
    return command;
}

std::string startUsage() {
    return "usage: varnix [--hidden] [--demo] [TOOLKIT OPTIONS]\n"
           "Configures the family's mice, keyboards and lit mouse pads.\n"
           "\n"
           "  --hidden    start in the tray without showing the window (without a tray the\n"
           "              window is shown)\n"
           "  --demo      show simulated demo devices instead of the attached ones; nothing is\n"
           "              written to a real device and the window is marked \"Demo devices\"\n"
           "  -h, --help  print this help and end\n"
           "  --version   print the version and end\n"
           "\n"
           "The toolkit's options (-platform NAME, -style NAME, -reverse, ...) are accepted too.\n"
           "Environment: VARNIX_RES (resource folder), VARNIX_BACKEND (hidapi, the default, or "
           "sim:\n"
           "the demo devices), VARNIX_SIM (scenario file), VARNIX_DEBUG=1 (developer trace).\n"
           "See varnix(1).\n";
}

} // namespace varnix
