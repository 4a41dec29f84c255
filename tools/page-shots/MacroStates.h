// SPDX-License-Identifier: GPL-3.0-or-later
// The macro page's states in English: OUT/macro-states/<state>.png.
#pragma once

#include "tools/page-shots/ShotSession.h"

namespace varnix::shots {

// The shipped "Default" group with its first macro, the item popup of each item type, the group
// and macro menus, a 50-item macro at its top and scrolled to its end, and a recording.
void shootMacroStates(ShotSession& session);

} // namespace varnix::shots
