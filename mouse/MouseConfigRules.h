// SPDX-License-Identifier: GPL-3.0-or-later
// What a mouse configuration (MouseConfig.json, its factory file and "*.Mouse.Config") may hold:
// the range of every value, as the page, the model and the mouse image take them.
#pragma once

#include "common/FieldRules.h"

#include <nlohmann/json.hpp>

namespace varnix {

namespace mouserule {
inline constexpr FieldRange KeyCode{0, 0xFF};    // one-byte function codes
inline constexpr FieldRange Profile{0, 3};       // four profiles
inline constexpr FieldRange DpiLevel{0, 5};      // six levels
inline constexpr FieldRange DpiIndex{1, 23};     // the DPI table: 200 .. 12800
inline constexpr FieldRange Fire{0, 0xFF};       // the fire slider goes to 255
inline constexpr FieldRange PollingRate{0, 3};   // 125, 250, 500, 1000 Hz
inline constexpr FieldRange LedMode{0, 13};      // the mouse's own mode table
inline constexpr FieldRange LedBrightness{0, 7}; // 0 until the slider was moved, then 1..7
inline constexpr FieldRange LedSpeed{0, 5};      // 0 until the slider was moved, then 1..5
inline constexpr FieldRange LedDirection{0, 3};  // Backward, Positive, Twoway, Cover
} // namespace mouserule

class MouseConfigRules {
public:
    // Checks a document that reads as a mouse configuration (MouseConfigFile::fromJson has read
    // it): every value the reader takes, against the ranges above; the enable flags of the DPI
    // levels and colour slots are 0 or 1, colours unsigned 32-bit. Throws FieldRuleError naming
    // the first field that breaks its rule.
    static void check(const nlohmann::json& document);
};

} // namespace varnix
