// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the varnix program: its own options, the toolkit's, and what to do.
#pragma once

#include <string>
#include <vector>

namespace varnix {

struct StartCommand {
    enum class Action {
        Run,     // start the window (or show the running one)
        Help,    // print startUsage() and end
        Version, // print the name and version and end
        Refuse,  // print `message` as one line on stderr and end with status 2
    };
    Action action = Action::Run;
    // Start in the tray without showing the window (the desktop's autostart entry).
    bool hidden = false;
    // Run on the simulated demo devices instead of the attached ones.
    bool demo = false;
    std::string message;
};

// Reads the arguments after the program's name. The toolkit's own options ("-platform NAME",
// "-style=NAME", …, with one or two dashes) are left for the toolkit; the first of --help and
// --version decides; anything else that is not an option of the program is refused.
StartCommand parseStartCommand(const std::vector<std::string>& arguments);

// The text --help prints.
std::string startUsage();

} // namespace varnix
