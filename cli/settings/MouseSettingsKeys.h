// SPDX-License-Identifier: GPL-3.0-or-later
// The key settings of "show mouse" and "set mouse": keyN, the function of key N (counted from 1)
// in one profile, by the name the key popup lists ("Left Click", "DPI Loop"; any case) or as
// macro:GROUP/NAME for a macro of the macro file (the prefix in any case, the names exact).
#pragma once

#include "cli/settings/KindSettings.h"
#include "mouse/MousePageModel.h"

#include <string>

namespace varnix::cli {

// What show prints for key `key` (0-based) of profile `profile`: the popup's name of its
// function, or macro:GROUP/NAME.
std::string mouseKeyText(const MousePageModel& page, int profile, int key);

// The popup's choice a keyN value names, and whether the key holds it already. Throws
// UsageError for a name the popup does not list and a macro the macro file does not have.
struct MouseKeyTarget {
    MouseKeyChoice choice;
    bool unchanged = false;
};
MouseKeyTarget mouseKeyTarget(const MousePageModel& page, int profile, int key,
                              const Assignment& change);

} // namespace varnix::cli
