// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: its own options, the toolkit's left alone, everything else refused.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace varnix {
namespace {

using Action = StartCommand::Action;

// One row of the table: the arguments, the expected action and flags, and the expected message,
// which stays empty unless the line is refused.
struct Case {
    std::vector<std::string> arguments;
    Action action;
    bool hidden = false;
    std::string message = {};
    bool demo = false;
};

// Toolkit options such as -platform, -style, -reverse and -qwindowgeometry pass through with their
// values, and --platform=xcb is accepted, while the program's own options are recognised only in
// their exact double-dash form, so -demo, -hidden and --demo=1 are refused. A word not starting
// with a dash, or a lone dash, is an unexpected argument; -platform with nothing after it needs a
// value. --hidden before --help is still recorded.
TEST(CommandLineTest, OwnOptionsToolkitOptionsAndRefusals) {
    const Case cases[] = {
        {{}, Action::Run},
        {{"--hidden"}, Action::Run, true},
        {{"-platform", "offscreen", "--hidden"}, Action::Run, true},
        {{"--platform=xcb", "-style", "Fusion", "-reverse"}, Action::Run},
        {{"-qwindowgeometry", "800x600+0+0"}, Action::Run},
        {{"--demo"}, Action::Run, false, "", true},
        {{"--hidden", "--demo"}, Action::Run, true, "", true},
        {{"-demo"}, Action::Refuse, false, "unknown option -demo (try --help)"},
        {{"--demo=1"}, Action::Refuse, false, "unknown option --demo=1 (try --help)"},
        // The first of help and version decides, whatever follows.
        {{"--hidden", "--help", "--bogus"}, Action::Help, true},
        {{"-h"}, Action::Help},
        {{"--version", "--help"}, Action::Version},
        {{"--bogus"}, Action::Refuse, false, "unknown option --bogus (try --help)"},
        {{"-hidden"}, Action::Refuse, false, "unknown option -hidden (try --help)"},
        {{"--reverse=1"}, Action::Refuse, false, "unknown option --reverse=1 (try --help)"},
        {{"file.json"}, Action::Refuse, false, "unexpected argument file.json (try --help)"},
        {{"-"}, Action::Refuse, false, "unexpected argument - (try --help)"},
        {{"-platform"}, Action::Refuse, false, "-platform needs a value"},
    };
    for (const Case& c : cases) {
        std::string line;
        // Joins the row's arguments so that any failing expectation names the row it came from.
        for (const std::string& argument : c.arguments)
            line += argument + " ";
        const StartCommand command = parseStartCommand(c.arguments);
        EXPECT_EQ(command.action, c.action) << line;
        EXPECT_EQ(command.hidden, c.hidden) << line;
        EXPECT_EQ(command.demo, c.demo) << line;
        EXPECT_EQ(command.message, c.message) << line;
    }
}

// The usage text must mention each of the program's own options.
TEST(CommandLineTest, UsageNamesEveryOwnOption) {
    for (const char* option : {"--hidden", "--demo", "--help", "--version"})
        EXPECT_NE(startUsage().find(option), std::string::npos) << option;
}

} // namespace
} // namespace varnix
