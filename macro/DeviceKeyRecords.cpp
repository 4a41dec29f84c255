// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/DeviceKeyRecords.h"

namespace varnix {

// Each macro of each group is asked for its keys on `device`. No keys erases that device's entry,
// a different list replaces it and an equal list is left alone; only an erasure or a replacement
// makes the result true.
bool recordDeviceKeys(std::vector<MacroGroup>& groups, const std::string& device,
                      const KeysPlaying& keysPlaying) {
    bool changed = false;
    for (MacroGroup& group : groups)
        for (MacroRecord& macro : group.macros) {
            std::vector<MacroKeyBinding> keys = keysPlaying(group.guid, macro.guid);
            const auto found = macro.bindings.find(device);
            if (keys.empty()) {
                if (found != macro.bindings.end()) {
                    macro.bindings.erase(found);
                    changed = true;
                }
            } else if (found == macro.bindings.end() || found->second != keys) {
                macro.bindings[device] = std::move(keys);
                changed = true;
            }
        }
    return changed;
}

} // namespace varnix
