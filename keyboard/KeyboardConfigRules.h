// SPDX-License-Identifier: GPL-3.0-or-later
// What a keyboard configuration (KBconfig.json, its factory file and "*.KB.Config") may hold.
// Each check throws FieldRuleError naming the field ("KBconfig.KBKey.btn_KBKey_A[0]") and the
// rule; the lighting record has its own (LedEffectRules).
#pragma once

#include "common/FieldRules.h"
#include "keyboard/ExtKey.h"
#include "keyboard/KeyBinding.h"

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace varnix {

namespace kbrule {
inline constexpr FieldRange KeyCode{0, 0xFF};  // one-byte key function codes
inline constexpr FieldRange KnobCode{0, 0x0F}; // a knob direction fills a nibble of the image
inline constexpr FieldRange LockSwitch{0, 1};  // off, on
inline constexpr FieldRange Profile{0, 3};     // four profiles
inline constexpr int MacroKeysPerProfile = 20; // the twenty macro slots of a profile
} // namespace kbrule

class KeyboardConfigRules {
public:
    using Profiles = std::array<std::map<std::string, KeyBinding>, 4>;

    // A key's code: a one-byte function, "not assigned yet" (11111), the code of one of the
    // model's extra keys, or the key's own factory code.
    static void checkKeyCode(const nlohmann::json& value, const std::string& field,
                             const KeyBinding& key, const std::map<std::string, ExtKey>& extKeys);
    // An extra setting's code: the Fn functions one byte, the knob directions a nibble, the lock
    // switches 0 or 1; the setting's factory code is always taken.
    static void checkSettingCode(const nlohmann::json& value, const std::string& field,
                                 const KeyBinding& setting);
    // "KBmain": the current profile 0..3 (the version any signed 32-bit number).
    static void checkMain(const nlohmann::json& main, const std::string& path);
    // The macro keys of every profile: at most twenty keys carry a macro slot code, and keys that
    // carry the same slot code play the same macro (the device has one macro per slot, so one of
    // them would play the other's).
    static void checkMacroKeys(const Profiles& keys, const std::string& path);
};

} // namespace varnix
