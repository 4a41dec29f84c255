// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse's own lighting modes, codes 0..13: the items of the page's mode list (by position:
// item n is mode n), their texts and the lighting controls each mode shows.
#pragma once

#include <string>

namespace varnix {

namespace mouseled {
inline constexpr int ModeCount = 14;
inline constexpr const char* ModeList = "btn_MouseLed_LedMode";
inline constexpr const char* ItemPrefix = "Mode"; // + code: the item names of the mode list
// Mode 11 is mode 1 with every colour slot on: its enable boxes are ticked and locked.
inline constexpr int LockedEnablesMode = 11;

// The control groups of the lighting card.
enum Part : unsigned {
    Colour = 1u << 0,    // label_MouseLed_ColText, the colour buttons and their enable boxes
    Bright = 1u << 1,    // brightness caption, slider and number
    Speed = 1u << 2,     // speed caption, slider and number
    Symmetry = 1u << 3,  // label_MouseLed_SymmeText, Chk_MouseLed_SymnetryVal
    Direction = 1u << 4, // label_MouseLed_DirtectText, Backward and Positive
    TwoWay = 1u << 5,    // opt_MouseLed_TwowayVal
    Cover = 1u << 6,     // opt_MouseLed_CoverVal
};
} // namespace mouseled

// One mode of the mouse.
struct MouseLedMode {
    const char* textId; // language key of the item's text
    unsigned parts;     // mouseled::Part bits of the controls it shows
};

// The mode of a code; null outside 0..13.
const MouseLedMode* mouseLedMode(int code);
// The name of a code's item in the mode list ("Mode" + code).
std::string mouseLedModeItem(int code);

} // namespace varnix
