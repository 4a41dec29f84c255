// SPDX-License-Identifier: GPL-3.0-or-later
// Which keys of one device play which macro, as the macro file records it ("BindKeysInfo").
#pragma once

#include "macro/MacroGroup.h"

#include <functional>
#include <string>
#include <vector>

namespace varnix {

// The keys of a device that play the macro of a group (by GUIDs), in the file's form.
using KeysPlaying = std::function<std::vector<MacroKeyBinding>(const std::string& grpGuid,
                                                               const std::string& macGuid)>;

// Replaces every macro's record of `device` by the keys that play it now (none: the record
// goes); the other devices' records stay. True when anything changed.
bool recordDeviceKeys(std::vector<MacroGroup>& groups, const std::string& device,
                      const KeysPlaying& keysPlaying);

} // namespace varnix
