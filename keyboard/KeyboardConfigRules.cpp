// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyboard/KeyboardConfigRules.h"

#include "common/Diagnostics.h"
#include "keyboard/KeyAssignment.h"
#include "keyboard/KeyboardFiles.h"

#include <utility>

namespace varnix {

using fieldrule::broken;
using fieldrule::member;
using fieldrule::require;
using nlohmann::json;

namespace {

// Exactly the two scroll settings count as knobs; checkSettingCode gives them the nibble range.
bool isKnob(const std::string& name) {
    return name == kbfiles::Scroll0Setting || name == kbfiles::Scroll1Setting;
}

bool isLock(const std::string& name) {
    return name == kbfiles::AltF4Lock || name == kbfiles::WinAppLock || name == kbfiles::AllKeyLock;
}

} // namespace

// A code passes on the first of these that holds: it is in 0..255, it is the unassigned code, it
// is the key's own factory code, or it equals the number of any extra key in extKeys. Otherwise
// broken reports the code. A value that is not a 32-bit integer is refused earlier, by the first
// require.
void KeyboardConfigRules::checkKeyCode(const json& value, const std::string& field,
                                       const KeyBinding& key,
                                       const std::map<std::string, ExtKey>& extKeys) {
    const std::int64_t code = require(value, field, fieldrule::Int32);
    if (kbrule::KeyCode.contains(code) || code == UnassignedKeyCode || code == key.defaultCode)
        return;
    for (const auto& [name, extKey] : extKeys)
        if (extKey.number == code)
            return;
    broken(field, formatText("%lld is no key function (0..255, %d for none yet, or an extra key "
                             "of this model)",
                             static_cast<long long>(code), UnassignedKeyCode));
}

void KeyboardConfigRules::checkSettingCode(const json& value, const std::string& field,
                                           const KeyBinding& setting) {
    // The factory code is accepted before any range check, so a setting may keep a factory code
    // outside its kind's range.
    const std::int64_t code = require(value, field, fieldrule::Int32);
    if (code == setting.defaultCode)
        return;
    // The range is chosen by name: the three lock switches get 0..1, the two knobs 0..15, and
    // every other setting 0..255. For example, 16 passes for an Fn setting but is refused for a
    // knob.
    const FieldRange range = isLock(setting.name)   ? kbrule::LockSwitch
                             : isKnob(setting.name) ? kbrule::KnobCode
                                                    : kbrule::KeyCode;
    require(value, field, range);
}

void KeyboardConfigRules::checkMain(const json& main, const std::string& path) {
    // at() throws when either member is missing, so an absent version or profile fails like an
    // out-of-range one.
    require(main.at(kbfiles::MainVersion), member(path, kbfiles::MainVersion), fieldrule::Int32);
    require(main.at(kbfiles::MainProfile), member(path, kbfiles::MainProfile), kbrule::Profile);
}

void KeyboardConfigRules::checkMacroKeys(const Profiles& keys, const std::string& path) {
    for (std::size_t p = 0; p < keys.size(); ++p) {
        // Every key with a slot code is counted, shared or not. So 21 such keys exceed the limit
        // even if several of them share one slot.
        int macroKeys = 0;
        // Slot code -> the first key carrying it.
        std::map<std::int32_t, const KeyBinding*> slots;
        for (const auto& [name, key] : keys[p]) {
            if (!isMacroSlotCode(key.code))
                continue;
            ++macroKeys;
            // emplace keeps the first key for each slot code. A later key with the same code
            // passes only if its group and macro GUIDs both equal the first key's.
            const auto [first, inserted] = slots.emplace(key.code, &key);
            if (!inserted &&
                (first->second->grpGuid != key.grpGuid || first->second->macGuid != key.macGuid))
                broken(path,
                       formatText("%s and %s of profile %zu both carry macro slot code %d "
                                  "but play different macros; one slot plays one macro",
                                  first->second->name.c_str(), name.c_str(), p + 1, key.code));
        }
        // Checked after the loop, so each profile reports the limit at most once. Profiles are
        // numbered from 1 in messages.
        if (macroKeys > kbrule::MacroKeysPerProfile)
            broken(path, formatText("profile %zu has %d macro keys; a profile plays at most %d",
                                    p + 1, macroKeys, kbrule::MacroKeysPerProfile));
    }
}

} // namespace varnix
